/*
 * Paints a thin horizontal bar: a dark rounded track, then a blue filled part with a highlight and
 * a soft spot at its right end. The setters keep the value between 0 and the maximum and ask for a
 * repaint; a looping two-second animation stores its position in glow_position_ and does the same.
 * paintEvent() only reads this state, so the highlight stays still until start_animation() is
 * called.
 */
#include "base/widgets/premium_progress_bar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>
#include <algorithm>

namespace relevio {

PremiumProgressBar::PremiumProgressBar(QWidget* parent)
    : QWidget(parent), glow_animation_(new QVariantAnimation(this)) {
    setFixedHeight(6);
    glow_animation_->setStartValue(0.0);
    glow_animation_->setEndValue(1.0);
    glow_animation_->setDuration(2000);
    glow_animation_->setLoopCount(-1);
    connect(glow_animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& position) {
        glow_position_ = position.toDouble();
        update();
    });
}

void PremiumProgressBar::setMaximum(int maximum) {
    // At least 1, because filled_width() divides by it. The value follows a shrinking maximum: 80
    // of 100 becomes 50 of 50 after setMaximum(50).
    maximum_ = std::max(1, maximum);
    value_ = std::clamp(value_, 0, maximum_);
    update();
}

void PremiumProgressBar::setValue(int value) {
    value_ = std::clamp(value, 0, maximum_);
    update();
}

int PremiumProgressBar::filled_width() const {
    return static_cast<int>(static_cast<double>(value_) / maximum_ * width());
}

void PremiumProgressBar::start_animation() { glow_animation_->start(); }

void PremiumProgressBar::stop_animation() { glow_animation_->stop(); }

void PremiumProgressBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    const QRectF track = rect();
    QLinearGradient background(track.topLeft(), track.bottomLeft());
    background.setColorAt(0, QColor(40, 42, 50));
    background.setColorAt(1, QColor(30, 32, 40));
    painter.setBrush(background);
    painter.drawRoundedRect(track, 3, 3);

    const int filled = filled_width();
    // A small value can truncate to nothing: 1 of 300 on a 200-pixel bar is 0.67, so 0, and only
    // the track is drawn.
    if (filled <= 0) {
        return;
    }
    const QRectF bar(0, 0, filled, height());
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    fill.setColorAt(0, QColor(10, 132, 255, 200));
    // The gradient runs from top to bottom, so the bright line moves down the bar's height.
    fill.setColorAt(std::clamp(glow_position_, 0.0, 1.0), QColor(10, 132, 255, 255));
    fill.setColorAt(1, QColor(10, 132, 255, 200));
    painter.setBrush(fill);
    painter.drawRoundedRect(bar, 3, 3);

    const QRectF spot(filled - 20, -2, 20, height() + 4);
    QRadialGradient glow(spot.center(), 10);
    glow.setColorAt(0, QColor(10, 132, 255, 180));
    glow.setColorAt(1, QColor(10, 132, 255, 0));
    painter.setBrush(glow);
    painter.drawRect(spot);
}

} // namespace relevio
