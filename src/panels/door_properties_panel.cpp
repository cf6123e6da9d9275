/*
 * Builds the property form for a door or a window and turns the user's edits into changes of the
 * record. The constructor creates the fields and wires their signals, show_record() copies a
 * record into them, and get_changes() compares them with a record and returns the keys that
 * differ. The record's kind and its stored door style decide which fields are visible, and
 * focus_first_field() relies on that visibility.
 */
#include "panels/door_properties_panel.h"

#include "core/records/plan_models.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace relevio {

namespace {

// The button has no parent here; adding it to a layout installed on a widget gives it one. The
// object name goes through QLatin1String, so it must stay plain ASCII or Latin-1.
QPushButton* make_action_button(const QString& text, const char* object_name, const QString& tooltip,
                                const QString& accessible_name) {
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(object_name));
    button->setToolTip(tooltip);
    button->setAccessibleName(accessible_name);
    // The caption may be cut in the narrowest dock rather than widen every panel of the stack.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    return button;
}

} // namespace

// The row order matters: show_record() falls back to row 0, so the first entry is what a door with
// an unlisted style shows.
const std::array<DoorPropertiesPanel::StyleEntry, 3>& DoorPropertiesPanel::style_entries() {
    static const std::array<StyleEntry, 3> entries = {{
        {"Classique", "classic"},
        {"À Galandage", "pocket"},
        {"Garage", "garage"},
    }};
    return entries;
}

DoorPropertiesPanel::DoorPropertiesPanel(QWidget* parent)
    : BaseToolPanel(QStringLiteral("Propriétés de l'Ouverture"), parent) {
    QGridLayout* grid = add_form_section().second;
    style_combo = new QComboBox(this);
    style_combo->setObjectName(QStringLiteral("style_combo"));
    for (const StyleEntry& entry : style_entries()) {
        // The caption holds a non-ASCII letter and is read as UTF-8. The style key travels as item
        // data, so captions can be reworded without changing what is stored.
        style_combo->addItem(QString::fromUtf8(entry.label), QLatin1String(entry.style));
    }
    style_combo->setToolTip(QStringLiteral("Choisir le style de porte."));
    style_combo->setAccessibleName(QStringLiteral("Style de porte"));
    style_label = add_field_row(grid, QStringLiteral("Style :"), style_combo);
    width_spin =
        make_length_spin("width_spin", 20.0, 1000.0, QStringLiteral("Largeur de l'ouverture en centimètres."),
                         QStringLiteral("Largeur de l'ouverture"));
    add_field_row(grid, QStringLiteral("Largeur :"), width_spin);
    color_button =
        make_color_button(QStringLiteral("Couleur..."), QStringLiteral("Choisir la couleur de l'ouverture."),
                          QStringLiteral("Choisir la couleur de l'ouverture"));
    add_field_row(grid, QStringLiteral("Couleur :"), color_button);

    QHBoxLayout* actions = add_actions_row();
    h_mirror_button = make_action_button(QStringLiteral("Miroir Horizontal (Charnière)"), "h_mirror_button",
                                         QStringLiteral("Inverser la position de la charnière de la porte."),
                                         QStringLiteral("Inverser la charnière de la porte"));
    v_mirror_button = make_action_button(QStringLiteral("Miroir Vertical (Ouverture)"), "v_mirror_button",
                                         QStringLiteral("Inverser le sens d'ouverture de la porte."),
                                         QStringLiteral("Inverser le sens d'ouverture"));
    // Side by side, the two long captions would widen the whole dock past its narrowest width.
    actions->setDirection(QBoxLayout::TopToBottom);
    actions->addWidget(h_mirror_button);
    actions->addWidget(v_mirror_button);
    add_stretch();

    // Connected after the rows are in: the first addItem() on an empty combo moves its index from
    // -1 to 0, which would otherwise be reported as an edit.
    connect(style_combo, &QComboBox::currentIndexChanged, this,
            [this] { _emit_property_change(QStringLiteral("door_style"), selected_style().toStdString()); });
    emit_on_change(width_spin, "width");
    apply_tab_order("plan_door_panel");
}

QString DoorPropertiesPanel::selected_style() const {
    return style_combo->currentData().toString();
}

void DoorPropertiesPanel::show_record(const Record& record) {
    const bool door = DoorModel::is(record);
    set_title(door                      ? QStringLiteral("Propriétés de la Porte")
              : WindowModel::is(record) ? QStringLiteral("Propriétés de la Fenêtre")
                                        : QStringLiteral("Propriétés de l'Ouverture"));
    const QString style = record_text(record, "door_style");
    if (door) {
        // findData() gives -1 for a style that is not listed. "garage" gives row 2, while an empty
        // or unknown text ends on row 0.
        const int index = style_combo->findData(style);
        style_combo->setCurrentIndex(index >= 0 ? index : 0);
    }
    style_label->setVisible(door);
    style_combo->setVisible(door);
    // The record's stored text decides here, not the combo, so a door shown on row 0 only by
    // fallback gets no mirror buttons.
    const bool mirrors = door && style == QLatin1String("classic");
    h_mirror_button->setVisible(mirrors);
    v_mirror_button->setVisible(mirrors);
    // The present value is the fallback, so a record without a readable width leaves the field as
    // it was.
    width_spin->setValue(record_real(record, "width", width_spin->value()));
    show_color(color_button, record_text(record, "color_hex"));
}

// Without a record the result is an empty object, not the shown values. A window never reports
// "door_style", since its hidden combo still holds some row. Colour is not part of the result.
Json DoorPropertiesPanel::get_changes(const Record* record) {
    Json changes = Json::object();
    if (!record) {
        return changes;
    }
    if (DoorModel::is(*record) && selected_style() != record_text(*record, "door_style")) {
        changes["door_style"] = selected_style().toStdString();
    }
    if (differs_from_record(width_spin->value(), *record, "width")) {
        changes["width"] = width_spin->value();
    }
    return changes;
}

void DoorPropertiesPanel::focus_first_field() {
    // isHidden() tells whether the combo itself was hidden by show_record(). isVisible() would
    // also be false while the whole panel is not on screen, and a door would then lose its first
    // field.
    focus_field(style_combo->isHidden() ? static_cast<QWidget*>(width_spin) : style_combo);
}

} // namespace relevio
