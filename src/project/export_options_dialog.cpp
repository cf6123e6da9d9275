/*
 * Offers one choice, the export quality, and derives the enlargement factor and the template label
 * from it. The combo box text is the only state behind these answers, so they follow the selection
 * at once, whether the user or set_quality() changed it.
 */
#include "project/export_options_dialog.h"

#include "project/export_service.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace relevio {

ExportOptionsDialog::ExportOptionsDialog(QImage preview, QWidget* parent)
    : QDialog(parent), preview_(std::move(preview)) {
    setWindowTitle(QStringLiteral("Options d'export"));
    setMinimumSize(400, 200);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Options d'export"), this);
    auto* form = new QFormLayout(group);
    quality_ = new QComboBox(group);
    quality_->addItems({QStringLiteral("Normal"), QStringLiteral("Haute")});
    // Accepting the dialog untouched therefore exports at the higher factor.
    quality_->setCurrentText(QStringLiteral("Haute"));
    form->addRow(QStringLiteral("Qualité :"), quality_);
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString ExportOptionsDialog::quality() const {
    return quality_->currentText();
}

bool ExportOptionsDialog::set_quality(const QString& quality) {
    // findText() matches the whole text and its case by default: "haute" gives -1, and the current
    // choice is kept.
    const int index = quality_->findText(quality);
    if (index < 0) {
        return false;
    }
    quality_->setCurrentIndex(index);
    return true;
}

int ExportOptionsDialog::upscale() const {
    // This compares the displayed text, so a renamed or translated choice must be changed here
    // too, or it falls to the normal factor.
    return quality() == QLatin1String("Haute") ? EXPORT_UPSCALE_HIGH : EXPORT_UPSCALE_NORMAL;
}

QString ExportOptionsDialog::template_name() const {
    return QStringLiteral("PNG - %1 qualité").arg(quality());
}

} // namespace relevio
