#pragma once

#include "app/json.h"
#include "core/record.h"

#include <QImage>
#include <QObject>
#include <QString>

namespace relevio {

class MainWindow;

// The one open project and the application's data folders.
class ProjectManager : public QObject {
    Q_OBJECT
public:
    explicit ProjectManager(MainWindow* main_window, QObject* parent = nullptr);

    RecordList plan_objects;
    RecordList annotations;
    // Layer records as stored: {"id", "name", "visible"}, in panel order.
    Json layers = Json::array();
    QString current_project_path;
    QString current_image_path;
    bool work_is_saved = true;
    QString app_data_dir;
    QString temp_project_dir;
    // The background held in memory (pasted, transformed, or loaded from the path on first need).
    QImage source_image;

    // "Save", "Discard" or "Cancel".
    QString _prompt_save_changes();

    // The data folder: "Relevio_V2" under APPDATA, or under the home folder without it.
    static QString data_folder();

private:
    MainWindow* main_window_;
};

} // namespace relevio
