/*
 * Lets the user edit a text annotation, or the style of the next one when no text is selected.
 * Values come in through update_display or update_display_for_tool, which both end in show_values,
 * where signals are blocked so that loading is not taken for editing. User edits leave one
 * property at a time through emit_property_change, and get_changes gives the same fields as one
 * object. Colours are only shown and asked for here: a click on a colour button emits a request
 * that carries no colour. The modified flag of the content's document marks typed text that has
 * not yet been sent.
 */
#include "panels/text_properties_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

namespace relevio {

// Moving on with Tab or a click elsewhere in the window reaches the signal; the two reasons tested
// below end the method before it.
void FocusReportingTextEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    // Another application's window or a menu taking the focus is no end of editing; a window being
    // closed deactivates too, and must not send an edit into a half-destroyed window.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
        return;
    }
    Q_EMIT focus_lost();
}

namespace {
// Returns the same pointer with its own type, so a widget can be created, described and stored in
// its member in one expression.
template <typename W>
W* described(W* widget, const char* name, const QString& accessible, const QString& tooltip) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    widget->setToolTip(tooltip);
    return widget;
}

const QString kColorText = QStringLiteral("Couleur…");
const QString kCompactColorText = QStringLiteral("Couleur");
} // namespace

// The order matters: connect_fields dereferences the widgets that build creates. Connecting after
// building also keeps the first filling of the fields silent.
TextPropertiesPanel::TextPropertiesPanel(const PanelServices& services, QWidget* parent)
    : PropertyPanel(parent), services_(services) {
    build();
    connect_fields();
    apply_tab_order("annotator_text_panel");
}

// Nothing is connected yet while this runs, so the changes it causes go unannounced: adding the
// families gives the font box a current text, and the range moves the size from 0 to 8.
void TextPropertiesPanel::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(make_panel_label(QStringLiteral("Propriétés du Texte"), "panelTitle"));

    layout->addWidget(make_panel_label(QStringLiteral("Contenu :"), "panelFieldLabel"));
    content_edit = described(new FocusReportingTextEdit, "content_edit", QStringLiteral("Contenu du texte"),
                             QStringLiteral("Texte affiché dans l'annotation."));
    content_edit->setFixedHeight(80);
    layout->addWidget(content_edit);

    QFrame* font_section = make_section(this);
    auto* font_layout = new QVBoxLayout(font_section);
    QGridLayout* grid = make_field_grid();
    font_family_combo = described(new QComboBox, "font_family_combo", QStringLiteral("Police du texte"),
                                  QStringLiteral("Police utilisée pour ce texte."));
    font_family_combo->setMinimumWidth(0);
    font_family_combo->addItems(installed_font_families());
    add_field_below_label(grid, QStringLiteral("Police"), font_family_combo);
    font_size_spin = described(new QSpinBox, "font_size_spin", QStringLiteral("Taille du texte"),
                               QStringLiteral("Taille de la police en pixels."));
    font_size_spin->setRange(8, 200);
    font_size_spin->setSuffix(QStringLiteral(" px"));
    add_field_below_label(grid, QStringLiteral("Taille"), font_size_spin);
    font_layout->addLayout(grid);
    bold_check = described(new QCheckBox(QStringLiteral("Gras")), "bold_check",
                           QStringLiteral("Activer le texte en gras"),
                           QStringLiteral("Appliquer un style gras au texte."));
    italic_check = described(new QCheckBox(QStringLiteral("Italique")), "italic_check",
                             QStringLiteral("Activer le texte en italique"),
                             QStringLiteral("Appliquer un style italique au texte."));
    auto* styles = new QHBoxLayout;
    styles->addWidget(bold_check);
    styles->addWidget(italic_check);
    styles->addStretch(1);
    font_layout->addLayout(styles);
    layout->addWidget(font_section);

    QFrame* colours = make_section(this);
    auto* colour_layout = new QVBoxLayout(colours);
    colour_layout->addWidget(
        make_panel_label(QStringLiteral("Couleur du texte").toUpper(), "panelFieldLabel"));
    color_button =
        described(new QPushButton(kColorText), "color_button", QStringLiteral("Choisir la couleur du texte"),
                  QStringLiteral("Choisir la couleur du texte."));
    colour_layout->addWidget(color_button);
    // The two button and check box parameters are references to the member pointers, so each call
    // fills in the members themselves. Both calls must come before connect_fields and before the
    // swatches are coloured at the end of build.
    auto add_switch_row = [&](const QString& title, QCheckBox*& check, const char* check_name,
                              const QString& check_accessible, const QString& check_tip, QPushButton*& swatch,
                              const char* swatch_name, const QString& swatch_accessible,
                              const QString& swatch_tip, const QString& swatch_description) {
        colour_layout->addWidget(make_panel_label(title.toUpper(), "panelFieldLabel"));
        auto* row = new QHBoxLayout;
        check = described(new QCheckBox(QStringLiteral("Activer")), check_name, check_accessible, check_tip);
        swatch = described(new QPushButton, swatch_name, swatch_accessible, swatch_tip);
        swatch->setFixedSize(26, 22);
        // The swatch has no caption, so its colour is all a sighted user gets; this description
        // tells a screen reader what the button is for.
        swatch->setAccessibleDescription(swatch_description);
        row->addWidget(check);
        row->addWidget(swatch);
        row->addStretch(1);
        colour_layout->addLayout(row);
    };
    add_switch_row(QStringLiteral("Fond"), bg_check, "bg_check", QStringLiteral("Activer un fond coloré"),
                   QStringLiteral("Activer un fond coloré derrière le texte."), bgcolor_button,
                   "bgcolor_button", QStringLiteral("Choisir la couleur de fond"),
                   QStringLiteral("Choisir la couleur de fond."),
                   QStringLiteral("Bouton sans texte affichant la couleur de fond sélectionnée."));
    add_switch_row(QStringLiteral("Bordure"), border_check, "border_check",
                   QStringLiteral("Activer une bordure colorée"),
                   QStringLiteral("Activer la bordure autour du texte."), bordercolor_button,
                   "bordercolor_button", QStringLiteral("Choisir la couleur de bordure"),
                   QStringLiteral("Choisir la couleur de la bordure."),
                   QStringLiteral("Bouton sans texte affichant la couleur de bordure sélectionnée."));
    layout->addWidget(colours);
    layout->addStretch(1);
    // These starting colours equal the fallbacks used by update_display and
    // update_display_for_tool, so the swatches look the same before a first load as after loading
    // a record that has no colours.
    show_swatch(bgcolor_button, QStringLiteral("#FFFFFF"));
    show_swatch(bordercolor_button, QStringLiteral("#000000"));
}

void TextPropertiesPanel::connect_fields() {
    // The content goes out when the editor is left, not at each keystroke. The flag is cleared
    // before the emission, so a commit_pending_edit called by a listener finds nothing left to
    // send.
    connect(content_edit, &FocusReportingTextEdit::focus_lost, this, [this] {
        content_edit->document()->setModified(false);
        emit_property_change(QStringLiteral("text"), content_edit->toPlainText().toStdString());
    });
    connect(font_family_combo, &QComboBox::currentTextChanged, this, [this](const QString& family) {
        emit_property_change(QStringLiteral("font_family"), family.toStdString());
    });
    // Unlike the content, the size is sent at each valid value while it is typed: entering 120
    // passes through 12, which lies in the range and is sent too.
    connect(font_size_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("font_size"), value); });
    connect(bold_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("is_bold"), on); });
    connect(italic_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("is_italic"), on); });
    connect(bg_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("has_background"), on); });
    connect(border_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("has_border"), on); });
    // The three colour buttons change nothing in the panel. The chosen colour shows on a swatch
    // only when show_values is called again with it; the text colour has no swatch and is not
    // among the values loaded.
    connect(color_button, &QPushButton::clicked, this, &TextPropertiesPanel::color_requested);
    connect(bgcolor_button, &QPushButton::clicked, this,
            [this] { Q_EMIT extra_color_requested(QStringLiteral("background")); });
    connect(bordercolor_button, &QPushButton::clicked, this,
            [this] { Q_EMIT extra_color_requested(QStringLiteral("border")); });
}

// The theme's border colour is read at each call, so a change of theme reaches a swatch the next
// time its colour is shown. The border keeps a swatch visible when its colour matches the panel
// behind it.
void TextPropertiesPanel::show_swatch(QPushButton* swatch, const QString& color) {
    swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                              .arg(color, theme_border_color(services_.settings)));
}

// Single entry point for loading values. The blocker on the panel silences its own signals, and
// those on the fields keep the handlers of connect_fields from running; without them, showing a
// text would send its values back as edits. Each blocker restores the former state when the method
// returns. The colour buttons need none, as a new style sheet does not emit clicked.
void TextPropertiesPanel::show_values(const QString& text, const QString& family, int size, bool bold,
                                      bool italic, bool background, const QString& background_color,
                                      bool border, const QString& border_color) {
    const QSignalBlocker blocker(this);
    const QSignalBlocker b1(content_edit), b2(font_family_combo), b3(font_size_spin), b4(bold_check),
        b5(italic_check), b6(bg_check), b7(border_check);
    content_edit->setPlainText(text);
    // Loaded text counts as confirmed, so commit_pending_edit acts only on what is typed after
    // this point.
    content_edit->document()->setModified(false);
    show_combo_text(font_family_combo, family);
    // The spin box clamps to 8 to 200, so a size of 300 is shown as 200.
    font_size_spin->setValue(size);
    bold_check->setChecked(bold);
    italic_check->setChecked(italic);
    bg_check->setChecked(background);
    border_check->setChecked(border);
    show_swatch(bgcolor_button, background_color);
    show_swatch(bordercolor_button, border_color);
}

// Fields that the record lacks take the fallbacks given here, such as Arial at 32 px with no
// background or border. They match those of update_display_for_tool, and a change to one set
// should be made in both.
void TextPropertiesPanel::update_display(const Record& record) {
    show_values(record_text(record, "text"), record_text(record, "font_family", QStringLiteral("Arial")),
                record_int(record, "font_size", 32), record_bool(record, "is_bold", false),
                record_bool(record, "is_italic", false), record_bool(record, "has_background", false),
                record_text(record, "background_color", QStringLiteral("#FFFFFF")),
                record_bool(record, "has_border", false),
                record_text(record, "border_color", QStringLiteral("#000000")));
    // Needed because update_display_for_tool leaves the editor disabled, and the same panel serves
    // both cases.
    content_edit->setEnabled(true);
}

// A style describes a text that does not exist yet, so the content is emptied and disabled while
// the other fields stay editable.
void TextPropertiesPanel::update_display_for_tool(const Json& style) {
    show_values(QString(), json_text(style, "font_family", QStringLiteral("Arial")),
                json_int(style, "font_size", 32), json_bool(style, "is_bold", false),
                json_bool(style, "is_italic", false), json_bool(style, "has_background", false),
                json_text(style, "background_color", QStringLiteral("#FFFFFF")),
                json_bool(style, "has_border", false),
                json_text(style, "border_color", QStringLiteral("#000000")));
    content_edit->setEnabled(false);
}

// Collects seven fields, then keeps those that the record lacks or holds with another value. With
// a record at font_size 32 and the field at 40, all else equal, the result is {"font_size": 40}.
// The colours are not included, as the panel does not keep them.
Json TextPropertiesPanel::get_changes(const Record* record) {
    Json values = Json::object();
    values["text"] = content_edit->toPlainText().toStdString();
    values["font_family"] = font_family_combo->currentText().toStdString();
    values["font_size"] = font_size_spin->value();
    values["is_bold"] = bold_check->isChecked();
    values["is_italic"] = italic_check->isChecked();
    values["has_background"] = bg_check->isChecked();
    values["has_border"] = border_check->isChecked();
    // Without a record there is no baseline, so the full set is returned and not an empty object.
    if (!record) {
        return values;
    }
    Json changes = Json::object();
    for (const auto& [key, value] : values.items()) {
        if (!record->has_field(key) || record->get(key) != value) {
            changes[key] = value;
        }
    }
    return changes;
}

void TextPropertiesPanel::update_font_list(const QStringList& families) {
    refill_font_combo(font_family_combo, families);
}

// Only the caption of the text colour button changes: the compact one drops the ellipsis.
void TextPropertiesPanel::set_compact_mode(bool compact) {
    color_button->setText(compact ? kCompactColorText : kColorText);
}

void TextPropertiesPanel::commit_pending_edit() {
    // The content is confirmed by leaving it (Return makes a new line); typed text not yet
    // confirmed is confirmed here, once.
    if (content_edit->hasFocus() && content_edit->document()->isModified()) {
        // Cleared before the emission, so a second call made while listeners run does not send the
        // same text again.
        content_edit->document()->setModified(false);
        emit_property_change(QStringLiteral("text"), content_edit->toPlainText().toStdString());
        return;
    }
    // Reached when the content has no focus or no unsent typing; the other fields are left to the
    // base class.
    PropertyPanel::commit_pending_edit();
}

// The content is disabled while a tool style is shown, and a disabled widget cannot take the
// focus, so the font box is used then.
void TextPropertiesPanel::focus_first_field() {
    if (content_edit->isEnabled()) {
        content_edit->setFocus(Qt::TabFocusReason);
    } else {
        font_family_combo->setFocus(Qt::TabFocusReason);
    }
}

} // namespace relevio
