/*
 * Builds a titled slider that turns a drag into a relative scale factor. The release handler reads
 * the position, puts the handle back at 100 and then emits the factor, so consecutive drags
 * multiply rather than set an absolute size.
 */
#include "panels/scale_slider_panel.h"

#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace relevio {

ScaleSliderPanel::ScaleSliderPanel(const QString& title, const QString& heading, const QString& field_label,
                                   const QString& tooltip, const QString& accessible_name,
                                   const char* tab_order_key, QWidget* parent)
    : PropertyPanel(parent) {
    auto* layout = new QVBoxLayout(this);
    title_label = make_panel_label(title, "panelTitle");
    layout->addWidget(title_label);
    QFrame* section = make_section(this);
    auto* section_layout = new QVBoxLayout(section);
    section_layout->addWidget(make_panel_label(heading, "panelSubtitle"));
    if (!field_label.isEmpty()) {
        section_layout->addWidget(make_panel_label(field_label, "panelFieldLabel"));
    }
    scale_slider = new QSlider(Qt::Horizontal);
    scale_slider->setObjectName(QStringLiteral("scale_slider"));
    scale_slider->setRange(20, 200);
    scale_slider->setValue(100);
    scale_slider->setToolTip(tooltip);
    scale_slider->setAccessibleName(accessible_name);
    section_layout->addWidget(scale_slider);
    layout->addWidget(section);
    layout->addStretch(1);
    // Listening to the release, not to value changes, gives at most one factor per drag.
    connect(scale_slider, &QSlider::sliderReleased, this, &ScaleSliderPanel::on_slider_released);
    apply_tab_order(tab_order_key);
}

void ScaleSliderPanel::reset_slider() {
    const QSignalBlocker blocker(scale_slider);
    scale_slider->setValue(100);
}

void ScaleSliderPanel::on_slider_released() {
    const double factor = scale_slider->value() / 100.0;
    // The factor must be read before this reset, which overwrites the position. A release at 150
    // emits 1.5 with the slider already back at 100; a release at 100 emits nothing.
    reset_slider();
    if (std::abs(factor - 1.0) > 0.01) {
        Q_EMIT scale_changed(factor);
    }
}

} // namespace relevio
