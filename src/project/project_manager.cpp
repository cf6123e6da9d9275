#include "project/project_manager.h"

#include "app/app_context.h"
#include "base/logger.h"
#include "app/main_window.h"
#include "base/user_dialogs.h"
#include "core/history_manager.h"
#include "project/autosave_manager.h"
#include "project/image_exporter.h"
#include "project/probe_register.h"
#include "project/project_file.h"
#include "project/project_utils.h"
#include "project/recent_projects_manager.h"
#include "project/session_temp_folder.h"
#include "project/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProgressDialog>
#include <QSaveFile>
#include <QStatusBar>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace relevio {

namespace {

const QString kImageFilter = QStringLiteral("Images (*.png *.jpg *.jpeg *.bmp)");
// Parsed JSON takes several times its text in memory: a project description never comes near this.
constexpr qint64 kMaxProjectJsonBytes = 256LL * 1024 * 1024;

QByteArray read_whole_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("Impossible de lire %1 (%2)").arg(path, file.errorString()).toStdString());
    }
    if (file.size() > kMaxProjectJsonBytes) {
        throw std::runtime_error(QStringLiteral("Fichier trop volumineux : %1").arg(path).toStdString());
    }
    return file.readAll();
}

QString what(const std::exception& failure) { return QString::fromUtf8(failure.what()); }

// The whole file is decoded: a known extension, or even a valid header, does not make a picture.
bool decode_picture(const QString& path, QImage& image, QString& reason) {
    QImageReader reader(path);
    if (!reader.read(&image)) {
        reason = reader.errorString();
        return false;
    }
    return true;
}

// The file name of a stored path written on any system: "C:\\Plans\\plan.png" gives "plan.png"
// here too.
QString file_name_of_stored_path(const QString& stored) {
    const qsizetype separator =
        std::max(stored.lastIndexOf(QLatin1Char('/')), stored.lastIndexOf(QLatin1Char('\\')));
    return stored.mid(separator + 1);
}

// A progress dialog shown only to a user; the command line has none.
class SaveProgress {
public:
    explicit SaveProgress(MainWindow* window) {
        if (window && !window->is_headless()) {
            dialog_ = std::make_unique<QProgressDialog>(QStringLiteral("Sauvegarde en cours..."), QString(), 0, 100,
                                                        window);
            dialog_->setWindowModality(Qt::WindowModal);
            dialog_->setCancelButton(nullptr);
            dialog_->setMinimumDuration(0);
            dialog_->setValue(0);
        }
    }
    void set(int value) {
        if (dialog_) {
            dialog_->setValue(value);
        }
    }
    ~SaveProgress() {
        if (dialog_) {
            dialog_->close();
        }
    }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

} // namespace

QString ProjectManager::data_folder() {
    const QString appdata = qEnvironmentVariable("APPDATA");
    const QString base = appdata.isEmpty() ? QDir::homePath() : appdata;
    return QDir(base).filePath(QStringLiteral("Relevio_V2"));
}

ProjectManager::ProjectManager(MainWindow* main_window, QObject* parent)
    : QObject(parent), main_window_(main_window) {
    app_data_dir = data_folder();
    QDir().mkpath(app_data_dir);
    if (main_window && main_window->is_headless()) {
        private_temp_dir_ = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("relevio-XXXXXX")));
        temp_project_dir = private_temp_dir_->path();
        return;
    }
    // Every running instance unpacks into a folder of its own: emptying a shared one at start
    // would pull the background from under another instance's open project.
    const QString sessions = QDir(app_data_dir).filePath(QStringLiteral("temp_project_files"));
    SessionTempFolder::remove_stale_folders(sessions);
    session_temp_dir_ = std::make_unique<SessionTempFolder>(sessions);
    temp_project_dir = session_temp_dir_->path();
    if (temp_project_dir.isEmpty()) {
        private_temp_dir_ =
            std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("relevio-XXXXXX")));
        temp_project_dir = private_temp_dir_->path();
    }
}

ProjectManager::~ProjectManager() = default;

void ProjectManager::show_status(const QString& text, int timeout_ms) {
    if (main_window_) {
        main_window_->show_status_message(text, timeout_ms);
    }
}

// ---- Guard and user commands -------------------------------------------------------------

QString ProjectManager::_prompt_save_changes() {
    const int choice = user_dialogs().ask_choice(
        UserDialogs::MessageKind::Question, main_window_, QStringLiteral("Modifications non enregistrées"),
        QStringLiteral("Voulez-vous enregistrer vos modifications ?"),
        {QStringLiteral("Sauvegarder"), QStringLiteral("Quitter sans sauvegarder"), QStringLiteral("Annuler")}, 0, 2,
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
    if (main_window_ && main_window_->context) {
        main_window_->context->commit_pending_edits();
    }
}

void ProjectManager::reset_project_data() {
    plan_objects.clear();
    annotations.clear();
    layers = Json::array();
    source_image = QImage();
    skipped_records = 0;
    main_window_->context->history_manager->clear();
}

void ProjectManager::mark_loaded_project_saved() {
    LayerService::ensure_default_layer(layers);
    main_window_->update_scene_visibility();
    main_window_->context->autosave_manager->mark_clean();
    work_is_saved = true;
    main_window_->update_window_title();
    main_window_->update_welcome_message();
}

void ProjectManager::refuse_picture(const QString& path, const QString& reason) {
    user_dialogs().show_message(UserDialogs::MessageKind::Warning, main_window_,
                                QStringLiteral("Image invalide"),
                                QStringLiteral("Le fichier « %1 » n'est pas une image lisible.\nErreur : %2")
                                    .arg(QFileInfo(path).fileName(), reason));
}

bool ProjectManager::new_project() {
    if (!confirm_replace_project()) {
        return false;
    }
    const QString image = user_dialogs().get_open_file_name(main_window_, QStringLiteral("Choisir une image de fond"),
                                                            QString(), kImageFilter);
    if (image.isEmpty()) {
        return false;
    }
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
    main_window_->set_image_adjustments(ImageAdjustments());
    main_window_->rebuild_scene_from_models();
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
    main_window_->set_image_adjustments(ImageAdjustments());
    main_window_->rebuild_scene_from_models();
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
    const QString path = user_dialogs().get_open_file_name(main_window_, QStringLiteral("Ouvrir un projet"), QString(),
                                                           QStringLiteral("Projets (*.rvproj *.locproj_v3 *.locproj)"));
    return !path.isEmpty() && validate_and_open_project(path);
}

bool ProjectManager::save_project() { return save_project_as(); }

bool ProjectManager::save_project_as() {
    commit_pending_edits();
    if (current_image_path.isEmpty() && source_image.isNull() && plan_objects.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, main_window_, QStringLiteral("Action impossible"),
                                    QStringLiteral("Aucun contenu à sauvegarder."));
        return false;
    }
    // Without its extension the file could not be opened again.
    const QString path =
        choose_save_file_name(main_window_, QStringLiteral("Enregistrer le projet sous..."), QString(),
                              QStringLiteral("Projets Relevio (*.rvproj)"), QStringLiteral(".rvproj"));
    if (path.isEmpty()) {
        return false;
    }
    current_project_path = path;
    return _perform_save(path);
}

// ---- Writing -----------------------------------------------------------------------------

bool ProjectManager::_perform_save(const QString& path) {
    SaveProgress progress(main_window_);
    try {
        const QString image_entry = image_entry_name(current_image_path, !source_image.isNull());
        progress.set(10);
        const Json data = build_project_json(image_entry, main_window_->image_adjustments(), layers, plan_objects,
                                             annotations);
        progress.set(30);
        const QByteArray json = dump_project_json(data);
        progress.set(50);
        ZipWriter writer(path);
        writer.add_bytes(QLatin1String(PROJECT_JSON_ENTRY), json, 6);
        progress.set(70);
        if (!current_image_path.isEmpty() && QFileInfo(current_image_path).isFile()) {
            // Images are compressed already: a low deflate level costs nothing and saves seconds.
            writer.add_file(image_entry, current_image_path, 1);
        } else if (!source_image.isNull() && !image_entry.isEmpty()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (!source_image.save(&buffer, "PNG")) {
                throw std::runtime_error("encodage PNG de l'image de fond impossible");
            }
            writer.add_bytes(image_entry, png, 1);
        }
        writer.commit();
        progress.set(100);
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Impossible de sauvegarder le projet %1").arg(path), failure);
        user_dialogs().show_message(UserDialogs::MessageKind::Critical, main_window_, QStringLiteral("Erreur"),
                                    QStringLiteral("Impossible de sauvegarder le projet.\nErreur : %1").arg(what(failure)));
        return false;
    }
    work_is_saved = true;
    main_window_->context->autosave_manager->mark_clean();
    main_window_->update_window_title();
    const QString message = QStringLiteral("Projet sauvegardé : %1").arg(QFileInfo(path).fileName());
    show_status(message);
    add_to_recent_projects(path);
    return true;
}

void ProjectManager::add_to_recent_projects(const QString& path) {
    if (!remembers_recent_projects) {
        return;
    }
    try {
        RecentProjectsManager(*main_window_->context->settings_manager).add_project(path, QFileInfo(path).fileName());
    } catch (const std::exception& failure) {
        log().warning(QStringLiteral("Impossible d'ajouter le projet aux récents : %1").arg(what(failure)));
    }
}

// ---- Reading -----------------------------------------------------------------------------

void ProjectManager::report_open_failure(const QString& path, const std::exception& failure) {
    log().error(QStringLiteral("Impossible d'ouvrir le projet %1").arg(path), failure);
    user_dialogs().show_message(UserDialogs::MessageKind::Critical, main_window_, QStringLiteral("Erreur d'Ouverture"),
                                QStringLiteral("Impossible d'ouvrir le projet.\nErreur : %1").arg(what(failure)));
}

bool ProjectManager::validate_and_open_project(const QString& path) {
    const bool archive = path.endsWith(QLatin1String(".rvproj")) || path.endsWith(QLatin1String(".zip"));
    const bool legacy = path.endsWith(QLatin1String(".locproj_v3")) || path.endsWith(QLatin1String(".locproj"));
    bool loaded = false;
    try {
        if (archive) {
            if (!ZipReader(path).has_entry(QLatin1String(PROJECT_JSON_ENTRY))) {
                user_dialogs().show_message(UserDialogs::MessageKind::Critical, main_window_,
                                            QStringLiteral("Fichier Incompatible"),
                                            QStringLiteral("Ce type de fichier n'est pas supporté ou est corrompu."));
                return false;
            }
            loaded = open_packaged_project(path);
            if (loaded && path.endsWith(QLatin1String(".zip"))) {
                user_dialogs().show_message(
                    UserDialogs::MessageKind::Information, main_window_, QStringLiteral("Récupération Réussie"),
                    QStringLiteral("Le projet a été récupéré avec succès depuis l'archive ZIP.\n\n"
                                   "N'oubliez pas de l'enregistrer au format standard `.rvproj`."));
            }
        } else if (legacy) {
            loaded = open_legacy_project(path);
        } else {
            user_dialogs().show_message(UserDialogs::MessageKind::Critical, main_window_,
                                        QStringLiteral("Fichier Incompatible"),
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
    Json data;
    QString image_path;
    try {
        ZipReader(path).extract_all(staging);
        const QString json_path = QDir(staging).filePath(QLatin1String(PROJECT_JSON_ENTRY));
        if (!QFileInfo(json_path).isFile()) {
            throw std::runtime_error("Le fichier 'project.json' est introuvable dans l'archive.");
        }
        data = parse_json_text(read_whole_file(json_path));
        if (!data.is_object()) {
            throw std::runtime_error("le contenu du projet n'est pas un objet JSON");
        }
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
    const Json stored_name = data.value("image_filename", Json(""));
    const QString image_name = stored_name.is_string() ? QString::fromStdString(stored_name.get<std::string>()) : QString();
    if (!image_name.isEmpty()) {
        // The stored name is confined like the entries, so it can only point into the folder.
        const QString confined = confined_entry_name(image_name);
        const QString candidate = QDir(staging).filePath(confined);
        if (!confined.isEmpty() && QFileInfo(candidate).isFile()) {
            image_path = candidate;
        } else {
            user_dialogs().show_message(
                UserDialogs::MessageKind::Warning, main_window_, QStringLiteral("Image Manquante"),
                QStringLiteral("L'image '%1' est introuvable. Le plan sera chargé sans image de fond.").arg(image_name));
        }
    }
    current_project_path = path;
    _load_project_data(data, image_path.isEmpty() ? ImageSource() : ImageSource(image_path));
    // The previous archive's files served the project just replaced; the new one keeps its own
    // folder for as long as it is open, so that a later save copies its image back byte for byte.
    if (!extraction_dir_.isEmpty()) {
        QDir(extraction_dir_).removeRecursively();
    }
    extraction_dir_ = staging;
    return true;
}

QString ProjectManager::ask_background_image(const QString& title, const QString& text, const QString& folder) {
    if (!ask_yes_no(main_window_, title, text, QStringLiteral("yes"))) {
        return QString();
    }
    return user_dialogs().get_open_file_name(main_window_, QStringLiteral("Localiser l'image de fond"), folder,
                                             kImageFilter);
}

bool ProjectManager::open_legacy_project(const QString& path) {
    const Json data = parse_json_text(read_whole_file(path));
    if (!data.is_object() || !data.contains("image_path") || !data["image_path"].is_string()) {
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
    for (const QString& candidate : {stored, file_name}) {
        const QString located = candidate.isEmpty() ? QString() : QDir(folder).filePath(candidate);
        if (!located.isEmpty() && QFileInfo(located).isFile() && decode_picture(located, decoded, reason)) {
            image_path = located;
            break;
        }
    }
    if (image_path.isEmpty()) {
        image_path = ask_background_image(
            QStringLiteral("Image manquante"),
            QStringLiteral("L'image de fond « %1 » est introuvable.\nVoulez-vous la localiser manuellement ?").arg(file_name),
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
    _load_project_data(data, ImageSource(image_path));
    checked_picture_ = QImage();
    return true;
}

void ProjectManager::keep_checked_picture(const QString& path, QImage picture) {
    checked_picture_path_ = path;
    checked_picture_ = std::move(picture);
}

void ProjectManager::_load_project_data(const Json& data, const ImageSource& image_source) {
    ParsedProject parsed = parse_project_body(data);
    reset_project_data();
    if (const QString* path = std::get_if<QString>(&image_source)) {
        current_image_path = *path;
    } else if (const QImage* image = std::get_if<QImage>(&image_source)) {
        source_image = image->convertToFormat(QImage::Format_ARGB32);
        // A name without extension: readers go by content.
        current_image_path = QStringLiteral("embedded:") +
                             QDir(QDir::tempPath()).filePath(QStringLiteral("tmp") + QUuid::createUuid().toString(QUuid::Id128))
                                 .remove(QLatin1Char('.'));
    } else {
        current_image_path.clear();
    }
    plan_objects = std::move(parsed.plan_objects);
    main_window_->set_image_adjustments(parsed.adjustments);
    layers = std::move(parsed.layers);
    annotations = std::move(parsed.annotations);
    skipped_records = parsed.skipped_records;
    main_window_->rebuild_scene_from_models();
    if (plan_document_) {
        plan_document_->reload_plan_from_project();
    }
    mark_loaded_project_saved();
}

// ---- Recovery file -------------------------------------------------------------------------

void ProjectManager::perform_autosave() {
    try {
        // A background held only in memory cannot be referred to by path.
        const QString image_path = current_image_path.startsWith(QLatin1String("embedded:")) ? QString()
                                                                                              : current_image_path;
        const Json data = build_autosave_json(image_path, main_window_->image_adjustments(), layers, plan_objects,
                                              annotations);
        QSaveFile file(AutosaveManager::get_autosave_path(*this));
        if (!file.open(QIODevice::WriteOnly)) {
            throw std::runtime_error(file.errorString().toStdString());
        }
        file.write(dump_project_json(data));
        if (!file.commit()) {
            throw std::runtime_error(file.errorString().toStdString());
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
    if (ask_yes_no(main_window_, QStringLiteral("Récupération de session"),
                   QStringLiteral("Une session non enregistrée a été trouvée. Voulez-vous la récupérer ?"),
                   QStringLiteral("yes"))) {
        try {
            const Json data = parse_json_text(read_whole_file(path));
            if (!data.is_object()) {
                throw std::runtime_error("le fichier de récupération n'est pas un objet JSON");
            }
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
            _load_project_data(data, image_path.isEmpty() ? ImageSource() : ImageSource(image_path));
            const QString message = QStringLiteral("Session précédente récupérée.");
            show_status(message);
            main_window_->context->mark_as_unsaved();
        } catch (const std::exception& failure) {
            log().error(QStringLiteral("Erreur de récupération de session"), failure);
            user_dialogs().show_message(UserDialogs::MessageKind::Critical, main_window_,
                                        QStringLiteral("Erreur de Récupération"),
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
    if (!main_window_ || !main_window_->context) {
        return parts;
    }
    AppContext& context = *main_window_->context;
    parts.scene = context.scene;
    parts.background = context.background_image_item;
    parts.plan_overlay = context.plan_overlay_item;
    if (parts.background && has_background()) {
        parts.source_image = get_source_image();
    }
    parts.adjustments = main_window_->image_adjustments();
    parts.carries_record = record_item_test_;
    return parts;
}

bool ProjectManager::export_as_image() {
    if (!has_background() && annotations.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, main_window_, QStringLiteral("Rien à exporter"),
                                    QStringLiteral("La scène est vide."));
        return false;
    }
    ImageExporter exporter(export_service, export_history);
    return exporter.export_as_image(export_scene(), main_window_, main_window_ && !main_window_->is_headless(),
                                    [this](const QString& text, int timeout_ms) { show_status(text, timeout_ms); });
}

bool ProjectManager::export_probe_register() {
    return ProbeRegister::export_register(*this, main_window_,
                                          [this](const QString& text, int timeout_ms) { show_status(text, timeout_ms); });
}

// ---- Background and numbering ------------------------------------------------------------

QImage ProjectManager::get_source_image() {
    if (source_image.isNull() && !checked_picture_.isNull() && checked_picture_path_ == current_image_path) {
        // Decoded a moment ago to check it: no need to read a large scan twice.
        source_image = std::exchange(checked_picture_, QImage()).convertToFormat(QImage::Format_ARGB32);
    }
    if (source_image.isNull() && !current_image_path.isEmpty() && QFileInfo(current_image_path).isFile()) {
        QImageReader reader(current_image_path);
        QImage image;
        if (reader.read(&image)) {
            source_image = image.convertToFormat(QImage::Format_ARGB32);
        } else {
            log().error(QStringLiteral("Impossible de charger l'image originale depuis %1").arg(current_image_path),
                        std::runtime_error(reader.errorString().toStdString()));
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

QString ProjectManager::_find_zone_for_probe(const Record& probe) const {
    return layer_operations().find_zone_for_probe(probe);
}

} // namespace relevio
