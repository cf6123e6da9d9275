/*
 * Turns two sliders and a check box into brightness, contrast and grayscale values. The controls
 * themselves hold the state: set_values and reset_values move them, and get_values converts their
 * positions back to factors. User moves and calls from code take the same route, through the
 * controls' own signals to values_changed. drag_finished follows when a held slider is let go, and
 * is_dragging lets a receiver tell the steps of a drag from a settled value.
 */
#include "panels/image_adjustment_panel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace relevio {

namespace {

QSlider* make_slider(QWidget* parent) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    // Positions are percentages of the neutral factor, so this range allows factors from 0.5 to
    // 1.5 with 100 leaving the picture unchanged.
    slider->setRange(50, 150);
    slider->setValue(100);
    return slider;
}

// The slider position nearest to a factor; the slider itself keeps it within its range. A value
// that is not a finite number counts as neutral.
int position_of(const QVariant& value) {
    const double factor = value.isValid() ? value.toDouble() : 1.0;
    if (!std::isfinite(factor)) {
        return 100;
    }
    // Clamped before rounding so that a huge factor still fits an int: the result is at most
    // 100,000,000 in size. A factor of 1.234 gives 123, while 9.0 gives 900, which the slider then
    // cuts to 150.
    return static_cast<int>(std::lround(std::clamp(factor, -1e6, 1e6) * 100.0));
}

} // namespace

ImageAdjustmentPanel::ImageAdjustmentPanel(QWidget* parent)
    : QWidget(parent), brightness_(make_slider(this)), contrast_(make_slider(this)),
      // "&&" shows one "&": a single one would be taken as a mnemonic and hidden.
      grayscale_(new QCheckBox(QStringLiteral("Noir && Blanc"), this)),
      reset_(new QPushButton(QStringLiteral("Réinitialiser"), this)) {
    setObjectName(QStringLiteral("ImageAdjustmentPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 10, 5, 10);
    layout->setSpacing(10);
    // Labelled for assistive technologies too: a slider alone has no name.
    auto* brightness_label = new QLabel(QStringLiteral("Luminosité:"), this);
    brightness_label->setBuddy(brightness_);
    brightness_->setAccessibleName(QStringLiteral("Luminosité"));
    layout->addWidget(brightness_label);
    layout->addWidget(brightness_);
    auto* contrast_label = new QLabel(QStringLiteral("Contraste:"), this);
    contrast_label->setBuddy(contrast_);
    contrast_->setAccessibleName(QStringLiteral("Contraste"));
    layout->addWidget(contrast_label);
    layout->addWidget(contrast_);
    auto* row = new QHBoxLayout;
    row->addWidget(grayscale_);
    row->addStretch();
    row->addWidget(reset_);
    layout->addLayout(row);
    layout->addStretch();

    // Connected after make_slider has set the neutral position, so building the panel emits no
    // change.
    connect(brightness_, &QSlider::valueChanged, this, &ImageAdjustmentPanel::values_changed);
    connect(contrast_, &QSlider::valueChanged, this, &ImageAdjustmentPanel::values_changed);
    connect(grayscale_, &QCheckBox::toggled, this, &ImageAdjustmentPanel::values_changed);
    // Only letting go of a dragged handle triggers this. A move by keyboard or from code emits
    // values_changed alone.
    connect(brightness_, &QSlider::sliderReleased, this, &ImageAdjustmentPanel::drag_finished);
    connect(contrast_, &QSlider::sliderReleased, this, &ImageAdjustmentPanel::drag_finished);
    connect(reset_, &QPushButton::clicked, this, &ImageAdjustmentPanel::reset_values);
    // Starts disabled; the owner has to call update_state(true) before the controls can be used.
    update_state(false);
}

bool ImageAdjustmentPanel::is_dragging() const {
    return brightness_->isSliderDown() || contrast_->isSliderDown();
}

QVariantMap ImageAdjustmentPanel::get_values() const {
    // Dividing by 100.0 rather than 100 keeps the fraction: position 120 gives 1.2.
    return {{QStringLiteral("brightness"), brightness_->value() / 100.0},
            {QStringLiteral("contrast"), contrast_->value() / 100.0},
            {QStringLiteral("grayscale"), grayscale_->isChecked()}};
}

void ImageAdjustmentPanel::set_values(const QVariantMap& values) {
    // The controls move one after the other, each with its signal live. A receiver that reads
    // get_values on the first signal can therefore still see the old contrast and grayscale.
    brightness_->setValue(position_of(values.value(QStringLiteral("brightness"))));
    contrast_->setValue(position_of(values.value(QStringLiteral("contrast"))));
    grayscale_->setChecked(values.value(QStringLiteral("grayscale"), false).toBool());
}

// Each control not yet neutral emits its own values_changed: from brightness 120, contrast 100 and
// no grayscale, there is one signal.
void ImageAdjustmentPanel::reset_values() {
    brightness_->setValue(100);
    contrast_->setValue(100);
    grayscale_->setChecked(false);
}

void ImageAdjustmentPanel::update_state(bool enabled) {
    brightness_->setEnabled(enabled);
    contrast_->setEnabled(enabled);
    grayscale_->setEnabled(enabled);
    reset_->setEnabled(enabled);
}

} // namespace relevio
