#pragma once

#include "annotator/dialogs/probe_selection_dialog.h"

namespace relevio {

// Chooses the probes (of all three types) that a new ZPSO box is linked to.
class ZPSODialog : public ProbeSelectionDialog {
    Q_OBJECT
public:
    ZPSODialog(const RecordList& probe_models, QWidget* parent = nullptr);
};

} // namespace relevio
