/*
 * Drives a label's repeated repaint from a looping animation. The animation writes pulse_opacity
 * through the Qt property, the setter asks for a repaint, and paintEvent draws the text again over
 * the label's own.
 */
#include "ui/status_badge.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <algorithm>

namespace relevio {

StatusBadge::StatusBadge(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setObjectName(QStringLiteral("StatusBadge"));
    setTextFormat(Qt::PlainText);
    // The string must match the Q_PROPERTY name, which is looked up at run time.
    pulse_ = new QPropertyAnimation(this, "pulse_opacity", this);
    pulse_->setDuration(PULSE_MS);
    pulse_->setStartValue(1.0);
    pulse_->setEndValue(0.5);
    pulse_->setEasingCurve(QEasingCurve::InOutSine);
    pulse_->setLoopCount(-1);
}

void StatusBadge::set_pulse_opacity(double opacity) {
    pulse_opacity_ = std::clamp(opacity, 0.0, 1.0);
    update();
}

bool StatusBadge::is_pulsing() const {
    return pulse_->state() == QAbstractAnimation::Running;
}

void StatusBadge::start_pulse() {
    if (!is_pulsing()) {
        pulse_->start();
    }
}

void StatusBadge::stop_pulse() {
    pulse_->stop();
    // stop() leaves the last animated value in place; at 1.0 paintEvent skips the second drawing.
    set_pulse_opacity(1.0);
}

void StatusBadge::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (pulse_opacity_ >= 1.0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = palette().color(foregroundRole());
    color.setAlphaF(static_cast<float>(pulse_opacity_));
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace relevio
