#pragma once

#include <QWidget>

class QVariantAnimation;

namespace relevio {

// The splash's thin progress bar with a travelling glow.
class PremiumProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit PremiumProgressBar(QWidget* parent = nullptr);

    void setMaximum(int maximum);
    void setValue(int value);
    int maximum() const { return maximum_; }
    int value() const { return value_; }
    double glow_position() const { return glow_position_; }
    // Width of the filled part: the integer part of value / maximum × bar width.
    int filled_width() const;

    void start_animation();
    void stop_animation();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maximum_ = 100;
    int value_ = 0;
    double glow_position_ = 0.0;
    QVariantAnimation* glow_animation_;
};

} // namespace relevio
