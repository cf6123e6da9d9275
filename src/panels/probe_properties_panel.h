#pragma once

#include "panels/property_panel.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace relevio {

// Edits one selected probe, or, with a probe tool active and nothing selected, the last-used
// probe style that new sampling points receive. Remembers the last probe colour across launches.
class ProbePropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    static constexpr const char* DEFAULT_PROBE_COLOR = "#000000";

    explicit ProbePropertiesPanel(const PanelServices& services, QWidget* parent = nullptr);

    PanelStyle style() const override { return PanelStyle::Probe; }
    bool has_update_display() const override { return true; }
    void update_display(const Record& record) override;
    bool has_update_display_for_tool() const override { return true; }
    void update_display_for_tool(const Json& style) override;
    // The tab refreshes the tool-mode display through this after recording a change.
    bool has_update_for_tool() const override { return true; }
    void update_for_tool(const Json& style) override { update_display_for_tool(style); }
    bool has_get_changes() const override { return true; }
    Json get_changes(const Record* record) override;
    bool has_set_current_color() const override { return true; }
    void set_current_color(const QColor& color) override { set_current_color(color_text(color), false); }
    void set_current_color(const QString& color, bool emit);
    void update_font_list(const QStringList& families) override;
    bool has_compact_mode() const override { return true; }
    void set_compact_mode(bool compact) override { compact_ = compact; }
    bool is_compact() const { return compact_; }
    bool has_focus_first_field() const override { return true; }
    void focus_first_field() override;

    QString current_color() const { return current_color_; }
    void choose_color();

    QLineEdit* number_edit = nullptr;
    // Shown while the number typed is the number of another sampling point.
    QLabel* duplicate_label = nullptr;
    QPushButton* color_preview = nullptr;
    QPushButton* color_button = nullptr;
    QComboBox* font_family_combo = nullptr;
    QSpinBox* box_size_spin = nullptr;
    QSpinBox* line_width_spin = nullptr;
    QComboBox* linestyle_combo = nullptr;
    QComboBox* arrowhead_combo = nullptr;
    QCheckBox* bg_check = nullptr;
    QCheckBox* shownum_check = nullptr;

private:
    void build();
    void connect_fields();
    Json shown_values() const;
    void show_duplicate_warning();

    // The sampling point shown, whose own number does not count as a duplicate; empty otherwise.
    QString shown_sampling_point_id_;

    PanelServices services_;
    QString current_color_;
    bool compact_ = false;
};

} // namespace relevio
