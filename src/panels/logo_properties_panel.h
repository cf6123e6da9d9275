#pragma once

#include "panels/property_panel.h"

class QPushButton;
class QSpinBox;

namespace relevio {

// Edits one selected logo: its width, its angle, and the replacement of its picture.
class LogoPropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    explicit LogoPropertiesPanel(QWidget* parent = nullptr);

    bool has_update_display() const override { return true; }
    void update_display(const Record& record) override;
    bool has_get_changes() const override { return true; }
    Json get_changes(const Record* record) override;
    bool has_compact_mode() const override { return true; }
    void set_compact_mode(bool compact) override;

    QSpinBox* width_spin = nullptr;
    QSpinBox* angle_spin = nullptr;
    QPushButton* replace_button = nullptr;

Q_SIGNALS:
    void replace_image_requested();
};

} // namespace relevio
