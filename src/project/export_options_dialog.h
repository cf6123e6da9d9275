#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

class QComboBox;

namespace relevio {

// One quality the export offers: its name and the size of the picture it gives.
struct ExportQualityChoice {
    QString name; // "Native", "Normal" or "Haute"
    int upscale = 1;
    QSize size;
};

// "Options d'export": the quality of the exported picture, each choice with the size in pixels it
// gives. It keeps the quick preview rendering it was given without showing it.
class ExportOptionsDialog : public QDialog {
    Q_OBJECT
public:
    // Without choices, "Normal" and "Haute" with no size shown. The default is "Native" when it is
    // offered (there is a background), else "Haute".
    explicit ExportOptionsDialog(QImage preview, QWidget* parent = nullptr,
                                 std::vector<ExportQualityChoice> choices = {});

    // The qualities for a picture whose content (margin included) is `content` scene units:
    // "Native" first when `has_background`.
    static std::vector<ExportQualityChoice> choices_for(const QSizeF& content, bool has_background);

    // "Native", "Normal" or "Haute".
    QString quality() const;
    // False when `quality` is not one of the choices.
    bool set_quality(const QString& quality);
    // 1 for "Native", 3 for "Normal", 5 for "Haute".
    int upscale() const;
    QString template_name() const;
    const QImage& preview() const { return preview_; }

private:
    QImage preview_;
    std::vector<ExportQualityChoice> choices_;
    QComboBox* quality_ = nullptr;
};

} // namespace relevio
