#pragma once

#include "annotator/dialogs/probe_selection_dialog.h"

namespace relevio {

// Chooses the sampling points a new visual or destructive probe is linked to: of the probes given,
// only the sampling points are offered.
class SVSDRelationDialog : public ProbeSelectionDialog {
    Q_OBJECT
public:
    SVSDRelationDialog(const RecordList& probe_models, QWidget* parent = nullptr);
};

} // namespace relevio
