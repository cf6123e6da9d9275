/*
 * Checks a manifest for a newer version, offers it, downloads the archive and hands the
 * installation to a script. Control passes through signals: check_for_updates leads to
 * on_manifest_finished and handle_manifest, an accepted offer starts the download, and
 * on_download_finished verifies the archive, writes the script and launches it. The accepted
 * manifest is kept in offered_, because the archive is later checked against it. Dialogs run the
 * event loop in the middle of these steps, so pointers to finished work are cleared before a
 * dialog opens.
 */
#include "ui/update_manager.h"

#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/logger.h"
#include "base/system_error_text.h"
#include "base/user_dialogs.h"
#include "ui/update_downloader.h"
#include "ui/update_offer_dialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <stdexcept>
#include <utility>

namespace relevio {

namespace {

const QString DOWNLOAD_ERROR_TITLE = QStringLiteral("Erreur de Téléchargement");

bool running_on_windows() {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

} // namespace

// The steps that start the script, close the window and quit are stored as callables, and
// _launch_updater_and_quit calls them in the order close, start, quit.
UpdateManager::UpdateManager(QWidget* main_window, AppSettingsManager* settings, QObject* parent)
    : QObject(parent), main_window_(main_window), settings_(settings) {
    app_path = QCoreApplication::applicationFilePath();
    app_dir = QCoreApplication::applicationDirPath();
    public_key = builtin_update_public_key();
    start_script = [](const QString& script) {
        if (running_on_windows()) {
            // Opening the script through the desktop comes first; cmd.exe is tried only when that
            // is refused. True means that a launch was accepted, not that the update succeeded.
            if (QDesktopServices::openUrl(QUrl::fromLocalFile(script))) {
                return true;
            }
            log().warning(QStringLiteral("[UPDATE] Échec du lancement: ouverture refusée"));
            const bool started =
                QProcess::startDetached(QStringLiteral("cmd.exe"), {QStringLiteral("/c"), script});
            log().info(started ? QStringLiteral("[UPDATE] Script lancé via subprocess")
                               : QStringLiteral("[UPDATE] Échec complet: démarrage impossible"));
            return started;
        }
        // The script is handed to the shell as a file: no part of its path is parsed as a command.
        const bool started = QProcess::startDetached(QStringLiteral("/bin/sh"), {script});
        if (!started) {
            log().error(QStringLiteral("[UPDATE] Échec complet: /bin/sh n'a pas pu être lancé"));
        }
        return started;
    };
    // A missing window counts as closed; a window that ignores its close event gives false, which
    // abandons the update.
    close_window = [this] { return !main_window_ || main_window_->close(); };
    quit_application = [] { QCoreApplication::quit(); };
    check_deadline_.setSingleShot(true);
    connect(&check_deadline_, &QTimer::timeout, this, [this] {
        if (check_reply_) {
            // Set before abort, because abort emits finished and on_manifest_finished reads the
            // flag.
            check_timed_out_ = true;
            check_reply_->abort();
        }
    });
}

UpdateManager::~UpdateManager() {
    if (check_reply_) {
        // Disconnected first, or abort would call on_manifest_finished on an object that is being
        // destroyed.
        disconnect(check_reply_, nullptr, this, nullptr);
        check_reply_->abort();
    }
    // Cancelled workers may still be closing their connection: a thread object must outlive its run.
    for (UpdateDownloader* worker : findChildren<UpdateDownloader*>()) {
        worker->request_stop();
        worker->wait();
    }
}

// The environment variable wins over the setting, and the setting over the built-in address, which
// also serves when there is no settings object.
QString UpdateManager::manifest_url() const {
    const QString test_url = qEnvironmentVariable("UPDATE_TEST_URL");
    if (!test_url.isEmpty()) {
        return test_url;
    }
    const QString fallback = QLatin1String(DEFAULT_UPDATE_MANIFEST_URL);
    return settings_ ? settings_->get_string(QStringLiteral("updates.manifest_url"), fallback) : fallback;
}

void UpdateManager::check_for_updates(bool silent) {
    if (check_reply_) {
        // A second request joins the running check, and the result stays silent only if both asked
        // for silence. With true running and false coming in, true && false gives false, so the
        // new caller gets an answer; a later silent request cannot take it away.
        check_silent_ = check_silent_ && silent;
        return;
    }
    const QString address = manifest_url();
    if (!qEnvironmentVariable("UPDATE_TEST_URL").isEmpty()) {
        log().info(QStringLiteral("[MODE TEST] Vérification des mises à jour depuis: %1").arg(address));
    }
    log().info(QStringLiteral("[UPDATE] Tentative de connexion à: %1").arg(address));
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
    }
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(manifest_timeout_ms);
    check_silent_ = silent;
    check_body_.clear();
    check_too_large_ = false;
    check_timed_out_ = false;
    QNetworkReply* reply = network_->get(request);
    check_reply_ = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        // Refuses an announced excess without waiting for the body. A missing header reads as 0
        // and passes; read_manifest_chunk then enforces the limit on what really arrives.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > MAX_UPDATE_MANIFEST_BYTES) {
            check_too_large_ = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, &UpdateManager::read_manifest_chunk);
    connect(reply, &QNetworkReply::finished, this, &UpdateManager::on_manifest_finished);
    // The transfer time-out only measures silence: a server sending a byte now and then would keep a
    // check alive for ever without this deadline on the whole of it.
    check_deadline_.start(manifest_timeout_ms);
}

void UpdateManager::read_manifest_chunk() {
    QNetworkReply* reply = check_reply_;
    if (!reply || check_too_large_) {
        return;
    }
    // Asks for one byte more than still fits, which is enough to prove an excess without storing
    // the rest: with 100 bytes of room left, at most 101 are read. A body of exactly the maximum
    // is accepted.
    check_body_ += reply->read(MAX_UPDATE_MANIFEST_BYTES + 1 - check_body_.size());
    if (check_body_.size() > MAX_UPDATE_MANIFEST_BYTES) {
        check_too_large_ = true;
        reply->abort();
    }
}

void UpdateManager::on_manifest_finished() {
    QNetworkReply* reply = check_reply_;
    if (!reply) {
        return;
    }
    check_deadline_.stop();
    // Picks up bytes that arrived with the end of the transfer; the isOpen test leaves out a reply
    // closed by an abort.
    if (!check_too_large_ && reply->isOpen()) {
        read_manifest_chunk();
    }
    const QNetworkReply::NetworkError network_error = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString network_message = reply->errorString();
    // Cleared before the result is handled: handle_manifest may open dialogs, during which a new
    // check can start and reuse the check_ fields. The body and the silent flag are copied to
    // locals for the same reason.
    check_reply_ = nullptr;
    disconnect(reply, nullptr, this, nullptr);
    // This method may be running inside an abort call on the same reply, so the reply is not
    // deleted on the spot.
    reply->deleteLater();
    const QByteArray body = std::exchange(check_body_, QByteArray());
    const bool silent = check_silent_;

    QString error;
    std::optional<UpdateManifest> manifest;
    // An excess is tested first because its abort also leaves OperationCanceledError, which would
    // read as a time-out further down.
    if (check_too_large_) {
        error = QStringLiteral("Réponse du serveur trop volumineuse (plus de %1 Ko).")
                    .arg(MAX_UPDATE_MANIFEST_BYTES / 1024);
    } else if (status >= 400) {
        error = QStringLiteral("Erreur HTTP %1: %2").arg(status).arg(network_message);
    } else if (check_timed_out_ || network_error == QNetworkReply::OperationCanceledError ||
               network_error == QNetworkReply::TimeoutError) {
        error = QStringLiteral("Délai d'attente dépassé (%1 ms).").arg(manifest_timeout_ms);
    } else if (network_error != QNetworkReply::NoError) {
        error = network_message;
    } else {
        log().info(QStringLiteral("[UPDATE] Réponse reçue: %1").arg(QString::fromUtf8(body)));
        manifest = parse_update_manifest(body, &error);
    }
    handle_manifest(std::move(manifest), error, silent);
    // Emitted once handle_manifest has returned, for every outcome of the check.
    Q_EMIT check_finished();
}

// Decides what the user sees. `silent` mutes the error and the up-to-date message, while a newer
// version is offered either way. A failure to fetch, compare or verify ends as an empty `manifest`
// with its reason in `error`, so they all share one exit.
void UpdateManager::handle_manifest(std::optional<UpdateManifest> manifest, QString error, bool silent) {
    bool newer = false;
    const QString current = QLatin1String(CURRENT_VERSION);
    if (manifest) {
        try {
            newer = version_greater_than(manifest->version, current);
        } catch (const std::exception& failure) {
            error = QString::fromStdString(failure.what());
            manifest.reset();
        }
    }
    // The signature is asked for only when the version is newer, since an equal or older manifest
    // leads to no download.
    if (manifest && newer) {
        // Nothing is offered, and nothing downloaded, that the publisher did not sign.
        if (const QString refusal = verify_update_manifest(*manifest, public_key); !refusal.isEmpty()) {
            log().error(QStringLiteral("[UPDATE] Manifeste refusé: %1").arg(refusal));
            error = QStringLiteral("%1 L'annonce de mise à jour ne provient pas de l'éditeur de Relevio.")
                        .arg(refusal);
            manifest.reset();
        }
    }
    if (!manifest) {
        log().warning(QStringLiteral("[UPDATE] Vérification impossible: %1").arg(error));
        if (!silent) {
            user_dialogs().show_message(
                UserDialogs::MessageKind::Warning, main_window_, QStringLiteral("Erreur réseau"),
                QStringLiteral("Impossible de vérifier les mises à jour.\n%1").arg(error));
        }
        return;
    }
    log().info(QStringLiteral("[UPDATE] Version actuelle: %1, Version disponible: %2")
                   .arg(current, manifest->version));
    log().info(QStringLiteral("[UPDATE] Nouvelle version disponible? %1")
                   .arg(newer ? QStringLiteral("True") : QStringLiteral("False")));
    if (!newer) {
        if (!silent) {
            user_dialogs().show_message(
                UserDialogs::MessageKind::Information, main_window_, QStringLiteral("Mise à jour"),
                QStringLiteral("Vous disposez déjà de la dernière version ✨\n"
                               "Merci de rester à jour, je continue à bichonner Relevio pour vous !"));
        }
        return;
    }
    UpdateOfferDialog offer(current, manifest->version, manifest->changelog, main_window_);
    if (user_dialogs().exec_dialog(offer) == QDialog::Accepted) {
        // Stored before the download starts, which takes its size limit from it;
        // on_download_finished then verifies the archive against the stored manifest.
        offered_ = manifest;
        start_update_process(manifest->url);
    }
}

// Starts at most one download at a time: a call during a running one returns at once.
// cancel_download clears downloader_ without waiting, so cancelled workers are found here as
// children of this object.
void UpdateManager::start_update_process(const QString& update_url) {
    if (downloader_) {
        return;
    }
    // A cancelled download stops within a few milliseconds; it must not write into the new one's file.
    for (UpdateDownloader* worker : findChildren<UpdateDownloader*>()) {
        worker->request_stop();
        worker->wait();
    }
    // An installed package lives in a folder the user cannot write: its updates come from the
    // system's package manager, and a download would only fail at the end.
    const QFileInfo folder(app_dir);
    if (!folder.isDir() || !folder.isWritable()) {
        user_dialogs().show_message(
            UserDialogs::MessageKind::Information, main_window_, QStringLiteral("Mise à jour"),
            QStringLiteral(
                "Relevio est installé dans un dossier protégé (%1) et ne peut pas se mettre à jour "
                "lui-même.\n\nVeuillez installer la nouvelle version avec le gestionnaire de paquets "
                "de votre système.")
                .arg(QDir::toNativeSeparators(app_dir)));
        return;
    }
    update_archive_path = QDir(app_dir).filePath(QLatin1String(UPDATE_ARCHIVE_NAME));

    progress_dialog_ = new QProgressDialog(QStringLiteral("Téléchargement de la mise à jour..."),
                                           QStringLiteral("Annuler"), 0, 100, main_window_);
    progress_dialog_->setWindowModality(Qt::WindowModal);
    // At 100 the dialog would otherwise reset and close itself; it has to stay until
    // on_download_finished closes it.
    progress_dialog_->setAutoClose(false);
    progress_dialog_->setAutoReset(false);
    progress_dialog_->setMinimumDuration(0);
    progress_dialog_->setValue(0);

    // The manifest's size becomes the byte limit; -1 leaves the download without one. Being a
    // child of this object lets the destructor and start_update_process find the worker even after
    // a cancel.
    downloader_ = new UpdateDownloader(update_url, update_archive_path, offered_ ? offered_->size : -1, this);
    connect(
        downloader_, &UpdateDownloader::progress, this,
        [this](int percent) {
            if (progress_dialog_) {
                // A modal progress dialog runs the event queue inside setValue: the end of the
                // download must not be handled in there, under the dialog's feet.
                updating_progress_ = true;
                progress_dialog_->setValue(percent);
                updating_progress_ = false;
            }
        },
        Qt::QueuedConnection);
    // run emits from the worker thread; the queued connection brings the call to this object's
    // thread, where dialogs may be used.
    connect(downloader_, &UpdateDownloader::finished_download, this, &UpdateManager::on_download_finished,
            Qt::QueuedConnection);
    connect(downloader_, &QThread::finished, downloader_, &QObject::deleteLater);
    connect(progress_dialog_, &QProgressDialog::canceled, this, &UpdateManager::cancel_download);
    progress_dialog_->show();
    downloader_->start();
}

// Does not wait for the worker: it stops at its next check, while the cleared pointer already
// allows a new download.
void UpdateManager::cancel_download() {
    if (downloader_) {
        downloader_->request_stop();
        downloader_ = nullptr;
    }
    close_progress_dialog();
}

void UpdateManager::close_progress_dialog() {
    if (QProgressDialog* dialog = progress_dialog_) {
        // Cleared first, so that a call arriving while the dialog closes finds nothing left to do.
        progress_dialog_ = nullptr;
        // Closing a progress dialog reports a cancel; this one is closed because the work is over.
        disconnect(dialog, nullptr, this, nullptr);
        dialog->close();
        dialog->deleteLater();
    }
}

void UpdateManager::on_download_finished(bool success, const QString& result) {
    // The download can end while setValue is still running events; the call is then put back in
    // the queue until setValue has returned.
    if (updating_progress_) {
        QTimer::singleShot(0, this, [this, success, result] { on_download_finished(success, result); });
        return;
    }
    downloader_ = nullptr;
    close_progress_dialog();
    if (!success) {
        // The case is recognised by the text of the error, so the 404 message built in
        // UpdateDownloader must keep one of these two words.
        const bool missing =
            result.contains(QLatin1String("404")) || result.contains(QLatin1String("Not Found"));
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, main_window_, DOWNLOAD_ERROR_TITLE,
            missing ? QStringLiteral(
                          "Le fichier de mise à jour n'est pas disponible sur le serveur.\n\nErreur: %1\n\n"
                          "Veuillez réessayer plus tard ou télécharger manuellement la mise à jour depuis "
                          "le site web.")
                          .arg(result)
                    : QStringLiteral("La mise à jour n'a pas pu être téléchargée.\n\nErreur: %1\n\n"
                                     "Vérifiez votre connexion internet et réessayez.")
                          .arg(result));
        Q_EMIT download_handled();
        return;
    }
    // An archive is accepted only against a stored manifest; without one it is refused. The check
    // comes before the script is written, so a refusal ends the update here, with the archive
    // deleted.
    const QString refusal = offered_ ? verify_update_archive(result, *offered_, public_key)
                                     : QStringLiteral("Aucun manifeste ne décrit cette archive.");
    if (!refusal.isEmpty()) {
        log().error(QStringLiteral("[UPDATE] Archive refusée: %1").arg(refusal));
        QFile::remove(result);
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, main_window_, DOWNLOAD_ERROR_TITLE,
            QStringLiteral("La mise à jour téléchargée a été refusée : elle ne provient pas "
                           "de l'éditeur de Relevio ou elle a été modifiée.\n\nErreur: %1\n\n"
                           "Rien n'a été installé.")
                .arg(refusal));
        Q_EMIT download_handled();
        return;
    }
    try {
        updater_script_path = _prepare_updater_script(result);
    } catch (const std::exception& failure) {
        const QString message = QString::fromStdString(failure.what());
        log().error(QStringLiteral("[UPDATE] Erreur lors de la préparation du script: %1").arg(message),
                    failure);
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, main_window_, QStringLiteral("Erreur de Mise à Jour"),
            QStringLiteral("Impossible de préparer le script de mise à jour.\n\nErreur: %1").arg(message));
        Q_EMIT download_handled();
        return;
    }
    user_dialogs().show_message(
        UserDialogs::MessageKind::Information, main_window_, QStringLiteral("Téléchargement terminé"),
        QStringLiteral("L'application va maintenant se fermer pour installer la mise à jour.\n"
                       "Vous pourrez la relancer manuellement une fois l'installation "
                       "terminée."));
    // Each way out of this method emits this once, apart from the postponed call above. Here it
    // comes before the launch, which may quit the application.
    Q_EMIT download_handled();
    _launch_updater_and_quit();
}

QString UpdateManager::_prepare_updater_script(const QString&) {
    log().info(QStringLiteral("[UPDATE] Préparation du script updater"));
    const QDir dir(app_dir);
    QString executable = QFileInfo(app_path).fileName();
    // On Windows Relevio.exe is preferred when it exists in the folder; otherwise the running
    // program's file name is used, as on other systems.
    if (running_on_windows() && QFileInfo::exists(dir.filePath(QStringLiteral("Relevio.exe")))) {
        executable = QStringLiteral("Relevio.exe");
    }
    log().info(QStringLiteral("[UPDATE] Répertoire application: %1").arg(app_dir));
    log().info(QStringLiteral("[UPDATE] Chemin application: %1").arg(app_path));
    const QString script_path =
        dir.filePath(running_on_windows() ? QStringLiteral("updater.bat") : QStringLiteral("updater.sh"));
    log().info(QStringLiteral("[UPDATE] Création du script: %1").arg(script_path));
    const QString text = running_on_windows()
                             ? updater_batch_script(QDir::toNativeSeparators(app_dir), executable)
                             : updater_shell_script(app_dir, executable, QCoreApplication::applicationPid());
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves no half-written script behind. The reason is thrown below and caught in
    // on_download_finished.
    QSaveFile file(script_path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = french_error_text(file.errorString());
    } else if (file.write(text.toUtf8()) < 0) {
        reason = french_error_text(file.errorString());
        file.cancelWriting();
    } else {
        commit_save_file(file, &reason);
    }
    if (!reason.isEmpty()) {
        throw std::runtime_error(reason.toStdString());
    }
    log().info(QStringLiteral("[UPDATE] Script créé: %1").arg(script_path));
    return script_path;
}

// Undoes the preparation when the window refuses to close. Empty paths are skipped, and for a file
// that is already gone remove just returns false.
void UpdateManager::discard_prepared_update() {
    for (const QString& path : {updater_script_path, update_archive_path}) {
        if (!path.isEmpty()) {
            QFile::remove(path);
        }
    }
}

void UpdateManager::_launch_updater_and_quit() {
    log().info(QStringLiteral("[UPDATE] Lancement du script updater..."));
    // A dialog has been open since the script was written, so its presence is checked again while
    // the window is still open.
    if (!QFileInfo::exists(updater_script_path)) {
        log().error(QStringLiteral("[UPDATE] ERREUR: Le script n'existe pas: %1").arg(updater_script_path));
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, main_window_, QStringLiteral("Erreur Critique"),
            QStringLiteral("Le script updater n'existe pas !\n\nChemin: %1").arg(updater_script_path));
        return;
    }
    // The script replaces the program once it has ended: it starts only when the window has agreed
    // to close, or it would wait for the next quit and install behind the user's back.
    if (!close_window()) {
        log().info(QStringLiteral("[UPDATE] Fermeture annulée: mise à jour abandonnée"));
        discard_prepared_update();
        user_dialogs().show_message(
            UserDialogs::MessageKind::Information, main_window_, QStringLiteral("Mise à jour annulée"),
            QStringLiteral("La mise à jour n'a pas été installée : Relevio reste ouvert et rien n'a été "
                           "modifié.\nVous pourrez la relancer depuis « Aide et Options » › « Vérifier les "
                           "mises à jour... »."));
        return;
    }
    if (start_script(updater_script_path)) {
        log().info(QStringLiteral("[UPDATE] Script lancé avec succès"));
    }
    quit_application();
}

} // namespace relevio
