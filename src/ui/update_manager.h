#pragma once

#include "project/update_package.h"
#include "ui/update_downloader.h"

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace relevio {

class AppSettingsManager;

// Checks the published manifest for a newer version, downloads and verifies the archive, writes
// the updater script beside the program, starts it and quits.
class UpdateManager : public QObject {
    Q_OBJECT
public:
    static constexpr int MANIFEST_TIMEOUT_MS = 5000;

    UpdateManager(QWidget* main_window, AppSettingsManager* settings, QObject* parent = nullptr);
    ~UpdateManager() override;

    // UPDATE_TEST_URL, else the setting "updates.manifest_url", else the publisher's address.
    QString manifest_url() const;

    void check_for_updates(bool silent);
    void start_update_process(const QString& update_url);
    void on_download_finished(bool success, const QString& result_path_or_error);

    // Where the program runs from; tests point these at a folder of their own.
    QString app_dir;
    QString app_path;
    QByteArray public_key;
    int manifest_timeout_ms = MANIFEST_TIMEOUT_MS;
    // Starting the script and quitting; tests replace them.
    std::function<bool(const QString& script_path)> start_script;
    std::function<void()> quit_application;

    QString update_archive_path;
    QString updater_script_path;
    QProgressDialog* progress_dialog() const { return progress_dialog_; }
    UpdateDownloader* downloader() const { return downloader_; }

    QString _prepare_updater_script(const QString& archive_path);
    void _launch_updater_and_quit();

Q_SIGNALS:
    // Emitted once the download has ended one way or the other (not after a cancel).
    void download_handled();

private:
    std::optional<UpdateManifest> fetch_manifest(QString* error);
    void cancel_download();
    void close_progress_dialog();

    QWidget* main_window_;
    AppSettingsManager* settings_;
    std::optional<UpdateManifest> offered_;
    QPointer<UpdateDownloader> downloader_;
    QPointer<QProgressDialog> progress_dialog_;
    bool updating_progress_ = false;
};

} // namespace relevio
