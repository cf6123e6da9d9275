#pragma once

#include "panels/scale_slider_panel.h"

namespace relevio {

// Scales one selected legend relative to its current size.
class LegendPropertiesPanel : public ScaleSliderPanel {
    Q_OBJECT
public:
    explicit LegendPropertiesPanel(QWidget* parent = nullptr);

    bool has_update_display() const override { return true; }
    // Every legend shown starts from its current size: the slider returns to 100.
    void update_display(const Record& record) override;
};

} // namespace relevio
