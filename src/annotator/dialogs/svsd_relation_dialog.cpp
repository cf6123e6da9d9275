/*
 * Fills the shared probe dialog with sampling points only, filtered before the base class builds
 * its check boxes.
 */
#include "annotator/dialogs/svsd_relation_dialog.h"

namespace relevio {

namespace {
RecordList sampling_points(const RecordList& probes) {
    RecordList points;
    for (const RecordPtr& probe : probes) {
        if (probe->text("probe_type") == QLatin1String("prelevement")) {
            points.push_back(probe);
        }
    }
    return points;
}
} // namespace

// The empty second text leaves out the bold heading; the filtered list keeps the order of the
// given probes.
SVSDRelationDialog::SVSDRelationDialog(const RecordList& probe_models, QWidget* parent)
    : ProbeSelectionDialog({QStringLiteral("Lier à des Prélèvements"), QString(),
                            QStringLiteral("Sélectionnez les prélèvements liés :")},
                           sampling_points(probe_models), parent) {}

} // namespace relevio
