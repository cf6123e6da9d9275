#pragma once

#include <QObject>
#include <QString>

namespace relevio {

class MainWindow;

// The one open project and the application's data folders.
class ProjectManager : public QObject {
    Q_OBJECT
public:
    explicit ProjectManager(MainWindow* main_window, QObject* parent = nullptr);

    QString current_project_path;
    QString current_image_path;
    bool work_is_saved = true;
    QString app_data_dir;
    QString temp_project_dir;

    // "Save", "Discard" or "Cancel".
    QString _prompt_save_changes();

    // The data folder: "Relevio_V2" under APPDATA, or under the home folder without it.
    static QString data_folder();

private:
    MainWindow* main_window_;
};

} // namespace relevio
