/*
 * Takes one export from the options dialog through the file choice to rendering, PNG writing and
 * the history entry, and returns true once the file is written. A quick preview is rendered first
 * for the dialog; its pixels and resolution are kept because they can become the export itself.
 * The service remembers just its last rendering, so size and resolution must be read before the
 * next one replaces them. A progress wrapper spans rendering and writing, and its destructor
 * closes the dialog and the status task however the function returns.
 */
#include "project/image_exporter.h"

#include "base/logger.h"
#include "base/notifier.h"
#include "base/user_dialogs.h"
#include "project/export_history.h"
#include "project/export_options_dialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <memory>

namespace relevio {

namespace {

// The window-modal "Export en cours" dialog; absent in a run without window.
class ExportProgressDialog {
public:
    // The status bar follows the dialog, so the progress stays in sight once the dialog is gone.
    ExportProgressDialog(QWidget* parent, bool shown) {
        // When not shown, both pointers stay null and the later calls do nothing, so the export
        // code needs no test of its own.
        if (shown) {
            dialog_ = std::make_unique<QProgressDialog>(QString(), QString(), 0, 100, parent);
            dialog_->setWindowTitle(QStringLiteral("Export en cours"));
            dialog_->setWindowModality(Qt::WindowModal);
            // A null button removes Qt's own: the export cannot be cancelled from this dialog.
            dialog_->setCancelButton(nullptr);
            // QProgressDialog normally waits a few seconds before it appears; zero drops that
            // delay.
            dialog_->setMinimumDuration(0);
            // With Qt's defaults, reaching 100 would reset and hide the dialog; here it stays
            // until the destructor closes it.
            dialog_->setAutoClose(false);
            dialog_->setAutoReset(false);
            dialog_->show();
            notifier_ = find_notifier(parent);
        }
        if (notifier_) {
            notifier_->begin_status_task(QStringLiteral("Export en cours"), 100);
        }
    }
    ~ExportProgressDialog() {
        if (dialog_) {
            dialog_->close();
        }
        // A notifier is still held here only when the export did not succeed: the status task is
        // ended with an empty text instead of being left open.
        if (notifier_) {
            notifier_->end_status_task(QString(), 0);
        }
    }
    void step(const QString& label, int value) {
        if (dialog_) {
            dialog_->setLabelText(label);
        }
        set(value);
    }
    // Only a changed value repaints: the long steps report often.
    void set(int value) {
        if (dialog_ && dialog_->value() != value) {
            dialog_->setValue(value);
            if (notifier_) {
                notifier_->update_status_task(value);
            }
            // The export blocks the event loop of this thread, so pending paint events are handled
            // here; clicks and keys stay queued meanwhile.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }
    void succeed(const QString& message) {
        if (notifier_) {
            notifier_->end_status_task(message);
            // Forgetting the notifier keeps the destructor from ending the task a second time with
            // its empty text.
            notifier_ = nullptr;
        }
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    Notifier* notifier_ = nullptr;
};

} // namespace

bool ImageExporter::export_as_image(const ExportScene& parts, QWidget* parent, bool show_progress,
                                    const StatusMessage& status, const QString& start_path,
                                    QString* written) {
    // The options dialog is handed a quick rendering; its failure is not the export's.
    QImage preview;
    try {
        preview = service_.create_preview_image(parts, parent);
    } catch (...) {
        preview = QImage();
    }
    const int preview_dpm = service_.last_dots_per_metre();
    // render_size expects the rectangle with its margin, so width and height each grow by twice
    // PROJECT_EXPORT_MARGIN before the sizes are compared.
    const QRectF content = ExportService::content_rect(parts).adjusted(
        -PROJECT_EXPORT_MARGIN, -PROJECT_EXPORT_MARGIN, PROJECT_EXPORT_MARGIN, PROJECT_EXPORT_MARGIN);
    // Within the preview's caps the preview is the native rendering: chosen, it is written as it is.
    const bool preview_is_native = service_.last_render_size() ==
                                   ExportService::render_size(content, EXPORT_UPSCALE_NATIVE,
                                                              ExportService::renders_over_background(parts));
    ExportOptionsDialog options(
        preview, parent,
        ExportOptionsDialog::choices_for(content.size(), ExportService::renders_over_background(parts)));
    // Cancelling here or in the file choice returns before the progress dialog opens and before
    // anything is written.
    if (user_dialogs().exec_dialog(options) != QDialog::Accepted) {
        return false;
    }
    const int upscale = options.upscale();
    const QString template_name = options.template_name();
    // ".png" is added unless the name ends with it in any case, and replacing a file is asked about
    // the name really written.
    const QString path = choose_save_file_name(parent, QStringLiteral("Enregistrer l'image sous..."),
                                               start_path, QStringLiteral("Image PNG (*.png)"),
                                               QStringLiteral(".png"), Qt::CaseInsensitive);
    if (path.isEmpty()) {
        return false;
    }

    // Declared outside the try so that it outlives the catch: it closes on return, after the call
    // that shows a failure message.
    ExportProgressDialog progress(parent, show_progress);
    try {
        progress.step(QStringLiteral("Préparation de l'image..."), 10);
        progress.step(QStringLiteral("Rendu haute résolution..."), 20);
        // The null test matters when the preview threw: the size compared above may then belong to
        // an earlier rendering.
        const bool reuse = upscale == EXPORT_UPSCALE_NATIVE && !preview.isNull() && preview_is_native;
        const QImage image =
            reuse ? preview : service_.create_final_image(parts, upscale, parent, [&progress](double done) {
                // Rendering fills 20 to 60: half done gives 20 + 20 = 40.
                progress.set(20 + static_cast<int>(done * 40));
            });
        // Must follow the rendering: until then the service still holds the preview's resolution.
        const int dots_per_metre = reuse ? preview_dpm : service_.last_dots_per_metre();
        progress.step(QStringLiteral("Finalisation..."), 60);
        if (image.isNull()) {
            user_dialogs().show_message(UserDialogs::MessageKind::Warning, parent,
                                        QStringLiteral("Export impossible"),
                                        QStringLiteral("Impossible de générer l'image."));
            return false;
        }
        // Writing fills 60 to 99: half done gives 60 + 19 = 79, the fraction being cut. 100 is
        // kept for after the history entry.
        const QString error = ExportService::write_png(
            image, path, [&progress](double done) { progress.set(60 + static_cast<int>(done * 39)); },
            session_, dots_per_metre);
        if (!error.isEmpty()) {
            log().error(QStringLiteral("Erreur lors de l'export de l'image : %1").arg(error));
            user_dialogs().show_message(
                UserDialogs::MessageKind::Critical, parent, QStringLiteral("Erreur d'Export"),
                QStringLiteral("Impossible d'enregistrer l'image.\nErreur: %1").arg(error));
            return false;
        }
        // Reached only when write_png returned no error, so a failed write adds no entry.
        history_.add_export(path, QStringLiteral("PNG"), template_name);
        if (written) {
            *written = path;
        }
        progress.set(100);
        const QString file_name = QFileInfo(path).fileName();
        log().info(QStringLiteral("Image exportée : %1").arg(file_name));
        progress.succeed(QStringLiteral("Image exportée : %1").arg(file_name));
        raise_toast(parent, QLatin1String(TOAST_SUCCESS),
                    QStringLiteral("Image exportée : %1").arg(file_name));
        // The callback may be empty. Calling it then would throw, and the catch below would report
        // a failure for a file already written.
        if (status) {
            status(QStringLiteral("Image exportée avec succès : %1").arg(file_name), 3000);
        }
        return true;
    } catch (const std::exception& failure) {
        // Only exceptions derived from std::exception are turned into a message; other types leave
        // the function.
        const QString error = QString::fromUtf8(failure.what());
        log().error(QStringLiteral("Erreur inattendue lors de l'export de l'image : %1").arg(error));
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, parent, QStringLiteral("Erreur d'Export"),
            QStringLiteral("Une erreur inattendue s'est produite lors de l'export.\nErreur: %1").arg(error));
    }
    return false;
}

} // namespace relevio
