#pragma once

#include "core/records/record.h"

#include <QDialog>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QVBoxLayout;

namespace relevio {

// A dialog listing probe records as check boxes labelled with their numbers, with "OK" and
// "Annuler". The ZPSO and probe-link dialogs differ only in their texts and in which probes they
// offer.
class ProbeSelectionDialog : public QDialog {
    Q_OBJECT
public:
    // The checked probes, in display order.
    RecordList get_selected_probes() const;

    // The offered probes with their boxes, in display order.
    const std::vector<std::pair<QCheckBox*, RecordPtr>>& entries() const { return entries_; }
    QStringList labels() const;
    // Ticks or unticks the box of the probe at that display position.
    void set_checked(int index, bool checked);

protected:
    struct Texts {
        QString window_title;
        QString title_label; // empty: none
        QString prompt;
    };
    ProbeSelectionDialog(const Texts& texts, const RecordList& offered, QWidget* parent);

private:
    std::vector<std::pair<QCheckBox*, RecordPtr>> entries_;
};

// How a tool runs a probe selection dialog: true when the user confirmed. The default runs the
// dialog modally; tests install a runner that ticks boxes and answers without a modal loop.
using ProbeDialogRunner = std::function<bool(ProbeSelectionDialog& dialog)>;
bool run_probe_dialog(ProbeSelectionDialog& dialog);
// Installs `runner` (an empty one restores the modal run) and returns the previous one.
ProbeDialogRunner install_probe_dialog_runner(ProbeDialogRunner runner);

} // namespace relevio
