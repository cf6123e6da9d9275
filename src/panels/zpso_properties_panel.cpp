/*
 * Lets the user edit a ZPSO annotation: its text and font, the box, and the line with its
 * arrowhead. update_display loads a record with signals blocked, and connect_fields turns later
 * edits into single property changes. get_changes reads the same fields at once and keeps those
 * that differ from a record. The angle is handled apart throughout, because records hold it as a
 * real number while the field shows whole degrees.
 */
#include "panels/zpso_properties_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace relevio {

namespace {
// The range also sets the starting value: a new spin box stands at 0, so a range of 10 to 150
// starts at 10. Callers here pass the result to described, which replaces the object name.
QSpinBox* make_spin(int minimum, int maximum, const QString& suffix, const char* name) {
    auto* spin = new QSpinBox;
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    spin->setObjectName(QLatin1String(name));
    return spin;
}

// Hands back the widget with its own type, so the result can be assigned straight to a typed
// member.
template <typename W>
W* described(W* widget, const char* name, const QString& accessible, const QString& tooltip) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    widget->setToolTip(tooltip);
    return widget;
}
} // namespace

// Fields are built and filled before they are connected, so adding items and setting ranges
// announces nothing.
ZPSOPropertiesPanel::ZPSOPropertiesPanel(const PanelServices& services, QWidget* parent)
    : PropertyPanel(parent), services_(services) {
    build();
    connect_fields();
    apply_tab_order("annotator_zpso_panel");
}

void ZPSOPropertiesPanel::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(make_panel_label(QStringLiteral("Propriétés de la ZPSO"), "panelTitle"));

    QFrame* first = make_section(this);
    auto* first_layout = new QVBoxLayout(first);
    QGridLayout* first_grid = make_field_grid();
    text_edit = described(new QLineEdit, "text_edit", QStringLiteral("Texte ZPSO"),
                          QStringLiteral("Texte affiché dans la ZPSO."));
    add_field_below_label(first_grid, QStringLiteral("Texte"), text_edit);
    font_family_combo = described(new QComboBox, "font_family_combo", QStringLiteral("Police du texte ZPSO"),
                                  QStringLiteral("Police utilisée pour le texte ZPSO."));
    font_family_combo->addItems(installed_font_families());
    add_field_below_label(first_grid, QStringLiteral("Police"), font_family_combo);
    first_layout->addLayout(first_grid);
    layout->addWidget(first);

    QFrame* second = make_section(this);
    auto* second_layout = new QVBoxLayout(second);
    QGridLayout* grid = make_field_grid();
    box_size_spin =
        described(make_spin(10, 150, QStringLiteral(" px"), ""), "box_size_spin",
                  QStringLiteral("Taille de la boîte ZPSO"), QStringLiteral("Taille de la boîte en pixels."));
    add_field_below_label(grid, QStringLiteral("Taille"), box_size_spin);
    angle_spin =
        described(make_spin(-360, 360, QStringLiteral(" °"), ""), "angle_spin",
                  QStringLiteral("Rotation de la ZPSO"), QStringLiteral("Rotation de la ZPSO en degrés."));
    add_field_below_label(grid, QStringLiteral("Angle"), angle_spin);
    line_width_spin = described(make_spin(1, 20, QStringLiteral(" px"), ""), "line_width_spin",
                                QStringLiteral("Épaisseur de ligne ZPSO"),
                                QStringLiteral("Épaisseur de la ligne de flèchage."));
    add_field_below_label(grid, QStringLiteral("Épaisseur Ligne"), line_width_spin);
    linestyle_combo = described(new QComboBox, "linestyle_combo", QStringLiteral("Style de ligne ZPSO"),
                                QStringLiteral("Style de la ligne de flèchage."));
    // These captions are also the values sent and compared as line_style, as are those of the
    // arrowhead box for arrowhead_style. Rewording or translating one changes the data and stops
    // it matching existing records.
    linestyle_combo->addItems(
        {QStringLiteral("Plein"), QStringLiteral("Tirets"), QStringLiteral("Pointillés")});
    add_field_below_label(grid, QStringLiteral("Style Ligne"), linestyle_combo);
    arrowhead_combo = described(new QComboBox, "arrowhead_combo", QStringLiteral("Style de flèche ZPSO"),
                                QStringLiteral("Style de la flèche."));
    arrowhead_combo->addItems({QStringLiteral("Plein"), QStringLiteral("Ouvert"), QStringLiteral("Point")});
    add_field_below_label(grid, QStringLiteral("Style Flèche"), arrowhead_combo);
    second_layout->addLayout(grid);
    layout->addWidget(second);

    bg_check = described(new QCheckBox(QStringLiteral("Fond de la boîte")), "bg_check",
                         QStringLiteral("Afficher un fond de boîte"),
                         QStringLiteral("Afficher un fond coloré derrière le texte."));
    layout->addWidget(bg_check);
    layout->addStretch(1);
}

void ZPSOPropertiesPanel::connect_fields() {
    emit_on_finished(text_edit, "text");
    connect(font_family_combo, &QComboBox::currentTextChanged, this, [this](const QString& family) {
        emit_property_change(QStringLiteral("font_family"), family.toStdString());
    });
    // Sent at each valid value while typing: entering 120 passes through 12, which is in the range
    // and is sent too.
    connect(box_size_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("box_size"), value); });
    // The angle waits for Return or the loss of focus, so typing 90 does not first turn the box to
    // 9. It is sent as a double, the type update_display reads it as.
    connect(angle_spin, &QSpinBox::editingFinished, this, [this] {
        emit_property_change(QStringLiteral("angle"), static_cast<double>(angle_spin->value()));
    });
    connect(line_width_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("line_width"), value); });
    // The handler ignores the index and reads the text, since the text is what a record stores.
    connect(linestyle_combo, &QComboBox::currentIndexChanged, this, [this] {
        emit_property_change(QStringLiteral("line_style"), linestyle_combo->currentText().toStdString());
    });
    connect(arrowhead_combo, &QComboBox::currentIndexChanged, this, [this] {
        emit_property_change(QStringLiteral("arrowhead_style"), arrowhead_combo->currentText().toStdString());
    });
    connect(bg_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("has_box_background"), on); });
}

// Loads a record without announcing anything: the blockers silence the panel and its eight fields
// until the method returns. Fields the record lacks take the fallbacks given here, such as a box
// of 25 px and a line of 3 px.
void ZPSOPropertiesPanel::update_display(const Record& record) {
    const QSignalBlocker blocker(this);
    const QSignalBlocker b1(text_edit), b2(font_family_combo), b3(box_size_spin), b4(angle_spin),
        b5(line_width_spin), b6(linestyle_combo), b7(arrowhead_combo), b8(bg_check);
    text_edit->setText(record_text(record, "text"));
    show_combo_text(font_family_combo, record_text(record, "font_family", QStringLiteral("Arial")));
    box_size_spin->setValue(record_int(record, "box_size", 25));
    // The cast cuts towards zero: 45.7 is shown as 45 and -45.7 as -45. get_changes must use the
    // same cast for its comparison.
    angle_spin->setValue(static_cast<int>(record_real(record, "angle", 0.0)));
    line_width_spin->setValue(record_int(record, "line_width", 3));
    show_combo_text(linestyle_combo, record_text(record, "line_style", QStringLiteral("Plein")));
    show_combo_text(arrowhead_combo, record_text(record, "arrowhead_style", QStringLiteral("Plein")));
    bg_check->setChecked(record_bool(record, "has_box_background", true));
    text_edit->setEnabled(true);
}

// Returns all eight fields when there is no record, otherwise only those that the record lacks or
// holds with another value. With line_width 3 in the record and 5 in the field, all else equal,
// the result is {"line_width": 5}.
Json ZPSOPropertiesPanel::get_changes(const Record* record) {
    Json values = Json::object();
    values["text"] = text_edit->text().toStdString();
    values["font_family"] = font_family_combo->currentText().toStdString();
    values["box_size"] = box_size_spin->value();
    values["line_width"] = line_width_spin->value();
    values["line_style"] = linestyle_combo->currentText().toStdString();
    values["arrowhead_style"] = arrowhead_combo->currentText().toStdString();
    values["has_box_background"] = bg_check->isChecked();
    // The angle joins the set only here; with a record it must stay out of the loop below, which
    // compares exact values.
    if (!record) {
        values["angle"] = static_cast<double>(angle_spin->value());
        return values;
    }
    Json changes = Json::object();
    for (const auto& [key, value] : values.items()) {
        if (!record->has_field(key) || record->get(key) != value) {
            changes[key] = value;
        }
    }
    // Both sides are compared in whole degrees. A record at 45.7 is shown as 45, and 45 equals 45,
    // so opening the panel does not count as an edit and the fraction is kept; moving the field to
    // 50 reports 50.0. A missing angle counts as 0, so it is not reported while the field stands
    // at 0.
    if (static_cast<int>(record_real(*record, "angle", 0.0)) != angle_spin->value()) {
        changes["angle"] = static_cast<double>(angle_spin->value());
    }
    return changes;
}

void ZPSOPropertiesPanel::update_font_list(const QStringList& families) {
    refill_font_combo(font_family_combo, families);
}

// A disabled text field cannot take the focus, so the font box stands in for it. Focus given with
// the Tab reason also selects the existing text of a line edit, ready to be typed over.
void ZPSOPropertiesPanel::focus_first_field() {
    if (text_edit->isEnabled()) {
        text_edit->setFocus(Qt::TabFocusReason);
    } else {
        font_family_combo->setFocus(Qt::TabFocusReason);
    }
}

} // namespace relevio
