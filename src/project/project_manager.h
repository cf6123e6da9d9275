#pragma once

#include "base/json.h"
#include "core/records/record.h"
#include "project/export_history.h"
#include "project/export_service.h"
#include "project/layer_service.h"
#include "project/project_file.h"
#include "project/plan_document.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <variant>

class QWidget;

namespace relevio {

class ProjectHost;
class SessionTempFolder;

// Where a loaded project's background comes from: nothing, a file path, or an image in memory.
using ImageSource = std::variant<std::monostate, QString, QImage>;

// The one open project, its lifecycle (new, open, save, the unsaved-changes guard), the archive
// format and the application's data folders.
class ProjectManager : public QObject {
    Q_OBJECT
public:
    explicit ProjectManager(ProjectHost* host, QObject* parent = nullptr);
    ~ProjectManager() override;

    RecordList plan_objects;
    RecordList annotations;
    // Layer records as stored: {"id", "name", "visible"}, in panel order.
    Json layers = Json::array();
    QString current_project_path;
    QString current_image_path;
    bool work_is_saved = true;
    QString app_data_dir;
    QString temp_project_dir;
    // Where a file dialog starts: the current project's folder, else the last folder a file was
    // chosen in, else the home folder.
    QString dialog_folder() const;
    // The name a save dialog proposes: the project's name (or its background's) with `extension`,
    // in dialog_folder().
    QString suggested_path(const QString& extension) const;
    // The folder of a file the user chose, for the next dialog.
    void remember_folder(const QString& chosen_path);
    // This instance's own temporary folder, which notes the partial files of writes in progress.
    SessionTempFolder* session_temp_folder() const { return session_temp_dir_.get(); }
    // The background held in memory (pasted, transformed, or loaded from the path on first need).
    QImage source_image;
    // Top-level stored records refused or not recognised by the last load.
    int skipped_records = 0;
    // False for a run that must only read, like the command line's "--info": opening and saving
    // then leave the recent projects (and with them the settings file) alone.
    bool remembers_recent_projects = true;

    void set_layer_service(LayerService* service) { layer_service_ = service; }
    // The plan tab, told when a project is created or loaded.
    void set_plan_document(PlanDocument* plan) { plan_document_ = plan; }
    // How the export tells an annotation item from the scene's other items; set by the context.
    void set_record_item_test(std::function<bool(const QGraphicsItem*)> test) { record_item_test_ = std::move(test); }

    // "Enregistrer l'image": true when a picture was written.
    bool export_as_image();
    // "Exporter le registre des prélèvements...": true when the file was written.
    bool export_probe_register();
    // The annotator scene as the export draws it.
    ExportScene export_scene();
    ExportService export_service;
    ExportHistory export_history{data_folder()};

    // User commands.
    bool new_project();
    bool new_blank_project();
    bool open_project();
    bool save_project();
    bool save_project_as();
    // The guard of every command that replaces the project: true to go on.
    bool confirm_replace_project();
    // "Save", "Discard" or "Cancel".
    QString _prompt_save_changes();

    // Archive format.
    bool _perform_save(const QString& path);
    bool validate_and_open_project(const QString& path);
    // Both return false when the user abandons the open; reading failures throw.
    bool open_packaged_project(const QString& path);
    bool open_legacy_project(const QString& path);
    void _load_project_data(const Json& data, const ImageSource& image_source);
    // The same with the records already read.
    void load_parsed_project(ParsedProject parsed, const ImageSource& image_source);

    // Recovery file.
    void perform_autosave();
    void check_for_autosave();
    void clear_autosave_file();

    QImage get_source_image();
    bool has_background() const { return !current_image_path.isEmpty() || !source_image.isNull(); }
    QString get_next_number(const QString& probe_type) const;

    // Layer operations, through the layer service when it has been handed over.
    void add_annotation(const RecordPtr& record);
    void remove_annotation(const RecordPtr& record);
    std::optional<Json> find_layer_by_id(const QString& id) const;
    void remove_layer_and_contents(const QString& id);
    std::pair<std::vector<ReportRow>, ReportStatistics> get_probes_for_report() const;
    std::vector<ReportRow> get_register_rows() const;
    QString _find_zone_for_probe(const Record& probe) const;

    // The data folder: "Relevio_V2" under APPDATA, or under the home folder without it.
    static QString data_folder();

private:
    void commit_pending_edits();
    void reset_project_data();
    void mark_loaded_project_saved();
    void add_to_recent_projects(const QString& path);
    void report_open_failure(const QString& path, const std::exception& failure);
    void show_status(const QString& text, int timeout_ms = 0);
    // Says that the file chosen as the background is no picture.
    void refuse_picture(const QString& path, const QString& reason);
    // Says that the project's background is too large to open, once per picture.
    void refuse_oversized_picture(const QString& path, const QString& reason);
    // Keeps the picture of `path`, just decoded to check it, for the background's first display.
    void keep_checked_picture(const QString& path, QImage picture);
    // A fresh folder under the temporary folder for one archive's entries.
    QString new_extraction_folder() const;
    QString ask_background_image(const QString& title, const QString& text, const QString& folder);

    // The handed-over layer service, or the manager's own before the hand-over.
    LayerService& layer_operations() const;

    ProjectHost* host_;
    // The parent of the lifecycle's dialogs: the host's window, if any.
    QWidget* dialog_parent() const;
    // The folder of this instance under the data folder; a headless run, or one that cannot
    // write there, uses a private folder in the system's temporary folder instead.
    std::unique_ptr<SessionTempFolder> session_temp_dir_;
    std::unique_ptr<QTemporaryDir> private_temp_dir_;
    // A background decoded to check it, kept for its first display.
    QString checked_picture_path_;
    QImage checked_picture_;
    QString refused_picture_path_;
    // Where the open project's archive was unpacked, if it came from one.
    QString extraction_dir_;
    LayerService* layer_service_ = nullptr;
    PlanDocument* plan_document_ = nullptr;
    std::function<bool(const QGraphicsItem*)> record_item_test_;
    mutable LayerService own_layer_service_{*this};
};

} // namespace relevio
