/*
 * Lets the user rename a room and see its fill colour. The constructor lays out the fields,
 * show_record fills them from a record, and get_changes compares the name field with the record
 * again. The colour is displayed here but is not part of get_changes.
 */
#include "panels/room_properties_panel.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace relevio {

RoomPropertiesPanel::RoomPropertiesPanel(QWidget* parent)
    : BaseToolPanel(QStringLiteral("Propriétés de la Pièce"), parent) {
    QGridLayout* grid = add_form_section().second;
    name_edit = new QLineEdit(this);
    name_edit->setObjectName(QStringLiteral("name_edit"));
    name_edit->setToolTip(QStringLiteral("Nom affiché pour la pièce."));
    name_edit->setAccessibleName(QStringLiteral("Nom de la pièce"));
    add_field_row(grid, QStringLiteral("Nom :"), name_edit);
    color_button = make_color_button(QStringLiteral("Couleur..."),
                                     QStringLiteral("Choisir la couleur de remplissage de la pièce."),
                                     QStringLiteral("Choisir la couleur de la pièce"));
    content_layout->addWidget(color_button);
    add_stretch();
    emit_on_finished(name_edit, "name");
    apply_tab_order("plan_room_panel");
}

void RoomPropertiesPanel::show_record(const Record& record) {
    name_edit->setText(record_text(record, "name"));
    show_color(color_button, record_text(record, "color_hex"));
}

// A null record gives an empty object. A missing name reads as empty text, so an empty field then
// counts as unchanged.
Json RoomPropertiesPanel::get_changes(const Record* record) {
    Json changes = Json::object();
    if (record && name_edit->text() != record_text(*record, "name")) {
        changes["name"] = name_edit->text().toStdString();
    }
    return changes;
}

void RoomPropertiesPanel::focus_first_field() {
    // With the name field disabled, focus goes to the colour button; the cast gives both branches
    // a common type.
    focus_field(name_edit->isEnabled() ? static_cast<QWidget*>(name_edit) : color_button);
}

} // namespace relevio
