/*
 * Gives the property panels their shared behaviour and the helpers they are built from. An edit
 * leaves a panel through emit_property_change, whether a text field finished by itself or
 * commit_pending_edit forced it to finish. The free functions below build labels, sections and
 * field grids, fill combo boxes, and read values out of records and JSON. Those readers check the
 * stored type first and return the caller's fallback on a mismatch, so a panel can show incomplete
 * data without a special case.
 */
#include "panels/property_panel.h"

#include "base/action_table.h"
#include "base/app_settings_manager.h"
#include "base/theme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace relevio {

PropertyPanel::PropertyPanel(QWidget* parent) : QWidget(parent) {}

// The keyed signal goes out first, so a slot on property_changed runs after the directly connected
// slots that received the value.
void PropertyPanel::emit_property_change(const QString& key, const Json& value) {
    Q_EMIT property_value_changed(key, value);
    Q_EMIT property_changed();
}

void PropertyPanel::commit_pending_edit() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !isAncestorOf(focused)) {
        return;
    }
    // The walk starts at the focused widget and climbs towards the panel, so a spin box is found
    // whether it or its inner editor holds the focus. interpretText then turns the typed text into
    // the value.
    for (QWidget* widget = focused; widget && widget != this; widget = widget->parentWidget()) {
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            spin->interpretText();
            return;
        }
    }
    // Emitting the signal by hand runs the handler set up in emit_on_finished without moving the
    // focus. Text the user has not changed is left alone.
    if (auto* edit = qobject_cast<QLineEdit*>(focused); edit && edit->isModified()) {
        Q_EMIT edit->editingFinished();
    }
}

void PropertyPanel::emit_on_finished(QLineEdit* edit, const char* key) {
    const QString name = QLatin1String(key);
    // Return and then the loss of focus both finish an edit; showing a record resets the mark.
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, name] {
        if (!edit->isModified()) {
            return;
        }
        // The mark is cleared before the emit because a slot may reach commit_pending_edit, which
        // would otherwise see the same text as still pending and send it twice.
        edit->setModified(false);
        emit_property_change(name, edit->text().toStdString());
    });
}

// Names without a matching child are skipped and the chain closes over the gap: for a, b, c with b
// absent, focus goes from a to c. An unknown key leaves the order as it was.
void PropertyPanel::apply_tab_order(const char* panel_key) {
    const PanelTabOrder* order = find_tab_order(QLatin1String(panel_key));
    if (!order) {
        return;
    }
    QWidget* previous = nullptr;
    for (const char* name : order->widgets) {
        QWidget* widget = findChild<QWidget*>(QLatin1String(name));
        if (!widget) {
            continue;
        }
        if (previous) {
            setTabOrder(previous, widget);
        }
        previous = widget;
    }
}

QLabel* make_panel_label(const QString& text, const char* object_name, QWidget* parent) {
    auto* label = new QLabel(parent);
    // Labels never interpret what they show: names and entries typed by the user stay literal.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    if (object_name) {
        label->setObjectName(QLatin1String(object_name));
    }
    return label;
}

QFrame* make_section(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("panelSection"));
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return frame;
}

QGridLayout* make_field_grid() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    return grid;
}

void add_field_below_label(QGridLayout* grid, const QString& label_text, QWidget* field) {
    // The first free row comes from the items themselves, since rowCount() is at least 1 even for
    // an empty grid. The first pair takes rows 0 and 1; the next call finds max(0 + 1, 1 + 1) = 2
    // and uses rows 2 and 3.
    int row = 0;
    for (int index = 0; index < grid->count(); ++index) {
        int item_row = 0, column = 0, row_span = 0, column_span = 0;
        grid->getItemPosition(index, &item_row, &column, &row_span, &column_span);
        row = std::max(row, item_row + row_span);
    }
    grid->addWidget(make_panel_label(label_text, "panelFieldLabel"), row, 0);
    field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (auto* combo = qobject_cast<QComboBox*>(field)) {
        // A combo box is as wide as its longest entry by default: one long font family name
        // pushed every panel with a font list past the dock's edge.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(8);
    }
    grid->addWidget(field, row + 1, 0, Qt::AlignLeft);
    grid->setColumnStretch(0, 1);
}

// Null settings or an empty stored name both lead to "dark", and a palette without a border entry
// gives the fixed grey.
QString theme_border_color(const AppSettingsManager* settings) {
    const QString theme = settings ? settings->get_string(QStringLiteral("theme"), QStringLiteral("dark"))
                                   : QStringLiteral("dark");
    const Palette palette = base_palette(theme.isEmpty() ? QStringLiteral("dark") : theme);
    const auto found = palette.find(QStringLiteral("border"));
    return found == palette.end() ? QStringLiteral("#4F4F4F") : found->second;
}

// HexRgb drops the alpha channel, so a half-transparent red still reads "#ff0000".
QString color_text(const QColor& color) {
    return color.name(QColor::HexRgb).toLower();
}

// Signals are not blocked here: a changed index reaches connected slots, so a caller that only
// displays a value has to block them itself.
void show_combo_text(QComboBox* combo, const QString& text) {
    int index = combo->findText(text, Qt::MatchExactly);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

void refill_font_combo(QComboBox* combo, const QStringList& families) {
    // Clearing and refilling move the current index, which would look like a choice by the user if
    // the combo's signals got out.
    const QSignalBlocker blocker(combo);
    const QString shown = combo->currentText();
    combo->clear();
    combo->addItems(families);
    const int index = combo->findText(shown, Qt::MatchExactly);
    // A family missing from the new list gives way to the first entry, and an empty list leaves
    // nothing selected (-1).
    combo->setCurrentIndex(index >= 0 ? index : (combo->count() > 0 ? 0 : -1));
}

QStringList installed_font_families() {
    // The list is read once, on the first call, and kept for the rest of the run, so fonts
    // installed later do not appear in it.
    static const QStringList families = QFontDatabase::families();
    return families;
}

namespace {
// The value is stored in the caller's holder, so the returned pointer is valid only as long as
// that holder lives. Null means the record lacks the field.
const Json* field_value(const Record& record, std::string_view field, Json& holder) {
    if (!record.has_field(field)) {
        return nullptr;
    }
    holder = record.get(field);
    return &holder;
}
} // namespace

QString record_text(const Record& record, std::string_view field, const QString& fallback) {
    Json holder;
    const Json* value = field_value(record, field, holder);
    return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : fallback;
}

int record_int(const Record& record, std::string_view field, int fallback) {
    Json holder;
    const Json* value = field_value(record, field, holder);
    // Any JSON number is accepted and its fraction is cut towards zero: 12.9 becomes 12 and -12.9
    // becomes -12.
    return value && value->is_number() ? static_cast<int>(value->get<double>()) : fallback;
}

double record_real(const Record& record, std::string_view field, double fallback) {
    Json holder;
    const Json* value = field_value(record, field, holder);
    return value && value->is_number() ? value->get<double>() : fallback;
}

bool record_bool(const Record& record, std::string_view field, bool fallback) {
    Json holder;
    const Json* value = field_value(record, field, holder);
    // Only a real JSON boolean counts; a stored 0 or 1 yields the fallback.
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

QString json_text(const Json& values, const char* key, const QString& fallback) {
    // The contains test has to come before the index, because operator[] on a const object cannot
    // insert a missing key.
    if (values.is_object() && values.contains(key) && values[key].is_string()) {
        return QString::fromStdString(values[key].get<std::string>());
    }
    return fallback;
}

int json_int(const Json& values, const char* key, int fallback) {
    if (values.is_object() && values.contains(key) && values[key].is_number()) {
        return static_cast<int>(values[key].get<double>());
    }
    return fallback;
}

bool json_bool(const Json& values, const char* key, bool fallback) {
    if (values.is_object() && values.contains(key) && values[key].is_boolean()) {
        return values[key].get<bool>();
    }
    return fallback;
}

} // namespace relevio
