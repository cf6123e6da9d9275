/*
 * Shows a message in a small window of its own and runs its life from animations and one timer.
 * The constructor fixes the size and starts the life timer, present places and reveals the window,
 * and the fade-out closes it, which also deletes it. Position and opacity are animated separately,
 * so a toast can be moved in the stack while it fades.
 */
#include "ui/toast_notification.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace relevio {

namespace {
const QColor OUTLINE_COLOR(0, 0, 0, 30);
constexpr double CORNER_RADIUS = 8.0;
constexpr int SETTLE_MS = 150;
} // namespace

ToastNotification::ToastNotification(const QString& message, const QString& kind, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool), kind_(kind),
      anchor_(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // A notification never takes the keyboard from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("ToastNotification"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(8);
    label_ = new QLabel(this);
    // File names and project texts go in here: never interpret them as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setText(message);
    label_->setWordWrap(true);
    label_->setStyleSheet(
        QStringLiteral("color: %1; font-size: 13px; font-weight: 500; background: transparent;")
            .arg(text_color_of_kind(kind).name()));
    layout->addWidget(label_);
    setMinimumWidth(MIN_WIDTH);
    setMaximumWidth(MAX_WIDTH);
    // The size must be settled before the toast is shown: resting_place subtracts it, and
    // ToastManager reads the height to lift the older toasts before calling present.
    adjustSize();
    // Counted from construction, so the 300 ms slide is part of the 3000 ms. With the toast as
    // context, the call is dropped if the toast is destroyed earlier.
    QTimer::singleShot(LIFE_MS, this, &ToastNotification::start_fade_out);
}

// The match is exact and case-sensitive, so "Error" gets the blue of the last line.
QColor ToastNotification::color_of_kind(const QString& kind) {
    if (kind == QLatin1String("success")) {
        return {34, 197, 94};
    }
    if (kind == QLatin1String("error")) {
        return {239, 68, 68};
    }
    if (kind == QLatin1String("warning")) {
        return {234, 179, 8};
    }
    return {10, 132, 255};
}

QColor ToastNotification::text_color_of_kind(const QString&) {
    // White reads at 1.9:1 on the yellow and 2.3:1 on the green, 3.6:1 to 3.8:1 on the blue and the
    // red; a near-black reads at 5:1 or more on all four.
    return {17, 17, 17};
}

QString ToastNotification::message() const {
    return label_->text();
}

QRect ToastNotification::parent_area() const {
    if (!anchor_) {
        return {};
    }
    // A window's geometry is already on the screen; a child widget's is mapped there.
    return anchor_->isWindow() ? anchor_->geometry()
                               : QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
}

// For a parent area at (100, 50) of 1000 by 700 and a toast of 300 by 40, this gives x = 100 +
// 1000 - 300 - 20 = 780 and y = 50 + 700 - 40 - 20 = 690, or 640 with a lift of 50.
QPoint ToastNotification::resting_place(int lift) const {
    const QRect area = parent_area();
    return {area.x() + area.width() - width() - EDGE_MARGIN,
            area.y() + area.height() - height() - EDGE_MARGIN - lift};
}

void ToastNotification::present() {
    setWindowOpacity(0.0);
    if (anchor_) {
        const QPoint rest = resting_place();
        const QRect area = parent_area();
        move(rest.x(), area.y() + area.height() + EDGE_MARGIN);
        show();
        slide_ = new QPropertyAnimation(this, "pos", this);
        slide_->setDuration(SLIDE_MS);
        slide_->setStartValue(pos());
        slide_->setEndValue(rest);
        slide_->setEasingCurve(QEasingCurve::OutCubic);
        slide_->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        show();
    }
    fade_ = new QPropertyAnimation(this, "windowOpacity", this);
    fade_->setDuration(SLIDE_MS);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastNotification::settle_at(QPoint place) {
    // Two animations on the same position would fight; a finished one has deleted itself and left
    // the pointer null.
    if (slide_) {
        slide_->stop();
    }
    slide_ = new QPropertyAnimation(this, "pos", this);
    slide_->setDuration(SETTLE_MS);
    slide_->setStartValue(pos());
    slide_->setEndValue(place);
    slide_->setEasingCurve(QEasingCurve::OutCubic);
    slide_->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastNotification::dismiss() {
    start_fade_out();
}

// Reached from the life timer and from dismiss, whichever comes first; the flag makes the later
// call do nothing.
void ToastNotification::start_fade_out() {
    if (fading_out_) {
        return;
    }
    fading_out_ = true;
    if (fade_) {
        fade_->stop();
    }
    fade_ = new QPropertyAnimation(this, "windowOpacity", this);
    fade_->setDuration(FADE_OUT_MS);
    // Starting from the present opacity avoids a jump when the fade-in is cut short: stopped at
    // 0.4, it goes from 0.4 to 0.
    fade_->setStartValue(windowOpacity());
    fade_->setEndValue(0.0);
    connect(fade_, &QPropertyAnimation::finished, this, &QWidget::close);
    fade_->start(QAbstractAnimation::DeleteWhenStopped);
}

void ToastNotification::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // One pixel less keeps the right and bottom outline inside the widget: 300 by 40 is drawn as
    // 299 by 39.
    const QRectF area = QRectF(rect()).adjusted(0, 0, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background_color());
    painter.drawRoundedRect(area, CORNER_RADIUS, CORNER_RADIUS);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OUTLINE_COLOR, 1));
    painter.drawRoundedRect(area, CORNER_RADIUS, CORNER_RADIUS);
}

} // namespace relevio
