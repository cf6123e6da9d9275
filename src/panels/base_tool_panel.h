#pragma once

#include "panels/property_panel.h"

#include <QString>
#include <functional>
#include <utility>

class QBoxLayout;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace relevio {

// The base of the plan panels: a title, framed form sections, a row of actions and a stretch,
// laid out top to bottom with spacing 8.
//
// A plan panel remembers which record it was last filled for. Its edits belong to that record:
// an edit still being typed when the selection moves elsewhere must never land on the record
// shown next.
class BaseToolPanel : public PropertyPanel {
    Q_OBJECT
public:
    explicit BaseToolPanel(const QString& title = QString(), QWidget* parent = nullptr);

    void set_title(const QString& title);
    QLabel* title_label() const { return title_label_; }

    // A frame named "panelSection" holding the layout the factory builds for it.
    std::pair<QFrame*, QLayout*> add_plain_section(const std::function<QLayout*()>& layout_factory);
    // A plain section with a grid, set up by `initialiser` or, without one, as the standard form grid.
    std::pair<QFrame*, QGridLayout*>
    add_form_section(const std::function<void(QGridLayout*)>& initialiser = {});
    QHBoxLayout* add_actions_row();
    void add_stretch();

    // Fills the fields from the record with every field's signals blocked, so that showing a
    // record records nothing, and remembers the record's id.
    bool has_update_display() const final { return true; }
    void update_display(const Record& record) final;
    bool has_get_changes() const override { return true; }
    bool has_focus_first_field() const override { return true; }

    // The id of the record the fields show; empty in tool mode (nothing selected).
    QString shown_record_id() const { return shown_record_id_; }
    // Shown for a tool with nothing selected: the values stay, their edits reach no record.
    void forget_record() { shown_record_id_.clear(); }
    // Shown for a tool with nothing selected: its edits are that tool's, even when they arrive
    // after another tool was chosen (a field left half typed).
    void show_for_tool(const QString& tool_id) {
        shown_record_id_.clear();
        shown_tool_id_ = tool_id;
    }
    const QString& shown_tool_id() const { return shown_tool_id_; }

    QVBoxLayout* content_layout = nullptr;

protected:
    void _emit_property_change(const QString& key, const Json& value) { emit_property_change(key, value); }
    virtual void show_record(const Record& record) = 0;

    // A length field in real centimetres (range given in centimetres) over a value in plan units;
    // typed values count once confirmed.
    QDoubleSpinBox* make_length_spin(const char* object_name, double minimum, double maximum,
                                     const QString& tooltip, const QString& accessible_name);
    // A colour button; `show_color` paints it with a record's colour.
    QPushButton* make_color_button(const QString& text, const QString& tooltip,
                                   const QString& accessible_name);
    static void show_color(QPushButton* button, const QString& color);
    // Emits `key` whenever the spin box's value changes.
    void emit_on_change(QDoubleSpinBox* spin, const char* key);
    void focus_field(QWidget* field);
    // A form row whose label takes the panels' field-label look; returns the label.
    static QLabel* add_field_row(QGridLayout* grid, const QString& label_text, QWidget* field);

private:
    QLabel* title_label_ = nullptr;
    QString shown_record_id_;
    QString shown_tool_id_;
};

// Whether a panel value differs from a record's number (both rounded as the field shows them).
bool differs_from_record(double panel_value, const Record& record, std::string_view field, int decimals = 2);

} // namespace relevio
