/*
 * Builds the quality choices with their pixel sizes and lets the user pick one from a combo box.
 * choices_for() computes the list, the constructor fills the combo from it, and the accessors
 * translate the current row back into a name, a scale or a label. Rows of the combo and elements
 * of choices_ share their index, so the two must stay in the same order.
 */
#include "project/export_options_dialog.h"

#include "project/export_service.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace relevio {

namespace {
// template_name() compares against its own literal of the same text, so both must change together.
const QString kNative = QStringLiteral("Native");

QString choice_text(const ExportQualityChoice& choice) {
    // A default QSize is -1 × -1 and so invalid: the row then shows the name alone.
    if (!choice.size.isValid()) {
        return choice.name;
    }
    return QStringLiteral("%1 — %2 × %3 px")
        .arg(choice.name)
        .arg(choice.size.width())
        .arg(choice.size.height());
}
} // namespace

std::vector<ExportQualityChoice> ExportOptionsDialog::choices_for(const QSizeF& content,
                                                                  bool has_background) {
    std::vector<ExportQualityChoice> choices;
    // Only the width and height enter the size computation, so the area can start at the origin.
    const QRectF area(QPointF(), content);
    if (has_background) {
        // The last argument asks for the native caps, which cap_factor() grants at the native
        // scale only. Before any cap, a content of 1000 × 500 gives 1000 × 500 here, 3000 × 1500
        // for "Normal" and 5000 × 2500 for "Haute".
        choices.push_back(
            {kNative, EXPORT_UPSCALE_NATIVE, ExportService::render_size(area, EXPORT_UPSCALE_NATIVE, true)});
    }
    choices.push_back({QStringLiteral("Normal"), EXPORT_UPSCALE_NORMAL,
                       ExportService::render_size(area, EXPORT_UPSCALE_NORMAL)});
    choices.push_back({QStringLiteral("Haute"), EXPORT_UPSCALE_HIGH,
                       ExportService::render_size(area, EXPORT_UPSCALE_HIGH)});
    return choices;
}

ExportOptionsDialog::ExportOptionsDialog(QImage preview, QWidget* parent,
                                         std::vector<ExportQualityChoice> choices)
    : QDialog(parent), preview_(std::move(preview)), choices_(std::move(choices)) {
    // Guarantees at least one row; the invalid sizes keep the labels free of dimensions.
    if (choices_.empty()) {
        choices_ = {{QStringLiteral("Normal"), EXPORT_UPSCALE_NORMAL, QSize()},
                    {QStringLiteral("Haute"), EXPORT_UPSCALE_HIGH, QSize()}};
    }
    setWindowTitle(QStringLiteral("Options d'export"));
    setMinimumSize(400, 200);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Options d'export"), this);
    auto* form = new QFormLayout(group);
    quality_ = new QComboBox(group);
    quality_->setObjectName(QStringLiteral("quality_combo"));
    bool native = false;
    for (const ExportQualityChoice& choice : choices_) {
        // The bare name travels as item data, so lookups do not depend on the label with its size.
        quality_->addItem(choice_text(choice), choice.name);
        native = native || choice.name == kNative;
    }
    // If the list holds neither name, the call returns false and the combo stays on its first row.
    set_quality(native ? kNative : QStringLiteral("Haute"));
    form->addRow(QStringLiteral("Qualité :"), quality_);
    if (native) {
        auto* hint = new QLabel(
            QStringLiteral(
                "Native : un pixel de l'image exportée par pixel de l'image de fond, sans agrandissement."),
            group);
        hint->setWordWrap(true);
        hint->setObjectName(QStringLiteral("panelHint"));
        form->addRow(hint);
    }
    layout->addWidget(group);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString ExportOptionsDialog::quality() const {
    return quality_->currentData().toString();
}

bool ExportOptionsDialog::set_quality(const QString& quality) {
    // findData() gives -1 for an unknown name, and the current selection is then left alone.
    const int index = quality_->findData(quality);
    if (index < 0) {
        return false;
    }
    quality_->setCurrentIndex(index);
    return true;
}

int ExportOptionsDialog::upscale() const {
    // The index is -1 when no row is selected; the range check then falls back to the normal
    // scale.
    const int index = quality_->currentIndex();
    return index >= 0 && index < static_cast<int>(choices_.size())
               ? choices_[static_cast<std::size_t>(index)].upscale
               : EXPORT_UPSCALE_NORMAL;
}

QString ExportOptionsDialog::template_name() const {
    // "Haute qualité" reads as French; the native one is said the other way round.
    if (quality() == QLatin1String("Native")) {
        return QStringLiteral("PNG - qualité native");
    }
    // "Haute" gives "PNG - Haute qualité".
    return QStringLiteral("PNG - %1 qualité").arg(quality());
}

} // namespace relevio
