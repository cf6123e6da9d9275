#pragma once

#include "panels/property_panel.h"

#include <QList>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace relevio {

// Edits one selected shape, or, with the shape tool active and nothing selected, the last-used
// shape style that the next shape receives.
class ShapePropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    explicit ShapePropertiesPanel(const PanelServices& services, QWidget* parent = nullptr);

    PanelStyle style() const override { return PanelStyle::Shape; }
    bool has_update_display() const override { return true; }
    void update_display(const Record& record) override;
    bool has_update_for_tool() const override { return true; }
    void update_for_tool(const Json& last_style) override;
    bool has_get_changes() const override { return true; }
    Json get_changes(const Record* record) override;
    bool has_compact_mode() const override { return true; }
    void set_compact_mode(bool compact) override;
    bool has_focus_first_field() const override { return true; }
    void focus_first_field() override;

    // The type of the checked radio button, empty when none is.
    QString checked_type() const;
    QRadioButton* radio_for(const QString& type) const;

    QButtonGroup* type_group = nullptr;
    QList<QRadioButton*> type_buttons;
    // One grid per heading: "Géométrie", "Marqueurs", "Symboles".
    QList<QGridLayout*> type_grids;
    QSpinBox* size_spin = nullptr;
    QSpinBox* linewidth_spin = nullptr;
    QSpinBox* angle_spin = nullptr;
    QPushButton* color_button = nullptr;
    QCheckBox* filled_check = nullptr;

Q_SIGNALS:
    void color_button_clicked();

private:
    void build();
    void arrange_type_buttons(bool compact);
    void connect_fields();
    void show_color(const QString& color);
    void check_type(const QString& type);

    PanelServices services_;
};

} // namespace relevio
