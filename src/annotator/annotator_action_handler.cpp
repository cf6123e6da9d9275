#include "annotator/annotator_action_handler.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "base/user_dialogs.h"
#include "core/transforms/transform_service.h"

namespace relevio {

void AnnotatorActionHandler::rotate_project(double angle) { context_.transform_service->rotate(angle); }

void AnnotatorActionHandler::flip_project(const QString& mode) { context_.transform_service->flip(mode); }

void AnnotatorActionHandler::show_print_preview_dialog() {
    user_dialogs().show_message(UserDialogs::MessageKind::Information, context_.main_win,
                                QStringLiteral("Fonction indisponible"),
                                QStringLiteral("L'impression est temporairement désactivée le temps de corriger les "
                                               "problèmes rencontrés."));
}

} // namespace relevio
