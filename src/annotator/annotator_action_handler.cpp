/*
 * Passes menu actions on to the context's services and holds nothing but a reference to that
 * context. Rotation, flipping and the clipboard are direct calls, while the probe result actions
 * build a ProbeResultsService for the occasion. The services have to exist in the context before
 * an action is triggered, since the pointers are used without a check, apart from the host and the
 * tool manager.
 */
#include "annotator/annotator_action_handler.h"

#include "annotator/annotator_context.h"
#include "annotator/annotator_tab.h"
#include "annotator/clipboard_service.h"
#include "annotator/probe_results_service.h"
#include "annotator/tools/tool_manager.h"
#include "base/user_dialogs.h"
#include "core/interactive_graphics_view.h"
#include "core/transforms/transform_service.h"

namespace relevio {

void AnnotatorActionHandler::rotate_project(double angle) { context_.transform_service->rotate(angle); }

void AnnotatorActionHandler::flip_project(const QString& mode) { context_.transform_service->flip(mode); }

void AnnotatorActionHandler::show_print_preview_dialog() {
    user_dialogs().show_message(
        UserDialogs::MessageKind::Information, (context_.host ? context_.host->host_widget() : nullptr),
        QStringLiteral("Fonction indisponible"),
        QStringLiteral("L'impression est temporairement désactivée le temps de corriger les "
                       "problèmes rencontrés."));
}

// Built anew for each action, so the service sees the project, scene and host that the context
// holds at that moment.
ProbeResultsService AnnotatorActionHandler::results_service() {
    ProbeResultsServices services;
    services.context = &context_;
    services.parent = (context_.host ? context_.host->host_widget() : nullptr);
    services.project = context_.project_manager.get();
    services.layers = context_.layer_service.get();
    services.history = context_.history_service.get();
    services.scene = context_.scene;
    // The callback captures the host pointer by value and does not refer back to this handler.
    AnnotatorHost* host = context_.host;
    services.refresh_panels = [host] {
        if (host) {
            host->refresh_annotator_panels();
        }
    };
    return ProbeResultsService(std::move(services));
}

bool AnnotatorActionHandler::update_amiante_results() {
    return results_service().update_amiante_results();
}

bool AnnotatorActionHandler::renumber_sampling_points() {
    return results_service().renumber_sampling_points();
}

bool AnnotatorActionHandler::insert_results_legend() {
    // A margin of a few screen pixels inside the visible part of the plan, whatever the zoom.
    QPointF position(20, 20);
    if (const QGraphicsView* view = context_.host ? context_.host->host_canvas_view() : nullptr) {
        const QRectF visible = view->mapToScene(view->viewport()->rect()).boundingRect();
        // Dividing by the zoom keeps the margin constant on screen: at a scale of 2, 24 / 2 = 12
        // scene units, which again cover 24 pixels. A scale that is zero or negative counts as 1.
        const qreal scale = view->transform().m11() > 0 ? view->transform().m11() : 1.0;
        position = visible.topLeft() + QPointF(24, 24) / scale;
    }
    // The hook is tested before it is called because it may be empty; the legend then goes to the
    // "default" layer.
    const QString layer = context_.tool_manager && context_.tool_manager->hooks().active_layer_id
                              ? context_.tool_manager->hooks().active_layer_id()
                              : QStringLiteral("default");
    return results_service().insert_results_legend(position, layer);
}

bool AnnotatorActionHandler::copy_selection() {
    return context_.clipboard_service->copy_selection();
}

bool AnnotatorActionHandler::paste_selection(bool in_place) {
    return context_.clipboard_service->paste_selection(in_place);
}

} // namespace relevio
