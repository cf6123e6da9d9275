/*
 * Builds the form for a staircase: a width field from 20 to 1000 and a colour button. show_record
 * fills both from a record, while get_changes compares only the width with it. The constructor
 * must create the widgets before the other methods run, since they use them unchecked.
 */
#include "panels/stairs_properties_panel.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace relevio {

StairsPropertiesPanel::StairsPropertiesPanel(QWidget* parent)
    : BaseToolPanel(QStringLiteral("Propriétés de l'Escalier"), parent) {
    QGridLayout* grid = add_form_section().second;
    width_spin = make_length_spin("width_spin", 20.0, 1000.0,
                                  QStringLiteral("Largeur totale de l'escalier en centimètres."),
                                  QStringLiteral("Largeur de l'escalier"));
    add_field_row(grid, QStringLiteral("Largeur :"), width_spin);
    color_button =
        make_color_button(QStringLiteral("Couleur..."), QStringLiteral("Choisir la couleur de l'escalier."),
                          QStringLiteral("Choisir la couleur de l'escalier"));
    content_layout->addWidget(color_button);
    add_stretch();
    emit_on_change(width_spin, "width");
    apply_tab_order("plan_stairs_panel");
}

void StairsPropertiesPanel::show_record(const Record& record) {
    // The field's present value is the fallback, so a record giving no width leaves the field as
    // it stands.
    width_spin->setValue(record_real(record, "width", width_spin->value()));
    show_color(color_button, record_text(record, "color_hex"));
}

// With a null record there is nothing to compare, so the result is an empty object.
Json StairsPropertiesPanel::get_changes(const Record* record) {
    Json changes = Json::object();
    if (record && differs_from_record(width_spin->value(), *record, "width")) {
        changes["width"] = width_spin->value();
    }
    return changes;
}

void StairsPropertiesPanel::focus_first_field() {
    focus_field(width_spin);
}

} // namespace relevio
