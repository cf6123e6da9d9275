/*
 * Titles the scale slider with the number of objects selected and resets the slider each time that
 * count is shown.
 */
#include "panels/multi_select_panel.h"

#include <QLabel>

namespace relevio {

MultiSelectPanel::MultiSelectPanel(QWidget* parent)
    : ScaleSliderPanel(QString(), QStringLiteral("Mise à l'échelle"), QString(),
                       QStringLiteral("Recaler simultanément la sélection (100 % = taille actuelle)."),
                       QStringLiteral("Mise à l'échelle de la sélection"), "annotator_multi_panel", parent) {}

void MultiSelectPanel::update_display(const Record& record) {
    // A record for which has_children() is false counts as one object.
    update_display(record.has_children() ? static_cast<int>(record.children().size()) : 1);
}

void MultiSelectPanel::update_display(int count) {
    title_label->setText(QStringLiteral("%1 objets sélectionnés").arg(count));
    reset_slider();
}

} // namespace relevio
