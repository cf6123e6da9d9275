#pragma once

#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
#include <QPropertyAnimation>

namespace relevio {

// A short coloured message in its own frameless window, at the bottom right of its parent window.
// It slides in, stays three seconds from its creation, fades out and closes (and deletes itself).
class ToastNotification : public QWidget {
    Q_OBJECT

public:
    static constexpr int LIFE_MS = 3000;
    static constexpr int SLIDE_MS = 300;
    static constexpr int FADE_OUT_MS = 200;
    static constexpr int EDGE_MARGIN = 20;
    static constexpr int MIN_WIDTH = 250;
    static constexpr int MAX_WIDTH = 400;

    ToastNotification(const QString& message, const QString& kind, QWidget* parent);

    // The background of a kind: "success", "error", "warning", and "info" for any other text.
    static QColor color_of_kind(const QString& kind);
    static QColor text_color_of_kind(const QString& kind);

    const QString& kind() const { return kind_; }
    QString message() const;
    QColor background_color() const { return color_of_kind(kind_); }

    // Shows the toast: with a parent it slides up from below the parent's bottom edge to its resting
    // place while fading in; without one it appears where the window system puts it and fades in.
    void present();
    // Where the toast rests above the parent's bottom right corner, `lift` pixels higher than the
    // lowest place; the parent's area in screen coordinates.
    QPoint resting_place(int lift = 0) const;
    // Moves a toast already shown to another resting place (the stack grows above a new toast).
    void settle_at(QPoint place);
    // Starts the fade-out now instead of at the end of its life.
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect parent_area() const;
    void start_fade_out();

    QString kind_;
    QLabel* label_ = nullptr;
    QPointer<QWidget> anchor_;
    QPointer<QPropertyAnimation> slide_;
    QPointer<QPropertyAnimation> fade_;
    bool fading_out_ = false;
};

} // namespace relevio
