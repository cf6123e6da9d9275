/*
 * Builds the size and colour form for furniture and reports which sizes the user changed. Values
 * flow from the record into the fields through show_record() and back out through get_changes(),
 * while current_size() reads the fields alone and so works without any record.
 */
#include "panels/furniture_properties_panel.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QPushButton>

namespace relevio {

FurniturePropertiesPanel::FurniturePropertiesPanel(QWidget* parent)
    : BaseToolPanel(QStringLiteral("Propriétés du Mobilier"), parent) {
    QGridLayout* grid = add_form_section().second;
    width_spin =
        make_length_spin("width_spin", 10.0, 1000.0, QStringLiteral("Largeur du mobilier en centimètres."),
                         QStringLiteral("Largeur du mobilier"));
    add_field_row(grid, QStringLiteral("Largeur :"), width_spin);
    height_spin =
        make_length_spin("height_spin", 10.0, 1000.0, QStringLiteral("Hauteur du mobilier en centimètres."),
                         QStringLiteral("Hauteur du mobilier"));
    add_field_row(grid, QStringLiteral("Hauteur :"), height_spin);
    color_button =
        make_color_button(QStringLiteral("Choisir..."), QStringLiteral("Choisir la couleur du mobilier."),
                          QStringLiteral("Choisir la couleur du mobilier"));
    add_field_row(grid, QStringLiteral("Couleur :"), color_button);
    add_stretch();
    // The keys given here are the same ones that show_record() reads and get_changes() writes; the
    // three must stay in step.
    emit_on_change(width_spin, "width");
    emit_on_change(height_spin, "height");
    apply_tab_order("plan_furniture_panel");
}

void FurniturePropertiesPanel::show_record(const Record& record) {
    // Each size falls back to what its field already shows, so a record lacking one of them does
    // not reset that field.
    width_spin->setValue(record_real(record, "width", width_spin->value()));
    height_spin->setValue(record_real(record, "height", height_spin->value()));
    show_color(color_button, record_text(record, "color_hex"));
}

QSizeF FurniturePropertiesPanel::current_size() const {
    return {width_spin->value(), height_spin->value()};
}

// Only sizes that differ from the record are returned. With a record of 60 by 40 and fields at 80
// and 40, the result holds "width" 80 alone. Without a record it is an empty object, and colour is
// never included.
Json FurniturePropertiesPanel::get_changes(const Record* record) {
    Json changes = Json::object();
    if (!record) {
        return changes;
    }
    if (differs_from_record(width_spin->value(), *record, "width")) {
        changes["width"] = width_spin->value();
    }
    if (differs_from_record(height_spin->value(), *record, "height")) {
        changes["height"] = height_spin->value();
    }
    return changes;
}

void FurniturePropertiesPanel::focus_first_field() {
    focus_field(width_spin);
}

} // namespace relevio
