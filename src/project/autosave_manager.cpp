/*
 * Saves a recovery copy in the background by checking a dirty flag on each tick of a repeating
 * timer. The flag gathers any number of changes into one write, which the project manager
 * performs.
 */
#include "project/autosave_manager.h"

#include "base/app_constants.h"
#include "app/app_context.h"
#include "project/project_manager.h"

#include <QDir>
#include <QTimer>
#include <cstdio>

namespace relevio {

AutosaveManager::AutosaveManager(AppContext* context, QObject* timer_owner)
    : QObject(context), timer(new QTimer(timer_owner)), context_(context) {
    timer->setInterval(AUTOSAVE_INTERVAL_MS);
    connect(timer, &QTimer::timeout, this, &AutosaveManager::on_timer_tick);
}

void AutosaveManager::start() {
    timer->start();
    std::printf("Sauvegarde automatique activée (intervalle: %.1fs)\n", AUTOSAVE_INTERVAL_MS / 1000.0);
    std::fflush(stdout);
}

void AutosaveManager::stop() { timer->stop(); }

void AutosaveManager::on_timer_tick() {
    if (!is_dirty) {
        return;
    }
    const ProjectManager& project = *context_->project_manager;
    // A drawn plan or annotations are work worth recovering even without a background.
    const bool has_work = project.has_background() || !project.plan_objects.empty() || !project.annotations.empty();
    // The flag stays set on this path, so content that appears later is saved at the next tick
    // without another mark_dirty().
    if (!has_work) {
        return;
    }
    context_->project_manager->perform_autosave();
    // Later ticks return at the first test until mark_dirty() is called again.
    mark_clean();
}

QString AutosaveManager::get_autosave_path(const ProjectManager& project_manager) {
    return QDir(project_manager.app_data_dir).filePath(QLatin1String(AUTOSAVE_FILE_NAME));
}

} // namespace relevio
