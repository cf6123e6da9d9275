#pragma once

#include "panels/property_panel.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace relevio {

// Edits one selected ZPSO box: its text, font, box size, angle, leader line and background.
class ZPSOPropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    explicit ZPSOPropertiesPanel(const PanelServices& services, QWidget* parent = nullptr);

    bool has_update_display() const override { return true; }
    void update_display(const Record& record) override;
    bool has_get_changes() const override { return true; }
    Json get_changes(const Record* record) override;
    void update_font_list(const QStringList& families) override;
    // The fields keep one column at every width: nothing to adapt.
    bool has_compact_mode() const override { return true; }
    void set_compact_mode(bool compact) override { compact_ = compact; }
    bool is_compact() const { return compact_; }
    bool has_focus_first_field() const override { return true; }
    void focus_first_field() override;

    QLineEdit* text_edit = nullptr;
    QComboBox* font_family_combo = nullptr;
    QSpinBox* box_size_spin = nullptr;
    QSpinBox* angle_spin = nullptr;
    QSpinBox* line_width_spin = nullptr;
    QComboBox* linestyle_combo = nullptr;
    QComboBox* arrowhead_combo = nullptr;
    QCheckBox* bg_check = nullptr;

private:
    void build();
    void connect_fields();

    PanelServices services_;
    bool compact_ = false;
};

} // namespace relevio
