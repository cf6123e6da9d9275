#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QComboBox;

namespace relevio {

// "Options d'export": the quality of the exported picture. It keeps the quick preview rendering
// it was given without showing it.
class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExportOptionsDialog(QImage preview, QWidget* parent = nullptr);

    // "Normal" or "Haute".
    QString quality() const;
    // False when `quality` is not one of the choices.
    bool set_quality(const QString& quality);
    // 5 for "Haute", 3 otherwise.
    int upscale() const;
    QString template_name() const;
    const QImage& preview() const { return preview_; }

private:
    QImage preview_;
    QComboBox* quality_ = nullptr;
};

} // namespace relevio
