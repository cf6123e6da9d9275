/*
 * Builds the form for a wall: a thickness field from 1 to 200 and a colour button, each on a
 * labelled row. show_record fills both from a record, and get_changes reports the thickness alone.
 * The widgets are created once, in the constructor, before they are connected.
 */
#include "panels/wall_properties_panel.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPushButton>

namespace relevio {

WallPropertiesPanel::WallPropertiesPanel(QWidget* parent)
    : BaseToolPanel(QStringLiteral("Propriétés du Mur"), parent) {
    QGridLayout* grid = add_form_section().second;
    thickness_spin =
        make_length_spin("thickness_spin", 1.0, 200.0, QStringLiteral("Épaisseur du mur en centimètres."),
                         QStringLiteral("Épaisseur du mur"));
    add_field_row(grid, QStringLiteral("Épaisseur :"), thickness_spin);
    color_button = make_color_button(QStringLiteral("Choisir..."),
                                     QStringLiteral("Choisir la couleur d'affichage du mur."),
                                     QStringLiteral("Choisir la couleur du mur"));
    add_field_row(grid, QStringLiteral("Couleur :"), color_button);
    add_stretch();
    emit_on_change(thickness_spin, "thickness");
    apply_tab_order("plan_wall_panel");
}

void WallPropertiesPanel::show_record(const Record& record) {
    // Passing the current value as the fallback keeps the field unchanged when the record gives no
    // thickness.
    thickness_spin->setValue(record_real(record, "thickness", thickness_spin->value()));
    show_color(color_button, record_text(record, "color_hex"));
}

// An empty object means either that no record was given or that the thickness does not differ from
// it.
Json WallPropertiesPanel::get_changes(const Record* record) {
    Json changes = Json::object();
    if (record && differs_from_record(thickness_spin->value(), *record, "thickness")) {
        changes["thickness"] = thickness_spin->value();
    }
    return changes;
}

void WallPropertiesPanel::focus_first_field() {
    focus_field(thickness_spin);
}

} // namespace relevio
