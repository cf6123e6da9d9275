#pragma once

#include "project/layer_service.h"

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QRadioButton;

namespace relevio {

// "Saisir les Résultats Amiante": one row per report row. A sample that carries its own result
// (a sampling point, an SV or SD without links) gets the three-way choice "Non analysé" /
// "Positif" / "Négatif", starting at its stored result; a linked SV or SD shows the verdict its
// links give, read-only. Rows belong to record ids, so two probes with the same number stay apart.
class AmianteResultsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AmianteResultsDialog(const std::vector<ReportRow>& rows, QWidget* parent = nullptr);

    // (record id, chosen result) for every row the user changed, in the rows' order.
    std::vector<std::pair<QString, QString>> get_changes() const;
    // The result chosen for that record; empty for a read-only or unknown row.
    QString chosen_result(const QString& record_id) const;
    // Chooses a result for that record's row; false when the row is read-only or unknown.
    bool choose(const QString& record_id, const QString& result);
    // The button of that record's row and result; null for a read-only or unknown row.
    QRadioButton* button_for(const QString& record_id, const QString& result) const;
    // Every pending row becomes "Négatif": what a surveyor does once the lab's report is in.
    void set_pending_to_negative();

    int editable_row_count() const { return static_cast<int>(choices_.size()); }

private:
    struct Choice {
        QString id;
        QString initial;
        std::vector<std::pair<QString, QRadioButton*>> buttons;
    };
    const Choice* choice_for(const QString& record_id) const;
    static QString chosen(const Choice& choice);

    std::vector<Choice> choices_;
};

} // namespace relevio
