#pragma once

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
};

} // namespace relevio
