#include "app/main_action_handler.h"

#include "app/app_context.h"
#include "base/app_settings_manager.h"
#include "app/main_window.h"
#include "base/user_dialogs.h"
#include "project/project_manager.h"

namespace relevio {

MainActionHandler::MainActionHandler(AppContext* context) : QObject(context), context_(context) {}

void MainActionHandler::toggle_theme() {
    context_->current_theme =
        context_->current_theme == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
    context_->settings_manager->set(QStringLiteral("theme"), context_->current_theme.toStdString());
    context_->main_win->apply_theme();
    // The welcome screen takes its colours when it is built.
    context_->main_win->update_welcome_message();
}

void MainActionHandler::recover_project_from_zip() {
    const QString path = user_dialogs().get_open_file_name(context_->main_win,
                                                           QStringLiteral("Récupérer un projet depuis une archive"),
                                                           QString(), QStringLiteral("Archives ZIP (*.zip)"));
    if (!path.isEmpty()) {
        context_->project_manager->validate_and_open_project(path);
    }
}

} // namespace relevio
