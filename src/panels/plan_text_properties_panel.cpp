/*
 * Builds the form for a plan text and links its fields to the record keys "text" and "font_size".
 * show_record() fills the fields, finished edits go out one by one, and get_changes() compares the
 * fields with a record on request. The colour is shown on its button but takes no part in
 * get_changes().
 */
#include "panels/plan_text_properties_panel.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace relevio {

PlanTextPropertiesPanel::PlanTextPropertiesPanel(QWidget* parent)
    : BaseToolPanel(QStringLiteral("Propriétés du Texte"), parent) {
    QGridLayout* grid = add_form_section().second;
    content_edit = new QLineEdit(this);
    content_edit->setObjectName(QStringLiteral("content_edit"));
    content_edit->setToolTip(QStringLiteral("Texte affiché sur le plan."));
    content_edit->setAccessibleName(QStringLiteral("Contenu du texte de plan"));
    add_field_row(grid, QStringLiteral("Contenu :"), content_edit);
    size_spin = new QSpinBox(this);
    size_spin->setObjectName(QStringLiteral("size_spin"));
    size_spin->setRange(6, 100);
    size_spin->setSuffix(QStringLiteral(" pt"));
    size_spin->setToolTip(QStringLiteral("Taille de la police en points."));
    size_spin->setAccessibleName(QStringLiteral("Taille du texte de plan"));
    // Without this, typing 72 would report 7 first, which lies in the range, and then 72.
    size_spin->setKeyboardTracking(false);
    add_field_row(grid, QStringLiteral("Taille :"), size_spin);
    color_button =
        make_color_button(QStringLiteral("Couleur..."), QStringLiteral("Choisir la couleur du texte."),
                          QStringLiteral("Choisir la couleur du texte de plan"));
    content_layout->addWidget(color_button);
    add_stretch();
    emit_on_finished(content_edit, "text");
    connect(size_spin, &QSpinBox::valueChanged, this,
            [this](int value) { _emit_property_change(QStringLiteral("font_size"), value); });
    apply_tab_order("plan_text_panel");
}

void PlanTextPropertiesPanel::show_record(const Record& record) {
    content_edit->setText(record_text(record, "text"));
    // A record without a size leaves the box as it is. get_changes() uses the same fallback, so a
    // missing size does not count as a change.
    size_spin->setValue(record_int(record, "font_size", size_spin->value()));
    show_color(color_button, record_text(record, "color_hex"));
}

Json PlanTextPropertiesPanel::get_changes(const Record* record) {
    Json changes = Json::object();
    // With no record to compare against, nothing is reported.
    if (!record) {
        return changes;
    }
    if (content_edit->text() != record_text(*record, "text")) {
        changes["text"] = content_edit->text().toStdString();
    }
    if (size_spin->value() != record_int(*record, "font_size", size_spin->value())) {
        changes["font_size"] = size_spin->value();
    }
    return changes;
}

void PlanTextPropertiesPanel::focus_first_field() {
    // The two fields have no common pointer type that the conditional could deduce, hence the
    // cast. A disabled text field could not take the focus.
    focus_field(content_edit->isEnabled() ? static_cast<QWidget*>(content_edit) : size_spin);
}

} // namespace relevio
