/*
 * Supplies the ZPSO texts to the shared probe dialog and passes on the given probes unfiltered, so
 * the caller decides which are offered.
 */
#include "annotator/dialogs/zpso_dialog.h"

namespace relevio {

ZPSODialog::ZPSODialog(const RecordList& probe_models, QWidget* parent)
    : ProbeSelectionDialog({QStringLiteral("Créer une Zone à Similitude d'Ouvrage (ZPSO)"),
                            QStringLiteral("Sélection ZPSO"),
                            QStringLiteral("Sélectionnez les sondages à inclure dans la ZPSO :")},
                           probe_models, parent) {}

} // namespace relevio
