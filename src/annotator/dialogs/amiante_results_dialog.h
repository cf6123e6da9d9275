#pragma once

#include "project/layer_service.h"

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QCheckBox;

namespace relevio {

// "Saisir les Résultats Amiante": one box per report row, ticked for the positive samples.
// Each box belongs to its probe's record id, so two probes with the same number stay apart.
class AmianteResultsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AmianteResultsDialog(const std::vector<ReportRow>& probes, QWidget* parent = nullptr);

    // (record id, "Positif" or "Négatif") per box, in the boxes' order.
    std::vector<std::pair<QString, QString>> get_results() const;
    // The box of the probe with that record id; null when there is none.
    QCheckBox* box_for(const QString& record_id) const;
    const std::vector<QCheckBox*>& boxes() const { return boxes_; }

private:
    std::vector<QCheckBox*> boxes_;
    std::vector<QString> ids_;
};

} // namespace relevio
