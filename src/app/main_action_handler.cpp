#include "app/main_action_handler.h"

#include "app/app_context.h"
#include "app/app_settings_manager.h"
#include "app/main_window.h"

namespace relevio {

MainActionHandler::MainActionHandler(AppContext* context) : QObject(context), context_(context) {}

void MainActionHandler::toggle_theme() {
    context_->current_theme =
        context_->current_theme == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
    context_->settings_manager->set(QStringLiteral("theme"), context_->current_theme.toStdString());
    context_->main_win->apply_theme();
}

} // namespace relevio
