#include "project/project_manager.h"

#include "base/system_error_text.h"
#include "project/project_host.h"

#include "base/app_settings_manager.h"
#include "base/logger.h"
#include "base/notifier.h"
#include "base/user_dialogs.h"
#include "core/history_manager.h"
#include "core/picture_reading.h"
#include "project/autosave_manager.h"
#include "project/image_adjuster.h"
#include "project/image_exporter.h"
#include "project/probe_register.h"
#include "project/project_file.h"
#include "project/project_json_writer.h"
#include "project/project_utils.h"
#include "project/recent_projects_manager.h"
#include "project/session_temp_folder.h"
#include "project/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStatusBar>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

namespace relevio {

namespace {

// Parsed JSON takes several times its text in memory: a project description never comes near this.
constexpr qint64 kMaxProjectJsonBytes = 256LL * 1024 * 1024;

QByteArray read_whole_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("Impossible de lire %1 (%2)")
                                     .arg(path, french_error_text(file.errorString()))
                                     .toStdString());
    }
    if (file.size() > kMaxProjectJsonBytes) {
        throw std::runtime_error(QStringLiteral("Fichier trop volumineux : %1").arg(path).toStdString());
    }
    return file.readAll();
}

QString what(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

// True when the file holds a picture format that is compressed already (JPEG, PNG, GIF, WebP):
// deflating it again gains under 1 % and costs a full pass over its bytes. Read from its first
// bytes, as an extension can lie; a BMP or TIFF scan may be raw pixels and is still deflated.
bool holds_compressed_picture(const QString& path) {
    QFile file(path);
    char head[12] = {};
    if (!file.open(QIODevice::ReadOnly) || file.read(head, sizeof head) != qint64(sizeof head)) {
        return false;
    }
    const auto starts = [&](const char* magic, int length, int at = 0) {
        return std::memcmp(head + at, magic, static_cast<std::size_t>(length)) == 0;
    };
    return starts("\xFF\xD8\xFF", 3) || starts("\x89PNG\r\n\x1A\n", 8) || starts("GIF8", 4) ||
           (starts("RIFF", 4) && starts("WEBP", 4, 8));
}

// The whole file is decoded: a known extension, or even a valid header, does not make a picture.
// Why a picture of that size is refused, or nothing when it fits once converted to 4 bytes a pixel.
// Checked from the header, before any pixel is allocated: a forged header of 100 000 x 100 000
// pixels is refused at once.
QString oversize_reason(const QSize& size) {
    return converted_size_reason(size);
}

bool decode_picture(const QString& path, QImage& image, QString& reason) {
    QImageReader reader(path);
    reason = oversize_reason(reader.size());
    if (!reason.isEmpty()) {
        return false;
    }
    return read_picture(path, image, reason);
}

// The file name of a stored path written on any system: "C:\\Plans\\plan.png" gives "plan.png"
// here too.
QString file_name_of_stored_path(const QString& stored) {
    const qsizetype separator =
        std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    return stored.mid(separator + 1);
}

// Decodes a picture on a thread of its own while the caller reads the rest of the project; the
// thread is joined however the caller leaves.
class PictureDecoding {
public:
    explicit PictureDecoding(const QString& path)
        : path_(path), thread_([this] { decoded_ = read_picture(path_, image_, reason_); }) {}
    ~PictureDecoding() {
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    PictureDecoding(const PictureDecoding&) = delete;
    PictureDecoding& operator=(const PictureDecoding&) = delete;

    const QString& path() const { return path_; }
    bool take(QImage& image, QString& reason) {
        thread_.join();
        image = std::move(image_);
        reason = reason_;
        return decoded_;
    }

private:
    const QString path_;
    QImage image_;
    QString reason_;
    bool decoded_ = false;
    std::thread thread_;
};

// The picture that an unpacked archive of ours holds: "background_image" and its extension, alone.
// The confined name of the one entry at the archive's top level whose name starts with
// "background_image", as the archives we write name their background; "" when there is not exactly
// one.
QString background_entry_candidate(const QStringList& entry_names) {
    QString found;
    int count = 0;
    for (const QString& raw : entry_names) {
        if (raw.endsWith(QLatin1Char('/')) || raw.endsWith(QLatin1Char('\\'))) {
            continue;
        }
        const QString name = confined_entry_name(raw);
        if (!name.contains(QLatin1Char('/')) && name.startsWith(QLatin1String("background_image"))) {
            found = name;
            ++count;
        }
    }
    return count == 1 ? found : QString();
}

// Keeps a save's partial file on the session's list for as long as it may exist.
// It outlives the writer, whose end removes a partial file left by a failure.
class PartialFileNote {
public:
    explicit PartialFileNote(SessionTempFolder* session) : session_(session) {}
    void record(const QString& path) {
        path_ = path;
        if (session_) {
            session_->note_partial_file(path_);
        }
    }
    ~PartialFileNote() {
        if (session_ && !path_.isEmpty()) {
            session_->forget_partial_file(path_);
        }
    }
    PartialFileNote(const PartialFileNote&) = delete;
    PartialFileNote& operator=(const PartialFileNote&) = delete;

private:
    SessionTempFolder* session_;
    QString path_;
};

// A progress dialog shown only to a user; the command line has none.
class SaveProgress {
public:
    // The status bar follows the dialog, so the progress stays in sight once the dialog is gone.
    explicit SaveProgress(ProjectHost* host) {
        if (host && !host->is_headless()) {
            dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Sauvegarde en cours..."), QString(),
                                                        0, 100, host->host_widget());
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setCancelButton(nullptr);
            dialog_->setMinimumDuration(0);
            dialog_->setValue(0);
            notifier_ = find_notifier(host->host_widget());
        }
        if (notifier_) {
            notifier_->begin_status_task(QStringLiteral("Sauvegarde en cours..."), 100);
        }
    }
    void set(int value) {
        if (dialog_) {
            dialog_->setValue(value);
        }
        if (notifier_) {
            notifier_->update_status_task(value);
        }
    }
    void succeed(const QString& message) {
        if (notifier_) {
            notifier_->end_status_task(message);
            notifier_ = nullptr;
        }
    }
    ~SaveProgress() {
        if (dialog_) {
            dialog_->close();
        }
        // A failed save leaves no finished-looking bar behind.
        if (notifier_) {
            notifier_->end_status_task(QString(), 0);
        }
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
    Notifier* notifier_ = nullptr;
};

} // namespace

QString ProjectManager::data_folder() {
    const QString appdata = qEnvironmentVariable("APPDATA");
    const QString base = appdata.isEmpty() ? QDir::homePath() : appdata;
    return QDir(base).filePath(QStringLiteral("Relevio_V2"));
}

ProjectManager::ProjectManager(ProjectHost* host, QObject* parent) : QObject(parent), host_(host) {
    app_data_dir = data_folder();
    QDir().mkpath(app_data_dir);
    // Every running instance unpacks into a folder of its own: emptying a shared one at start
    // would pull the background from under another instance's open project. The folders (and
    // half-written saves) of instances that died are removed here, whichever kind they were.
    const QString sessions = QDir(app_data_dir).filePath(QStringLiteral("temp_project_files"));
    const QString system_sessions = QDir::temp().filePath(QStringLiteral("relevio-sessions"));
    SessionTempFolder::remove_stale_folders(sessions);
    SessionTempFolder::remove_stale_folders(system_sessions);
    // A headless run, or one that cannot write in the data folder, works in the system's
    // temporary folder.
    if (!host || !host->is_headless()) {
        session_temp_dir_ = std::make_unique<SessionTempFolder>(sessions);
    }
    if (!session_temp_dir_ || session_temp_dir_->path().isEmpty()) {
        session_temp_dir_ = std::make_unique<SessionTempFolder>(system_sessions);
    }
    temp_project_dir = session_temp_dir_->path();
    if (temp_project_dir.isEmpty()) {
        private_temp_dir_ =
            std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("relevio-XXXXXX")));
        temp_project_dir = private_temp_dir_->path();
    }
}

ProjectManager::~ProjectManager() = default;

QWidget* ProjectManager::dialog_parent() const {
    return host_ ? host_->host_widget() : nullptr;
}

void ProjectManager::show_status(const QString& text, int timeout_ms) {
    if (host_) {
        host_->show_status_message(text, timeout_ms);
    }
}

// ---- Guard and user commands -------------------------------------------------------------

QString ProjectManager::_prompt_save_changes() {
    const int choice = user_dialogs().ask_choice(
        UserDialogs::MessageKind::Question, dialog_parent(), QStringLiteral("Modifications non enregistrées"),
        QStringLiteral("Voulez-vous enregistrer vos modifications ?"),
        {QStringLiteral("Sauvegarder"), QStringLiteral("Quitter sans sauvegarder"),
         QStringLiteral("Annuler")},
        0, 2,
        {UserDialogs::ButtonRole::Accept, UserDialogs::ButtonRole::Reject, UserDialogs::ButtonRole::Cancel});
    switch (choice) {
    case 0:
        return QStringLiteral("Save");
    case 1:
        return QStringLiteral("Discard");
    default:
        return QStringLiteral("Cancel");
    }
}

bool ProjectManager::confirm_replace_project() {
    // What is being typed or dragged counts as a modification: it is committed before asking.
    commit_pending_edits();
    if (work_is_saved) {
        return true;
    }
    const QString choice = _prompt_save_changes();
    if (choice == QLatin1String("Save")) {
        return save_project();
    }
    return choice == QLatin1String("Discard");
}

void ProjectManager::commit_pending_edits() {
    if (host_) {
        host_->commit_pending_edits();
    }
}

void ProjectManager::reset_project_data() {
    plan_objects.clear();
    annotations.clear();
    layers = Json::array();
    source_image = QImage();
    skipped_records = 0;
    host_->clear_history();
}

void ProjectManager::mark_loaded_project_saved() {
    LayerService::ensure_default_layer(layers);
    host_->update_scene_visibility();
    host_->mark_autosave_clean();
    work_is_saved = true;
    host_->update_window_title();
    host_->update_welcome_message();
}

void ProjectManager::refuse_oversized_picture(const QString& path, const QString& reason) {
    log().error(QStringLiteral("Image refusée %1 : %2").arg(path, reason));
    // The background is asked for again at every display: one message per picture.
    if (refused_picture_path_ == path) {
        return;
    }
    refused_picture_path_ = path;
    user_dialogs().show_message(
        UserDialogs::MessageKind::Warning, dialog_parent(), QStringLiteral("Image trop grande"),
        QStringLiteral("L'image « %1 » ne peut pas être ouverte : %2.\nLe projet est ouvert "
                       "sans image de fond.")
            .arg(QFileInfo(path).fileName(), reason));
}

void ProjectManager::refuse_picture(const QString& path, const QString& reason) {
    user_dialogs().show_message(UserDialogs::MessageKind::Warning, dialog_parent(),
                                QStringLiteral("Image invalide"),
                                QStringLiteral("Le fichier « %1 » n'est pas une image lisible.\nErreur : %2")
                                    .arg(QFileInfo(path).fileName(), reason));
}

bool ProjectManager::new_project() {
    if (!confirm_replace_project()) {
        return false;
    }
    const QString image = user_dialogs().get_open_file_name(
        dialog_parent(), QStringLiteral("Choisir une image de fond"), dialog_folder(), picture_file_filter());
    if (image.isEmpty()) {
        return false;
    }
    remember_folder(image);
    // Checked before anything is replaced: a file that is no picture leaves the project as it was.
    QImage decoded;
    QString reason;
    if (!decode_picture(image, decoded, reason)) {
        refuse_picture(image, reason);
        return false;
    }
    current_project_path.clear();
    reset_project_data();
    current_image_path = image;
    keep_checked_picture(image, std::move(decoded));
    host_->set_image_adjustments(ImageAdjustments());
    host_->rebuild_scene_from_models();
    checked_picture_ = QImage();
    if (plan_document_) {
        plan_document_->start_new_plan();
    }
    mark_loaded_project_saved();
    return true;
}

bool ProjectManager::new_blank_project() {
    if (!confirm_replace_project()) {
        return false;
    }
    current_project_path.clear();
    current_image_path.clear();
    reset_project_data();
    host_->set_image_adjustments(ImageAdjustments());
    host_->rebuild_scene_from_models();
    if (plan_document_) {
        plan_document_->start_new_plan();
    }
    mark_loaded_project_saved();
    return true;
}

bool ProjectManager::open_project() {
    if (!confirm_replace_project()) {
        return false;
    }
    const QString path = user_dialogs().get_open_file_name(
        dialog_parent(), QStringLiteral("Ouvrir un projet"), dialog_folder(),
        QStringLiteral("Projets (*.rvproj *.locproj_v3 *.locproj)"));
    remember_folder(path);
    return !path.isEmpty() && validate_and_open_project(path);
}

bool ProjectManager::save_project() {
    // Once the project has a file of its own it is written there; the first time, or for a file it
    // was only read from (a legacy project, an archive recovered from), the name is asked.
    if (!current_project_path.endsWith(QLatin1String(".rvproj"), Qt::CaseInsensitive)) {
        return save_project_as();
    }
    commit_pending_edits();
    if (current_image_path.isEmpty() && source_image.isNull() && plan_objects.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, dialog_parent(),
                                    QStringLiteral("Action impossible"),
                                    QStringLiteral("Aucun contenu à sauvegarder."));
        return false;
    }
    return _perform_save(current_project_path);
}

bool ProjectManager::save_project_as() {
    commit_pending_edits();
    if (current_image_path.isEmpty() && source_image.isNull() && plan_objects.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, dialog_parent(),
                                    QStringLiteral("Action impossible"),
                                    QStringLiteral("Aucun contenu à sauvegarder."));
        return false;
    }
    // Without its extension the file could not be opened again.
    const QString path =
        choose_save_file_name(dialog_parent(), QStringLiteral("Enregistrer le projet sous..."),
                              suggested_path(QStringLiteral(".rvproj")),
                              QStringLiteral("Projets Relevio (*.rvproj)"), QStringLiteral(".rvproj"));
    if (path.isEmpty()) {
        return false;
    }
    remember_folder(path);
    current_project_path = path;
    return _perform_save(path);
}

// ---- Writing -----------------------------------------------------------------------------

bool ProjectManager::_perform_save(const QString& path) {
    SaveProgress progress(host_);
    try {
        const QString image_entry = image_entry_name(current_image_path, !source_image.isNull());
        progress.set(10);
        const QByteArray json =
            project_json_text(image_entry, host_->image_adjustments(), layers, plan_objects, annotations);
        progress.set(50);
        PartialFileNote note(session_temp_dir_.get());
        ZipWriter writer(path);
        // Recorded before the partial file exists: if this instance dies while writing it, the
        // next one removes it.
        note.record(writer.partial_path());
        // The lightest level: the description is a small part of the archive, and a higher level
        // takes several times as long for a few kilobytes less.
        writer.add_bytes(QLatin1String(PROJECT_JSON_ENTRY), json, 1);
        progress.set(70);
        if (!current_image_path.isEmpty() && QFileInfo(current_image_path).isFile()) {
            // A raw picture still gains from a light deflate, which costs little.
            writer.add_file(image_entry, current_image_path,
                            holds_compressed_picture(current_image_path) ? ZipWriter::kStored : 1);
        } else if (!source_image.isNull() && !image_entry.isEmpty()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!source_image.save(&buffer, "PNG")) {
                throw std::runtime_error("encodage PNG de l'image de fond impossible");
            }
            writer.add_bytes(image_entry, png, ZipWriter::kStored);
        }
        writer.commit();
        progress.set(100);
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Impossible de sauvegarder le projet %1").arg(path), failure);
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, dialog_parent(), QStringLiteral("Erreur"),
            QStringLiteral("Impossible de sauvegarder le projet.\nErreur : %1").arg(what(failure)));
        return false;
    }
    work_is_saved = true;
    host_->mark_autosave_clean();
    host_->update_window_title();
    const QString message = QStringLiteral("Projet sauvegardé : %1").arg(QFileInfo(path).fileName());
    progress.succeed(message);
    raise_toast(host_ ? host_->host_widget() : nullptr, QLatin1String(TOAST_SUCCESS), message);
    show_status(message);
    add_to_recent_projects(path);
    return true;
}

QString ProjectManager::dialog_folder() const {
    // A project opened from an archive we unpacked names its own file, not the unpacking folder.
    if (!current_project_path.isEmpty()) {
        const QFileInfo project(current_project_path);
        if (project.absoluteDir().exists()) {
            return project.absolutePath();
        }
    }
    if (AppSettingsManager* settings = host_ ? host_->settings() : nullptr) {
        const QString last = settings->get_string(QStringLiteral("ui.last_folder"), QString());
        if (!last.isEmpty() && QFileInfo(last).isDir()) {
            return last;
        }
    }
    return QDir::homePath();
}

QString ProjectManager::suggested_path(const QString& extension) const {
    QString name;
    if (!current_project_path.isEmpty()) {
        name = QFileInfo(current_project_path).completeBaseName();
    } else if (!current_image_path.isEmpty() && !current_image_path.startsWith(QLatin1String("embedded:")) &&
               !(temp_project_dir.size() > 0 && current_image_path.startsWith(temp_project_dir))) {
        // A new project from a scan is named after the scan.
        name = QFileInfo(current_image_path).completeBaseName();
    }
    if (name.isEmpty()) {
        name = QStringLiteral("Projet");
    }
    return QDir(dialog_folder()).filePath(name + extension);
}

void ProjectManager::remember_folder(const QString& chosen_path) {
    if (chosen_path.isEmpty()) {
        return;
    }
    if (AppSettingsManager* settings = host_ ? host_->settings() : nullptr) {
        settings->set(QStringLiteral("ui.last_folder"), QFileInfo(chosen_path).absolutePath().toStdString());
    }
}

void ProjectManager::add_to_recent_projects(const QString& path) {
    if (!remembers_recent_projects) {
        return;
    }
    try {
        RecentProjectsManager(*host_->settings()).add_project(path, QFileInfo(path).fileName());
    } catch (const std::exception& failure) {
        log().warning(QStringLiteral("Impossible d'ajouter le projet aux récents : %1").arg(what(failure)));
    }
}

// ---- Reading -----------------------------------------------------------------------------

void ProjectManager::report_open_failure(const QString& path, const std::exception& failure) {
    log().error(QStringLiteral("Impossible d'ouvrir le projet %1").arg(path), failure);
    user_dialogs().show_message(
        UserDialogs::MessageKind::Critical, dialog_parent(), QStringLiteral("Erreur d'Ouverture"),
        QStringLiteral("Impossible d'ouvrir le projet.\nErreur : %1").arg(what(failure)));
}

bool ProjectManager::validate_and_open_project(const QString& path) {
    const bool archive = path.endsWith(QLatin1String(".rvproj")) || path.endsWith(QLatin1String(".zip"));
    const bool legacy = path.endsWith(QLatin1String(".locproj_v3")) || path.endsWith(QLatin1String(".locproj"));
    bool loaded = false;
    if (QFileInfo(path).isDir()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Critical, dialog_parent(),
                                    QStringLiteral("Fichier Incompatible"),
                                    QStringLiteral("« %1 » est un dossier, pas un fichier de projet.")
                                        .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    try {
        if (archive) {
            if (!ZipReader(path).has_entry(QLatin1String(PROJECT_JSON_ENTRY))) {
                user_dialogs().show_message(
                    UserDialogs::MessageKind::Critical, dialog_parent(),
                    QStringLiteral("Fichier Incompatible"),
                    QStringLiteral("Ce type de fichier n'est pas supporté ou est corrompu."));
                return false;
            }
            loaded = open_packaged_project(path);
            if (loaded && path.endsWith(QLatin1String(".zip"))) {
                user_dialogs().show_message(
                    UserDialogs::MessageKind::Information, dialog_parent(),
                    QStringLiteral("Récupération Réussie"),
                    QStringLiteral("Le projet a été récupéré avec succès depuis l'archive ZIP.\n\n"
                                   "N'oubliez pas de l'enregistrer au format standard `.rvproj`."));
            }
        } else if (legacy) {
            loaded = open_legacy_project(path);
        } else {
            user_dialogs().show_message(
                UserDialogs::MessageKind::Critical, dialog_parent(), QStringLiteral("Fichier Incompatible"),
                QStringLiteral("Ce type de fichier n'est pas supporté ou est corrompu."));
            return false;
        }
    } catch (const std::exception& failure) {
        report_open_failure(path, failure);
        return false;
    }
    if (loaded) {
        add_to_recent_projects(path);
    }
    return loaded;
}

QString ProjectManager::new_extraction_folder() const {
    const QString folder =
        QDir(temp_project_dir)
            .filePath(QStringLiteral("archive-%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(12)));
    if (!QDir().mkpath(folder)) {
        throw std::runtime_error(
            QStringLiteral("Impossible de créer le dossier %1").arg(folder).toStdString());
    }
    return folder;
}

bool ProjectManager::open_packaged_project(const QString& path) {
    // The archive is unpacked and checked beside the open project's files, which stay untouched
    // until the new project has replaced it: a damaged archive must leave the project on screen
    // (and what "Enregistrer sous" writes of it) as it was.
    const QString staging = new_extraction_folder();
    ProjectText project;
    QString image_path;
    // The background of an archive we wrote is known by its name before the description says so:
    // it is decoded meanwhile, and used once the description names it.
    std::optional<PictureDecoding> early_decoding;
    std::optional<ZipReader> archive;
    QString guessed_entry;
    try {
        archive.emplace(path);
        // Only what the project uses leaves the archive: its description, read in memory, and its
        // background. Entries it does not name are neither unpacked nor given folders.
        const QString json_entry = archive->entry_with_confined_name(QLatin1String(PROJECT_JSON_ENTRY));
        if (json_entry.isEmpty()) {
            throw std::runtime_error("Le fichier 'project.json' est introuvable dans l'archive.");
        }
        const QByteArray json_text = archive->read_entry(json_entry, kMaxProjectJsonBytes);
        guessed_entry = background_entry_candidate(archive->entry_names());
        if (!guessed_entry.isEmpty()) {
            archive->extract_entries(staging, {guessed_entry});
            early_decoding.emplace(QDir(staging).filePath(guessed_entry));
        }
        project = read_project_text(json_text);
    } catch (...) {
        early_decoding.reset();
        QDir(staging).removeRecursively();
        throw;
    }
    const Json stored_name = project.data.value("image_filename", Json(""));
    const QString image_name = stored_name.is_string() ? QString::fromStdString(stored_name.get<std::string>()) : QString();
    if (!image_name.isEmpty()) {
        // The stored name is confined like the entries, so it can only point into the folder.
        const QString confined = confined_entry_name(image_name);
        const QString candidate = QDir(staging).filePath(confined);
        if (!confined.isEmpty() && confined != guessed_entry &&
            !archive->entry_with_confined_name(confined).isEmpty()) {
            try {
                archive->extract_entries(staging, {confined});
            } catch (...) {
                early_decoding.reset();
                QDir(staging).removeRecursively();
                throw;
            }
        }
        if (!confined.isEmpty() && QFileInfo(candidate).isFile()) {
            image_path = candidate;
            // Decoded now, so that a refused picture is said, and a good one is not decoded twice.
            QImage decoded;
            QString reason;
            const bool read = early_decoding && early_decoding->path() == candidate
                                  ? early_decoding->take(decoded, reason)
                                  : read_picture(candidate, decoded, reason);
            if (read) {
                keep_checked_picture(candidate, std::move(decoded));
            } else {
                // The file stays the project's background, so that a save keeps it. It is said once:
                // the display's own size check must not say it a second time.
                refused_picture_path_ = candidate;
                user_dialogs().show_message(
                    UserDialogs::MessageKind::Warning, dialog_parent(), QStringLiteral("Image illisible"),
                    QStringLiteral(
                        "L'image de fond « %1 » ne peut pas être affichée : %2.\nLe plan sera chargé "
                        "sans image de fond.")
                        .arg(image_name, reason));
            }
        } else {
            user_dialogs().show_message(
                UserDialogs::MessageKind::Warning, dialog_parent(), QStringLiteral("Image Manquante"),
                QStringLiteral("L'image '%1' est introuvable. Le plan sera chargé sans image de fond.")
                    .arg(image_name));
        }
    }
    current_project_path = path;
    load_parsed_project(std::move(project.body),
                        image_path.isEmpty() ? ImageSource() : ImageSource(image_path));
    checked_picture_ = QImage();
    // The previous archive's files served the project just replaced; the new one keeps its own
    // folder for as long as it is open, so that a later save copies its image back byte for byte.
    if (!extraction_dir_.isEmpty()) {
        QDir(extraction_dir_).removeRecursively();
    }
    extraction_dir_ = staging;
    return true;
}

QString ProjectManager::ask_background_image(const QString& title, const QString& text, const QString& folder) {
    if (!ask_yes_no(dialog_parent(), title, text, QStringLiteral("yes"))) {
        return QString();
    }
    // The folder given is the one the project came from: the picture is looked for beside it.
    return user_dialogs().get_open_file_name(dialog_parent(), QStringLiteral("Localiser l'image de fond"),
                                             folder, picture_file_filter());
}

bool ProjectManager::open_legacy_project(const QString& path) {
    ProjectText project = read_project_text(read_whole_file(path));
    const Json& data = project.data;
    if (!data.contains("image_path") || !data["image_path"].is_string()) {
        throw std::runtime_error("clé 'image_path' absente du projet");
    }
    const QString stored = QString::fromStdString(data["image_path"].get<std::string>());
    const QString file_name = file_name_of_stored_path(stored);
    const QString folder = QFileInfo(path).absolutePath();
    // Only a picture is taken: the file is stored byte for byte in the next saved project, so a
    // path to any other file must not carry that file along.
    QString image_path;
    QImage decoded;
    QString reason;
    // A file found under that name but no picture is said as such: "introuvable" would send the
    // user looking for a file that is there.
    QString unreadable;
    QString unreadable_reason;
    for (const QString& candidate : {stored, file_name}) {
        const QString located = candidate.isEmpty() ? QString() : QDir(folder).filePath(candidate);
        if (located.isEmpty() || !QFileInfo(located).isFile()) {
            continue;
        }
        if (decode_picture(located, decoded, reason)) {
            image_path = located;
            break;
        }
        if (unreadable.isEmpty()) {
            unreadable = located;
            unreadable_reason = reason;
        }
    }
    if (image_path.isEmpty()) {
        image_path =
            unreadable.isEmpty()
                ? ask_background_image(
                      QStringLiteral("Image manquante"),
                      QStringLiteral("L'image de fond « %1 » est introuvable.\nVoulez-vous la "
                                     "localiser manuellement ?")
                          .arg(file_name),
                      folder)
                : ask_background_image(
                      QStringLiteral("Image illisible"),
                      QStringLiteral("Le fichier « %1 » existe mais n'est pas une image lisible (%2)."
                                     "\nVoulez-vous localiser l'image de fond manuellement ?")
                          .arg(QDir::toNativeSeparators(unreadable), unreadable_reason),
                      folder);
        if (image_path.isEmpty()) {
            return false;
        }
        if (!decode_picture(image_path, decoded, reason)) {
            refuse_picture(image_path, reason);
            return false;
        }
    }
    current_project_path = path;
    keep_checked_picture(image_path, std::move(decoded));
    load_parsed_project(std::move(project.body), ImageSource(image_path));
    checked_picture_ = QImage();
    return true;
}

void ProjectManager::keep_checked_picture(const QString& path, QImage picture) {
    checked_picture_path_ = path;
    checked_picture_ = std::move(picture);
}

void ProjectManager::_load_project_data(const Json& data, const ImageSource& image_source) {
    load_parsed_project(parse_project_body(data), image_source);
}

void ProjectManager::load_parsed_project(ParsedProject parsed, const ImageSource& image_source) {
    reset_project_data();
    if (const QString* path = std::get_if<QString>(&image_source)) {
        current_image_path = *path;
    } else if (const QImage* image = std::get_if<QImage>(&image_source)) {
        source_image = to_background_format(*image);
        // A name without extension: readers go by content.
        current_image_path = QStringLiteral("embedded:") +
                             QDir(QDir::tempPath()).filePath(QStringLiteral("tmp") + QUuid::createUuid().toString(QUuid::Id128))
                                 .remove(QLatin1Char('.'));
    } else {
        current_image_path.clear();
    }
    plan_objects = std::move(parsed.plan_objects);
    host_->set_image_adjustments(parsed.adjustments);
    layers = std::move(parsed.layers);
    annotations = std::move(parsed.annotations);
    skipped_records = parsed.skipped_records;
    host_->rebuild_scene_from_models();
    if (plan_document_) {
        plan_document_->reload_plan_from_project();
    }
    mark_loaded_project_saved();
    if (skipped_records > 0) {
        // Records are refused one by one (a damaged one, a zone of a million points, a font of
        // 10⁸ points): the project opens, and the user knows what is missing from it.
        const QString text =
            skipped_records == 1
                ? QStringLiteral(
                      "1 objet du projet n'a pas pu être lu : il est endommagé ou dépasse les limites de "
                      "Relevio (le détail est dans le journal). Il n'est pas affiché, et le projet ne le "
                      "contiendra plus s'il est enregistré.")
                : QStringLiteral(
                      "%1 objets du projet n'ont pas pu être lus : ils sont endommagés ou dépassent les "
                      "limites de Relevio (le détail est dans le journal). Ils ne sont pas affichés, et le "
                      "projet ne les contiendra plus s'il est enregistré.")
                      .arg(skipped_records);
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, dialog_parent(),
                                    QStringLiteral("Objets ignorés"), text);
    }
}

// ---- Recovery file -------------------------------------------------------------------------

void ProjectManager::perform_autosave() {
    try {
        // A background held only in memory cannot be referred to by path.
        const QString image_path = current_image_path.startsWith(QLatin1String("embedded:")) ? QString()
                                                                                              : current_image_path;
        const Json data =
            build_autosave_json(image_path, host_->image_adjustments(), layers, plan_objects, annotations);
        QSaveFile file(AutosaveManager::get_autosave_path(*this));
        if (!file.open(QIODevice::WriteOnly)) {
            throw std::runtime_error(french_error_text(file.errorString()).toStdString());
        }
        file.write(dump_project_json(data));
        if (QString reason; !commit_save_file(file, &reason)) {
            throw std::runtime_error(reason.toStdString());
        }
        log().info(QStringLiteral("Progression sauvegardée automatiquement."));
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Erreur lors de la sauvegarde automatique : %1").arg(what(failure)), failure);
    }
}

void ProjectManager::check_for_autosave() {
    const QString path = AutosaveManager::get_autosave_path(*this);
    if (!QFileInfo::exists(path)) {
        return;
    }
    if (ask_yes_no(dialog_parent(), QStringLiteral("Récupération de session"),
                   QStringLiteral("Une session non enregistrée a été trouvée. Voulez-vous la récupérer ?"),
                   QStringLiteral("yes"))) {
        try {
            ProjectText project = read_project_text(read_whole_file(path));
            const Json& data = project.data;
            const Json stored = data.value("image_path", Json());
            QString image_path = stored.is_string() ? QString::fromStdString(stored.get<std::string>()) : QString();
            if (image_path.startsWith(QLatin1String("embedded:"))) {
                image_path.clear();
            }
            if (!image_path.isEmpty() && !QFileInfo(image_path).isFile()) {
                image_path = ask_background_image(
                    QStringLiteral("Image manquante"),
                    QStringLiteral("L'image de fond « %1 » est introuvable.\nVoulez-vous la localiser manuellement ou "
                                   "continuer sans image ?")
                        .arg(QFileInfo(image_path).fileName()),
                    QFileInfo(image_path).absolutePath());
            }
            current_project_path.clear();
            load_parsed_project(std::move(project.body),
                                image_path.isEmpty() ? ImageSource() : ImageSource(image_path));
            const QString message = QStringLiteral("Session précédente récupérée.");
            raise_toast(host_ ? host_->host_widget() : nullptr, QLatin1String(TOAST_INFO), message);
            show_status(message);
            host_->mark_as_unsaved();
        } catch (const std::exception& failure) {
            log().error(QStringLiteral("Erreur de récupération de session"), failure);
            user_dialogs().show_message(
                UserDialogs::MessageKind::Critical, dialog_parent(), QStringLiteral("Erreur de Récupération"),
                QStringLiteral("Impossible de récupérer la session.\nErreur : %1").arg(what(failure)));
        }
    }
    clear_autosave_file();
}

void ProjectManager::clear_autosave_file() {
    const QString path = AutosaveManager::get_autosave_path(*this);
    QFile file(path);
    if (file.exists() && !file.remove()) {
        log().warning(QStringLiteral("Erreur de suppression du fichier d'autosave: %1").arg(file.errorString()));
    }
}

// ---- Image export ----------------------------------------------------------------------------

ExportScene ProjectManager::export_scene() {
    ExportScene parts;
    if (!host_) {
        return parts;
    }
    host_->settle_scene_for_output();
    parts.scene = host_->host_scene();
    parts.background = host_->host_background_item();
    parts.plan_overlay = host_->host_plan_overlay_item();
    if (parts.background && has_background()) {
        parts.source_image = get_source_image();
    }
    parts.adjustments = host_->image_adjustments();
    parts.carries_record = record_item_test_;
    return parts;
}

bool ProjectManager::export_as_image() {
    if (!has_background() && annotations.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, dialog_parent(),
                                    QStringLiteral("Rien à exporter"), QStringLiteral("La scène est vide."));
        return false;
    }
    ImageExporter exporter(export_service, export_history, session_temp_dir_.get());
    QString written;
    const bool exported = exporter.export_as_image(
        export_scene(), dialog_parent(), host_ && !host_->is_headless(),
        [this](const QString& text, int timeout_ms) { show_status(text, timeout_ms); },
        suggested_path(QStringLiteral(".png")), &written);
    remember_folder(written);
    return exported;
}

bool ProjectManager::export_probe_register() {
    QString written;
    const bool exported = ProbeRegister::export_register(
        *this, dialog_parent(),
        [this](const QString& text, int timeout_ms) { show_status(text, timeout_ms); }, &written);
    remember_folder(written);
    return exported;
}

// ---- Background and numbering ------------------------------------------------------------

QImage ProjectManager::get_source_image() {
    if (source_image.isNull() && !checked_picture_.isNull() && checked_picture_path_ == current_image_path) {
        // Decoded a moment ago to check it: no need to read a large scan twice.
        source_image = to_background_format(std::exchange(checked_picture_, QImage()));
    }
    if (source_image.isNull() && !current_image_path.isEmpty() && QFileInfo(current_image_path).isFile()) {
        QImageReader reader(current_image_path);
        const QString oversize = oversize_reason(reader.size());
        if (!oversize.isEmpty()) {
            refuse_oversized_picture(current_image_path, oversize);
            return QImage();
        }
        // A large scan takes seconds to decode: the user sees that the application works.
        const bool shows_busy = host_ && !host_->is_headless();
        if (shows_busy) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
        QImage image;
        QString reason;
        const bool decoded = read_picture(current_image_path, image, reason);
        if (shows_busy) {
            QGuiApplication::restoreOverrideCursor();
        }
        if (decoded) {
            source_image = to_background_format(std::move(image));
        } else {
            log().error(
                QStringLiteral("Impossible de charger l'image originale depuis %1").arg(current_image_path),
                std::runtime_error(reason.toStdString()));
            return QImage();
        }
    }
    return source_image;
}

QString ProjectManager::get_next_number(const QString& probe_type) const {
    return compute_next_probe_number(annotations, probe_type);
}

// ---- Layers --------------------------------------------------------------------------------

LayerService& ProjectManager::layer_operations() const {
    return layer_service_ ? *layer_service_ : own_layer_service_;
}

void ProjectManager::add_annotation(const RecordPtr& record) {
    layer_operations().add_annotation(record);
}

void ProjectManager::remove_annotation(const RecordPtr& record) {
    layer_operations().remove_annotation(record);
}

std::optional<Json> ProjectManager::find_layer_by_id(const QString& id) const {
    return layer_operations().find_layer_by_id(id);
}

void ProjectManager::remove_layer_and_contents(const QString& id) {
    layer_operations().remove_layer_and_contents(id);
}

std::pair<std::vector<ReportRow>, ReportStatistics> ProjectManager::get_probes_for_report() const {
    return layer_operations().get_probes_for_report();
}

std::vector<ReportRow> ProjectManager::get_register_rows() const {
    return layer_operations().get_register_rows();
}

QString ProjectManager::_find_zone_for_probe(const Record& probe) const {
    return layer_operations().find_zone_for_probe(probe);
}

} // namespace relevio
