#pragma once

#include "base/json.h"
#include "core/panel_contract.h"
#include "core/records/record.h"

#include <QLabel>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QFrame;
class QGridLayout;
class QLineEdit;

namespace relevio {

class AnnotatorTab;
class AppSettingsManager;
class PlanDrawerTab;
class PropertiesDockWidget;

// What the panels reach around them: the settings store (may be absent), the annotator tab whose
// styles and routing they serve, the window that parents their dialogs and the dock they live in.
struct PanelServices {
    AppSettingsManager* settings = nullptr;
    AnnotatorTab* annotator_tab = nullptr;
    QWidget* dialog_parent = nullptr;
    PropertiesDockWidget* dock = nullptr;
    // The plan tab whose records the plan panels edit (may be absent).
    PlanDrawerTab* plan_tab = nullptr;
};

// A property panel: a widget with the two change signals and the optional operations the
// properties manager calls only when the panel offers them (the has_* answers).
class PropertyPanel : public QWidget, public PanelContract {
    Q_OBJECT
public:
    explicit PropertyPanel(QWidget* parent = nullptr);

    virtual bool has_update_display() const { return false; }
    virtual void update_display(const Record& record) { (void)record; }

    // The values new items of the active tool will get; `style` is the tab's last-used style for
    // the probe tools and null for the others.
    virtual bool has_update_display_for_tool() const { return false; }
    virtual void update_display_for_tool(const Json& style) { (void)style; }

    virtual bool has_focus_first_field() const { return false; }
    virtual void focus_first_field() {}

    virtual bool has_compact_mode() const { return false; }
    virtual void set_compact_mode(bool compact) { (void)compact; }

    // A value typed in the focused field but not confirmed yet (no Return, no focus change) is
    // confirmed now, as Return would, and the focus stays: before any command, a save or a close,
    // while the panel still knows which record it was typed for.
    virtual void commit_pending_edit();

Q_SIGNALS:
    void property_value_changed(const QString& key, const relevio::Json& value);
    void property_changed();

protected:
    void emit_property_change(const QString& key, const Json& value);
    // Emits `key` with the text when the user finished changing it (Return or loss of focus). The
    // text counts once per change by the user: a confirmation arriving while that very change is
    // being recorded adds nothing.
    void emit_on_finished(QLineEdit* edit, const char* key);
    // Chains keyboard focus through the children named in the panel's accessibility entry.
    void apply_tab_order(const char* panel_key);
};

// Shared building blocks of the panels.
QLabel* make_panel_label(const QString& text, const char* object_name, QWidget* parent = nullptr);
QFrame* make_section(QWidget* parent = nullptr);
// The one-column field grid: no margins, spacing 6 x 4, each label above its field.
QGridLayout* make_field_grid();
void add_field_below_label(QGridLayout* grid, const QString& label_text, QWidget* field);
// The theme's "border" colour for the theme named in the settings ("dark" when absent).
QString theme_border_color(const AppSettingsManager* settings);
// "#rrggbb" in lower case.
QString color_text(const QColor& color);
// The combo shows `text`: the existing entry, else the text added as an entry of its own.
void show_combo_text(QComboBox* combo, const QString& text);
// Refills a font choice, keeping the shown family when the new list has it.
void refill_font_combo(QComboBox* combo, const QStringList& families);
QStringList installed_font_families();
// Reads a record field as text/int/bool, with a fallback when absent or of another type.
QString record_text(const Record& record, std::string_view field, const QString& fallback = QString());
int record_int(const Record& record, std::string_view field, int fallback);
bool record_bool(const Record& record, std::string_view field, bool fallback);
double record_real(const Record& record, std::string_view field, double fallback);
QString json_text(const Json& values, const char* key, const QString& fallback);
int json_int(const Json& values, const char* key, int fallback);
bool json_bool(const Json& values, const char* key, bool fallback);

} // namespace relevio
