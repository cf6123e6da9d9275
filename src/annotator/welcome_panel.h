#pragma once

#include <QSize>
#include <QWidget>

namespace relevio {

// The welcome panel as the view manager sees it: a widget floating over the empty canvas that lays
// its cards out for the width it is given. The panel itself belongs to the auxiliary windows.
class WelcomePanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Lays the cards out for the widget's width (capped by the parent's width minus 40).
    virtual void arrange_cards() = 0;
    // True while the panel still shows what it would be built from now (theme, recent projects):
    // the view manager then keeps it instead of building it again, which costs more than a frame.
    virtual bool shows_current_state() const { return false; }

    // The largest size the panel may take (the canvas less its margins and its corner labels); an
    // empty size: the panel works it out from its parent.
    void set_room(QSize room) { room_ = room; }
    QSize room() const { return room_; }

private:
    QSize room_;
};

} // namespace relevio
