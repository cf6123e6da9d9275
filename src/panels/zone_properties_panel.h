#pragma once

#include "panels/property_panel.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;

namespace relevio {

// Edits one selected zone, or the style of the next one: its name, its size, fill colour, outline
// opacity and whether the name shows.
class ZonePropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    static constexpr const char* DEFAULT_ZONE_COLOR = "#4a90e2";

    explicit ZonePropertiesPanel(const PanelServices& services, QWidget* parent = nullptr);

    bool has_update_display() const override { return true; }
    void update_display(const Record& record) override;
    bool has_update_display_for_tool() const override { return true; }
    void update_display_for_tool(const Json& style) override;
    bool has_compact_mode() const override { return true; }
    void set_compact_mode(bool compact) override;
    bool has_focus_first_field() const override { return true; }
    void focus_first_field() override;

    QString current_color() const { return current_color_; }
    void choose_color();

    QLineEdit* name_edit = nullptr;
    QPushButton* color_button = nullptr;
    QSlider* opacity_slider = nullptr;
    QLabel* opacity_label = nullptr;
    QCheckBox* showname_check = nullptr;
    QSpinBox* name_size_spin = nullptr;

private:
    void build();
    void show_values(const QString& name, const QString& color, int opacity, bool show_name, int name_size);
    void show_color(const QString& color);
    void show_opacity_label(int value);

    PanelServices services_;
    // Set before the constructor body runs, so build can already colour the button from it.
    QString current_color_ = QLatin1String(DEFAULT_ZONE_COLOR);
};

// The percentage of a 0..255 opacity, rounded: "75 %".
QString opacity_percent_text(int value);

} // namespace relevio
