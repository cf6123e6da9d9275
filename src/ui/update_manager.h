#pragma once

#include "project/update_package.h"
#include "ui/update_downloader.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QWidget;

namespace relevio {

class AppSettingsManager;

// Checks the published manifest for a newer version, downloads and verifies the archive, writes
// the updater script beside the program, starts it and quits.
//
// The check never holds the window: the manifest is fetched in the background, within one overall
// deadline and at most MAX_UPDATE_MANIFEST_BYTES, and `check_finished` reports its end. An offer is
// made only for a manifest the publisher signed, and the download stops as soon as it exceeds the
// signed size.
class UpdateManager : public QObject {
    Q_OBJECT
public:
    static constexpr int MANIFEST_TIMEOUT_MS = 5000;

    UpdateManager(QWidget* main_window, AppSettingsManager* settings, QObject* parent = nullptr);
    ~UpdateManager() override;

    // UPDATE_TEST_URL, else the setting "updates.manifest_url", else the publisher's address.
    QString manifest_url() const;

    // Starts a check; a check already under way goes on (and speaks up when this one is not silent).
    void check_for_updates(bool silent);
    bool is_checking() const { return check_reply_ != nullptr; }
    void start_update_process(const QString& update_url);
    void on_download_finished(bool success, const QString& result_path_or_error);

    // Where the program runs from; tests point these at a folder of their own.
    QString app_dir;
    QString app_path;
    QByteArray public_key;
    int manifest_timeout_ms = MANIFEST_TIMEOUT_MS;
    // Closing the window (which asks about unsaved work), starting the script and quitting; tests
    // replace them. The script starts only once the window has agreed to close.
    std::function<bool()> close_window;
    std::function<bool(const QString& script_path)> start_script;
    std::function<void()> quit_application;

    QString update_archive_path;
    QString updater_script_path;
    QProgressDialog* progress_dialog() const { return progress_dialog_; }
    UpdateDownloader* downloader() const { return downloader_; }

    QString _prepare_updater_script(const QString& archive_path);
    void _launch_updater_and_quit();

Q_SIGNALS:
    // Emitted once a check has ended, after any message or offer it showed.
    void check_finished();
    // Emitted once the download has ended one way or the other (not after a cancel).
    void download_handled();

private:
    void read_manifest_chunk();
    void on_manifest_finished();
    void handle_manifest(std::optional<UpdateManifest> manifest, QString error, bool silent);
    void discard_prepared_update();
    void cancel_download();
    void close_progress_dialog();

    QWidget* main_window_;
    AppSettingsManager* settings_;
    std::optional<UpdateManifest> offered_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> check_reply_;
    QByteArray check_body_;
    QTimer check_deadline_;
    bool check_silent_ = true;
    bool check_too_large_ = false;
    bool check_timed_out_ = false;
    QPointer<UpdateDownloader> downloader_;
    QPointer<QProgressDialog> progress_dialog_;
    bool updating_progress_ = false;
};

} // namespace relevio
