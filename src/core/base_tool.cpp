/*
 * Gives tools their access to scene, view, project and history, and adds the view and command
 * helpers built on it. Where a service can be given explicitly, it is used first and the owner is
 * asked only when it is null. The helpers go through these accessors at each call, so a tool
 * follows an owner whose canvas or history appears later. Without a view, the drag and tracking
 * setters do nothing.
 */
#include "core/base_tool.h"

#include "core/command.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/tool_owner.h"

#include <QGraphicsView>
#include <QMouseEvent>

namespace relevio {

// The owner is kept as a plain pointer and called at later times, so it must outlive the tool's
// use of it.
BaseTool::BaseTool(ToolOwner* owner, std::optional<ToolServices> services)
    : owner_(owner), services_(services.value_or(ToolServices())) {}

ToolOwnerContext* BaseTool::context() const {
    return owner_ ? owner_->owner_context() : nullptr;
}

QGraphicsScene* BaseTool::scene() const {
    if (services_.scene) {
        return services_.scene;
    }
    return owner_ ? owner_->owner_scene() : nullptr;
}

QGraphicsView* BaseTool::view() const {
    if (services_.view) {
        return services_.view;
    }
    return owner_ ? owner_->owner_view() : nullptr;
}

ProjectManager* BaseTool::project_manager() const {
    if (services_.project_manager) {
        return services_.project_manager;
    }
    return owner_ ? owner_->owner_project_manager() : nullptr;
}

HistoryService* BaseTool::history_service() const {
    if (services_.history_service) {
        return services_.history_service;
    }
    return owner_ ? owner_->owner_history_service() : nullptr;
}

HistoryManager* BaseTool::history_manager() const {
    if (services_.history_manager) {
        return services_.history_manager;
    }
    // An explicit service outranks the owner's manager, so that both history accessors lead to the
    // same stacks when only a service was given.
    if (services_.history_service) {
        return &services_.history_service->manager();
    }
    if (!owner_) {
        return nullptr;
    }
    if (HistoryManager* manager = owner_->owner_history_manager()) {
        return manager;
    }
    HistoryService* service = owner_->owner_history_service();
    return service ? &service->manager() : nullptr;
}

QWidget* BaseTool::dialog_parent() const {
    return owner_ ? owner_->owner_widget() : nullptr;
}

bool BaseTool::execute_command(std::unique_ptr<Command> command) const {
    if (!command) {
        return false;
    }
    if (HistoryService* service = history_service()) {
        service->execute(std::move(command));
        return true;
    }
    if (HistoryManager* manager = history_manager()) {
        manager->execute(std::move(command));
        return true;
    }
    return false;
}

QPointF BaseTool::scene_pos(const QMouseEvent* event) const {
    const QGraphicsView* canvas = view();
    if (!canvas) {
        return event->position();
    }
    // viewportTransform() maps scene to viewport, so its inverse is needed. At a zoom of 2 with no
    // scroll offset, viewport x 101 gives scene x 50.5, a fraction kept because the mapping works
    // on QPointF.
    return canvas->viewportTransform().inverted().map(event->position());
}

void BaseTool::set_hover_tracking(bool on) const {
    if (QGraphicsView* canvas = view()) {
        // Mouse events reach the view through its viewport: that is where tracking takes effect.
        canvas->setMouseTracking(on);
        canvas->viewport()->setMouseTracking(on);
    }
}

void BaseTool::set_no_drag_mode() const {
    if (QGraphicsView* canvas = view()) {
        canvas->setDragMode(QGraphicsView::NoDrag);
    }
}

// Turning it off leaves the drag mode as set_no_drag_mode() does and also stops hover moves.
void BaseTool::set_selection_mode(bool on) const {
    if (QGraphicsView* canvas = view()) {
        canvas->setDragMode(on ? QGraphicsView::RubberBandDrag : QGraphicsView::NoDrag);
    }
    set_hover_tracking(on);
}

void BaseTool::show_status(const QString& text) const {
    if (owner_) {
        owner_->show_owner_status(text);
    }
}

} // namespace relevio
