#include "annotator/dialogs/amiante_results_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace relevio {

AmianteResultsDialog::AmianteResultsDialog(const std::vector<ReportRow>& probes, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Saisir les Résultats Amiante"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Résultats amiante"), this);
    title->setObjectName(QStringLiteral("panelTitle"));
    layout->addWidget(title);

    auto* section = new QFrame(this);
    section->setObjectName(QStringLiteral("panelSection"));
    auto* section_layout = new QVBoxLayout(section);
    section_layout->addWidget(
        new QLabel(QStringLiteral("Cochez les prélèvements positifs (amiantés) :"), section));
    auto* scroll = new QScrollArea(section);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    for (const ReportRow& row : probes) {
        auto* box = new QCheckBox(row.id_text, content);
        box->setChecked(row.result == QLatin1String("Positif"));
        column->addWidget(box);
        boxes_.push_back(box);
        ids_.push_back(row.id);
    }
    column->addStretch();
    scroll->setWidget(content);
    section_layout->addWidget(scroll);
    layout->addWidget(section);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<std::pair<QString, QString>> AmianteResultsDialog::get_results() const {
    std::vector<std::pair<QString, QString>> results;
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        results.emplace_back(ids_[i],
                             boxes_[i]->isChecked() ? QStringLiteral("Positif") : QStringLiteral("Négatif"));
    }
    return results;
}

QCheckBox* AmianteResultsDialog::box_for(const QString& record_id) const {
    for (std::size_t i = 0; i < ids_.size(); ++i) {
        if (ids_[i] == record_id) {
            return boxes_[i];
        }
    }
    return nullptr;
}

} // namespace relevio
