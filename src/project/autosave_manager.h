#pragma once

#include <QObject>
#include <QString>

class QTimer;

namespace relevio {

class ProjectManager;

// Writes the recovery file every minute when a command ran since the last save, load or autosave.
class AutosaveManager : public QObject {
    Q_OBJECT
public:
    // The timer belongs to `timer_owner` (the main window) and starts stopped.
    AutosaveManager(ProjectManager* project, QObject* parent, QObject* timer_owner);

    void start();
    void stop();
    void mark_dirty() { is_dirty = true; }
    void mark_clean() { is_dirty = false; }
    // One tick of the timer: autosaves when there is work worth recovering.
    void on_timer_tick();

    static QString get_autosave_path(const ProjectManager& project_manager);

    bool is_dirty = false;
    QTimer* timer;

private:
    ProjectManager* project_;
};

} // namespace relevio
