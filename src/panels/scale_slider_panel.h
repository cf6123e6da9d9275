#pragma once

#include "panels/property_panel.h"

class QLabel;
class QSlider;

namespace relevio {

// A relative scale slider (20 to 200, 100 standing for the current size): releasing the handle
// after a drag announces the factor and puts the slider back at 100.
class ScaleSliderPanel : public PropertyPanel {
    Q_OBJECT
public:
    QSlider* scale_slider = nullptr;
    QLabel* title_label = nullptr;

    void reset_slider();
    // The release of the handle: factor = value / 100, announced when it differs from 1 by more than 0.01.
    void on_slider_released();

Q_SIGNALS:
    void scale_changed(double factor);

protected:
    ScaleSliderPanel(const QString& title, const QString& heading, const QString& field_label,
                     const QString& tooltip, const QString& accessible_name, const char* tab_order_key,
                     QWidget* parent);
};

} // namespace relevio
