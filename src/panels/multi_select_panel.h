#pragma once

#include "panels/scale_slider_panel.h"

namespace relevio {

// Scales a selected group (its children together) relative to its current size.
class MultiSelectPanel : public ScaleSliderPanel {
    Q_OBJECT
public:
    explicit MultiSelectPanel(QWidget* parent = nullptr);

    // A group shows the number of objects it holds.
    bool has_update_display() const override { return true; }
    void update_display(const Record& record) override;
    void update_display(int count);
};

} // namespace relevio
