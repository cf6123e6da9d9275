/*
 * Builds the probe form and uses it in two modes: editing a selected record, or showing the style
 * the probe tool draws with. update_display() and update_display_for_tool() fill the fields with
 * their signals blocked, so that only the user's own input reaches emit_property_change(). The
 * current colour lives in a member rather than a field, and the id of the shown sampling point
 * switches the duplicate number warning on or off. get_changes() follows the same split:
 * differences for a record, or the whole style without one.
 */
#include "panels/probe_properties_panel.h"

#include "annotator/annotator_context.h"
#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab.h"
#include "annotator/items/leader_box.h"
#include "base/app_settings_manager.h"
#include "base/user_dialogs.h"
#include "base/widgets/form_grid.h"
#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"
#include "project/project_manager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace relevio {

namespace {
// The suffix is display only; value() and valueChanged still give the bare integer. setValue()
// clamps to the range, so a stored size outside it is shown at the nearest limit.
QSpinBox* make_spin(int minimum, int maximum, const char* name) {
    auto* spin = new QSpinBox;
    spin->setRange(minimum, maximum);
    spin->setSuffix(QStringLiteral(" px"));
    spin->setObjectName(QLatin1String(name));
    return spin;
}

QComboBox* make_choice(const QStringList& items, const char* name) {
    auto* combo = new QComboBox;
    combo->addItems(items);
    combo->setObjectName(QLatin1String(name));
    return combo;
}

// An empty tooltip text leaves the widget's tooltip untouched.
void describe(QWidget* widget, const QString& accessible_name, const QString& tooltip) {
    widget->setAccessibleName(accessible_name);
    if (!tooltip.isEmpty()) {
        widget->setToolTip(tooltip);
    }
}
} // namespace

// The order matters: build() creates the widgets, connect_fields() needs them to exist, and
// set_current_color() paints the preview button. The colour is shown without emitting, since
// nothing has been edited yet.
ProbePropertiesPanel::ProbePropertiesPanel(const PanelServices& services, QWidget* parent)
    : PropertyPanel(parent), services_(services) {
    current_color_ = QLatin1String(DEFAULT_PROBE_COLOR);
    build();
    connect_fields();
    set_current_color(current_color_, false);
    apply_tab_order("annotator_probe_panel");
}

void ProbePropertiesPanel::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_panel_label(QStringLiteral("Propriétés du Sondage"), "panelTitle"));

    QFrame* identity = make_section(this);
    auto* identity_grid = new QGridLayout(identity);
    init_form_grid(identity_grid);
    number_edit = new QLineEdit;
    number_edit->setObjectName(QStringLiteral("number_edit"));
    // The limit holds for typing and for setText() alike, so a longer stored number is shown cut
    // to this length.
    number_edit->setMaxLength(LeaderBox::MAX_NUMBER_CHARS);
    describe(number_edit, QStringLiteral("Numéro du sondage"),
             QStringLiteral("Identifiant du sondage affiché sur le plan."));
    add_form_row(identity_grid, QStringLiteral("Numéro :"), number_edit);
    duplicate_label = new QLabel(QStringLiteral("⚠ Numéro déjà utilisé par un autre prélèvement"));
    duplicate_label->setObjectName(QStringLiteral("duplicate_number_label"));
    duplicate_label->setWordWrap(true);
    duplicate_label->setStyleSheet(QStringLiteral("color: #d97706; font-weight: bold;"));
    duplicate_label->setVisible(false);
    // rowCount() is the first row past those already in the grid, so the warning lands below the
    // number and spans all columns. It has to be added after the number row.
    identity_grid->addWidget(duplicate_label, identity_grid->rowCount(), 0, 1, identity_grid->columnCount());
    layout->addWidget(identity);

    QFrame* colour = make_section(this);
    auto* colour_grid = new QGridLayout(colour);
    colour_grid->setHorizontalSpacing(6);
    colour_grid->setVerticalSpacing(4);
    colour_grid->addWidget(make_panel_label(QStringLiteral("Couleur"), "panelFieldLabel"), 0, 0, 1, 2);
    color_preview = new QPushButton;
    color_preview->setObjectName(QStringLiteral("color_preview"));
    color_preview->setFixedSize(30, 22);
    color_preview->setCheckable(false);
    // The swatch only displays the colour, so Tab skips it and goes on to the palette button.
    color_preview->setFocusPolicy(Qt::NoFocus);
    color_preview->setAccessibleName(QStringLiteral("Aperçu de la couleur du sondage"));
    color_preview->setAccessibleDescription(
        QStringLiteral("Affiche la couleur actuellement sélectionnée pour le sondage."));
    color_button = new QPushButton(QStringLiteral("Palette…"));
    color_button->setObjectName(QStringLiteral("color_button"));
    color_button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    describe(color_button, QStringLiteral("Choisir une couleur de sondage"),
             QStringLiteral("Ouvrir une palette complète pour choisir la couleur du sondage."));
    colour_grid->addWidget(color_preview, 1, 0);
    colour_grid->addWidget(color_button, 1, 1);
    colour_grid->setColumnStretch(1, 1);
    layout->addWidget(colour);

    QFrame* style = make_section(this);
    auto* style_layout = new QVBoxLayout(style);
    style_layout->setSpacing(6);
    style_layout->addWidget(make_panel_label(QStringLiteral("Style"), "panelSubtitle"));
    QGridLayout* fields = make_field_grid();
    font_family_combo = new QComboBox;
    font_family_combo->setObjectName(QStringLiteral("font_family_combo"));
    font_family_combo->addItems(installed_font_families());
    describe(font_family_combo, QStringLiteral("Police du sondage"),
             QStringLiteral("Police utilisée pour le numéro et le commentaire."));
    add_field_below_label(fields, QStringLiteral("Police"), font_family_combo);
    box_size_spin = make_spin(10, 150, "box_size_spin");
    describe(box_size_spin, QStringLiteral("Taille de la boîte du sondage"),
             QStringLiteral("Taille de la boîte du sondage en pixels."));
    add_field_below_label(fields, QStringLiteral("Taille"), box_size_spin);
    line_width_spin = make_spin(1, 20, "line_width_spin");
    describe(line_width_spin, QStringLiteral("Épaisseur de ligne du sondage"),
             QStringLiteral("Épaisseur des traits en pixels."));
    add_field_below_label(fields, QStringLiteral("Épaisseur Ligne"), line_width_spin);
    // These captions are also the stored values: connect_fields() and shown_values() send
    // currentText(), and update_display() looks the record's text up among them. Rewording one
    // changes the data and breaks the match with existing records.
    linestyle_combo = make_choice(
        {QStringLiteral("Plein"), QStringLiteral("Tirets"), QStringLiteral("Pointillés")}, "linestyle_combo");
    describe(linestyle_combo, QStringLiteral("Style de ligne du sondage"),
             QStringLiteral("Style de ligne utilisé autour du sondage."));
    add_field_below_label(fields, QStringLiteral("Style Ligne"), linestyle_combo);
    // As with the line styles, the caption itself is stored. "Plein" occurs in both lists but goes
    // out under a different key.
    arrowhead_combo = make_choice(
        {QStringLiteral("Plein"), QStringLiteral("Ouvert"), QStringLiteral("Point")}, "arrowhead_combo");
    describe(arrowhead_combo, QStringLiteral("Style de flèche du sondage"),
             QStringLiteral("Forme de la flèche reliant le sondage."));
    add_field_below_label(fields, QStringLiteral("Style Flèche"), arrowhead_combo);
    style_layout->addLayout(fields);
    auto* checks = new QVBoxLayout;
    checks->setSpacing(4);
    bg_check = new QCheckBox(QStringLiteral("Fond de boîte"));
    bg_check->setObjectName(QStringLiteral("bg_check"));
    describe(bg_check, QStringLiteral("Activer un fond coloré pour le sondage"),
             QStringLiteral("Activer un fond coloré derrière le numéro."));
    shownum_check = new QCheckBox(QStringLiteral("Afficher le numéro"));
    shownum_check->setObjectName(QStringLiteral("shownum_check"));
    describe(shownum_check, QStringLiteral("Afficher le numéro du sondage"),
             QStringLiteral("Afficher ou masquer le numéro du sondage."));
    checks->addWidget(bg_check);
    checks->addWidget(shownum_check);
    style_layout->addLayout(checks);
    layout->addWidget(style);
    layout->addStretch(1);
}

// Runs after build() has filled the combos, so that filling them is not reported as an edit. The
// keys used here must match those in shown_values() and update_display().
void ProbePropertiesPanel::connect_fields() {
    // The number is reported once editing is finished, while the duplicate check below follows
    // every change of the text, so the warning appears before the number is sent.
    emit_on_finished(number_edit, "number");
    connect(number_edit, &QLineEdit::textChanged, this, &ProbePropertiesPanel::show_duplicate_warning);
    connect(font_family_combo, &QComboBox::currentTextChanged, this, [this](const QString& family) {
        emit_property_change(QStringLiteral("font_family"), family.toStdString());
    });
    connect(box_size_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("box_size"), value); });
    connect(line_width_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("line_width"), value); });
    // The index signal is only the trigger; the text is read from the combo at that moment.
    connect(linestyle_combo, &QComboBox::currentIndexChanged, this, [this] {
        emit_property_change(QStringLiteral("line_style"), linestyle_combo->currentText().toStdString());
    });
    connect(arrowhead_combo, &QComboBox::currentIndexChanged, this, [this] {
        emit_property_change(QStringLiteral("arrowhead_style"), arrowhead_combo->currentText().toStdString());
    });
    connect(bg_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("has_box_background"), on); });
    connect(shownum_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("show_number"), on); });
    connect(color_button, &QPushButton::clicked, this, &ProbePropertiesPanel::choose_color);
}

// Fills the form from a selected record, with a default for each style field the record lacks.
// Blocking also silences the number's textChanged, so the duplicate check has to be called
// explicitly at the end.
void ProbePropertiesPanel::update_display(const Record& record) {
    {
        // The blockers last until the closing brace of this block. Without them, showing a record
        // would emit property changes for the values just loaded.
        const QSignalBlocker b1(number_edit), b2(font_family_combo), b3(box_size_spin), b4(line_width_spin),
            b5(linestyle_combo), b6(arrowhead_combo), b7(bg_check), b8(shownum_check);
        number_edit->setText(record_text(record, "number"));
        box_size_spin->setValue(record_int(record, "box_size", 25));
        line_width_spin->setValue(record_int(record, "line_width", 3));
        show_combo_text(font_family_combo, record_text(record, "font_family", QStringLiteral("Arial")));
        show_combo_text(linestyle_combo, record_text(record, "line_style", QStringLiteral("Plein")));
        show_combo_text(arrowhead_combo, record_text(record, "arrowhead_style", QStringLiteral("Plein")));
        bg_check->setChecked(record_bool(record, "has_box_background", true));
        shownum_check->setChecked(record_bool(record, "show_number", true));
    }
    // A record without a colour keeps the one shown last.
    set_current_color(record_text(record, "color_hex", current_color_), false);
    // Undoes the disabling done by update_display_for_tool().
    number_edit->setEnabled(true);
    // The field's presence is tested first, so that records of a kind without "probe_type" are not
    // asked for its text.
    const bool sampling_point =
        record.has_field("probe_type") && record.text("probe_type") == QLatin1String("prelevement");
    // Must be set before the duplicate check, which reads it. For other kinds it is empty, and
    // that turns the check off.
    shown_sampling_point_id_ = sampling_point ? record.id() : QString();
    show_duplicate_warning();
}

// Compares the typed number with those of all other sampling points. Spaces at the ends are
// ignored but case is not: " P12 " matches "P12", while "p12" does not. An empty number never
// counts as a duplicate, and without a tab, context or project manager the warning is simply
// hidden.
void ProbePropertiesPanel::show_duplicate_warning() {
    bool duplicate = false;
    const QString typed = number_edit->text().trimmed();
    if (!shown_sampling_point_id_.isEmpty() && !typed.isEmpty() && services_.annotator_tab &&
        services_.annotator_tab->context && services_.annotator_tab->context->project_manager) {
        for_each_annotation(
            services_.annotator_tab->context->project_manager->annotations, [&](const RecordPtr& other) {
                // Once a match is found, the short circuit skips the tests for the remaining
                // annotations. The model test comes before the field reads, and the id test keeps
                // the record from matching its own stored number.
                duplicate =
                    duplicate || (AnnotationModel::is(other) && other->id() != shown_sampling_point_id_ &&
                                  other->text("probe_type") == QLatin1String("prelevement") &&
                                  other->text("number").trimmed() == typed);
            });
    }
    duplicate_label->setVisible(duplicate);
}

// Shows the style for probes still to be drawn. No record stands behind the form, so the number is
// emptied and disabled.
void ProbePropertiesPanel::update_display_for_tool(const Json& style) {
    {
        const QSignalBlocker b1(number_edit), b2(font_family_combo), b3(box_size_spin), b4(line_width_spin),
            b5(linestyle_combo), b6(arrowhead_combo), b7(bg_check), b8(shownum_check);
        box_size_spin->setValue(json_int(style, "box_size", 25));
        line_width_spin->setValue(json_int(style, "line_width", 3));
        show_combo_text(font_family_combo, json_text(style, "font_family", QStringLiteral("Arial")));
        show_combo_text(linestyle_combo, json_text(style, "line_style", QStringLiteral("Plein")));
        show_combo_text(arrowhead_combo, json_text(style, "arrowhead_style", QStringLiteral("Plein")));
        bg_check->setChecked(json_bool(style, "has_box_background", true));
        shownum_check->setChecked(json_bool(style, "show_number", true));
        // Cleared while the signals are blocked, so no empty number is reported and the duplicate
        // check does not run.
        number_edit->clear();
    }
    // Forgetting the id keeps the previously selected sampling point from driving the check; the
    // label is hidden by hand because that check was not triggered.
    shown_sampling_point_id_.clear();
    duplicate_label->setVisible(false);
    // The colour in use comes before the default, so a style without "color_hex" does not change
    // it.
    const QString fallback = current_color_.isEmpty() ? QLatin1String(DEFAULT_PROBE_COLOR) : current_color_;
    set_current_color(json_text(style, "color_hex", fallback), false);
    number_edit->setEnabled(false);
}

// Collects the style fields only. The number is left out because it belongs to a single probe and
// not to a style.
Json ProbePropertiesPanel::shown_values() const {
    Json values = Json::object();
    values["box_size"] = box_size_spin->value();
    values["line_width"] = line_width_spin->value();
    values["font_family"] = font_family_combo->currentText().toStdString();
    values["line_style"] = linestyle_combo->currentText().toStdString();
    values["arrowhead_style"] = arrowhead_combo->currentText().toStdString();
    values["has_box_background"] = bg_check->isChecked();
    values["show_number"] = shownum_check->isChecked();
    values["color_hex"] = current_color_.toStdString();
    return values;
}

// Without a record the full style is returned, as the tool needs it. With one, only differing keys
// remain: a record with box size 25 and line width 3, shown as 40 and 3, yields "box_size" 40 if
// the rest agrees.
Json ProbePropertiesPanel::get_changes(const Record* record) {
    Json values = shown_values();
    if (!record) {
        return values;
    }
    values["number"] = number_edit->text().toStdString();
    Json changes = Json::object();
    for (const auto& [key, value] : values.items()) {
        // A key the record lacks counts as changed, so a default that is merely shown for it is
        // included in the result.
        if (!record->has_field(key) || record->get(key) != value) {
            changes[key] = value;
        }
    }
    return changes;
}

// The single place where the colour member is written after construction, which keeps it in step
// with the preview. The caller chooses whether the change is an edit: loading passes false, the
// colour dialog passes true.
void ProbePropertiesPanel::set_current_color(const QString& color, bool emit) {
    // Showing a colour records nothing: the tab records what the user changes into the style of
    // the kind being edited, and a style shown must never be written back over the stored one.
    current_color_ = color;
    color_preview->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 4px;")
            .arg(color, theme_border_color(services_.settings)));
    // Emitted last, so that a receiver reading the panel already finds the new colour.
    if (emit) {
        emit_property_change(QStringLiteral("color_hex"), color.toStdString());
    }
}

void ProbePropertiesPanel::choose_color() {
    // The dialog starts from the colour shown now, and an invalid result means that nothing was
    // chosen, so colour and record stay as they are.
    const QColor chosen = user_dialogs().get_color(QColor(current_color_), services_.dialog_parent,
                                                   QStringLiteral("Choisir une couleur pour le sondage"));
    if (!chosen.isValid()) {
        return;
    }
    set_current_color(color_text(chosen), true);
}

void ProbePropertiesPanel::update_font_list(const QStringList& families) {
    refill_font_combo(font_family_combo, families);
}

void ProbePropertiesPanel::focus_first_field() {
    // A disabled field cannot take the focus, and the number is disabled while a tool style is
    // shown; the font combo is then the first usable field. The Tab reason makes the line edit
    // select its text, so typing replaces the old number.
    if (number_edit->isEnabled()) {
        number_edit->setFocus(Qt::TabFocusReason);
    } else {
        font_family_combo->setFocus(Qt::TabFocusReason);
    }
}

} // namespace relevio
