#include "project/project_manager.h"

#include "app/main_window.h"
#include "app/user_dialogs.h"

#include <QDir>

namespace relevio {

QString ProjectManager::data_folder() {
    const QString appdata = qEnvironmentVariable("APPDATA");
    const QString base = appdata.isEmpty() ? QDir::homePath() : appdata;
    return QDir(base).filePath(QStringLiteral("Relevio_V2"));
}

ProjectManager::ProjectManager(MainWindow* main_window, QObject* parent)
    : QObject(parent), main_window_(main_window) {
    app_data_dir = data_folder();
    QDir().mkpath(app_data_dir);
    temp_project_dir = QDir(app_data_dir).filePath(QStringLiteral("temp_project_files"));
    // Whatever a previous run unpacked is stale: start from an empty folder.
    QDir(temp_project_dir).removeRecursively();
    QDir().mkpath(temp_project_dir);
}

QString ProjectManager::_prompt_save_changes() {
    const int choice = user_dialogs().ask_choice(
        UserDialogs::MessageKind::Question, main_window_, QStringLiteral("Modifications non enregistrées"),
        QStringLiteral("Voulez-vous enregistrer vos modifications ?"),
        {QStringLiteral("Sauvegarder"), QStringLiteral("Quitter sans sauvegarder"), QStringLiteral("Annuler")}, 0, 2);
    switch (choice) {
    case 0:
        return QStringLiteral("Save");
    case 1:
        return QStringLiteral("Discard");
    default:
        return QStringLiteral("Cancel");
    }
}

} // namespace relevio
