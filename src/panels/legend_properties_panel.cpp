/*
 * Supplies the legend wording to the shared scale slider and resets the slider for each record
 * shown; the record's fields are not read, since scaling starts from the present size.
 */
#include "panels/legend_properties_panel.h"

namespace relevio {

LegendPropertiesPanel::LegendPropertiesPanel(QWidget* parent)
    : ScaleSliderPanel(QStringLiteral("Propriétés de la Légende"), QStringLiteral("Échelle"),
                       QStringLiteral("Zoom :"),
                       QStringLiteral("Ajuster l’échelle de la légende (100 % = taille actuelle)."),
                       QStringLiteral("Zoom de la légende"), "annotator_legend_panel", parent) {}

void LegendPropertiesPanel::update_display(const Record& record) {
    (void)record;
    reset_slider();
}

} // namespace relevio
