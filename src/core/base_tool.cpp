#include "core/base_tool.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "core/command.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/interactive_graphics_view.h"
#include "core/tool_owner.h"

#include <QGraphicsView>
#include <QMouseEvent>
#include <QStatusBar>

namespace relevio {

BaseTool::BaseTool(MainWindow* owner, std::optional<ToolServices> services)
    : owner_window_(owner), services_(std::move(services)) {}

BaseTool::BaseTool(ToolOwner* owner, std::optional<ToolServices> services)
    : owner_(owner), services_(std::move(services)) {}

MainWindow* BaseTool::owner_main_window() const {
    // A main window as owner has no main window of its own: the window is reached through its
    // context, exactly as for any other owner that has a context.
    if (owner_window_) {
        return owner_window_->context ? owner_window_->context->main_win : nullptr;
    }
    if (!owner_) {
        return nullptr;
    }
    if (MainWindow* window = owner_->owner_main_window()) {
        return window;
    }
    AppContext* context = owner_->owner_context();
    return context ? context->main_win : nullptr;
}

AppContext* BaseTool::owner_context() const {
    if (owner_window_) {
        return owner_window_->context;
    }
    return owner_ ? owner_->owner_context() : nullptr;
}

ToolServices BaseTool::build_services_from_owner() const {
    ToolServices built;
    built.main_window = owner_main_window();
    if (owner_) {
        built.scene = owner_->plan_scene();
        built.view = owner_->plan_view();
        built.history_manager = owner_->owner_history_manager();
    }
    if (AppContext* context = owner_context()) {
        built.project_manager = context->project_manager.get();
        built.history_service = context->history_service.get();
    }
    return built;
}

const ToolServices& BaseTool::services() const {
    if (!services_) {
        services_ = build_services_from_owner();
    }
    return *services_;
}

MainWindow* BaseTool::main_window() const {
    if (MainWindow* window = services().main_window) {
        return window;
    }
    if (owner_) {
        return owner_->owner_main_window();
    }
    return owner_window_;
}

AppContext* BaseTool::context() const {
    if (MainWindow* window = main_window()) {
        if (window->context) {
            return window->context;
        }
    }
    return owner_context();
}

QGraphicsScene* BaseTool::scene() const {
    if (QGraphicsScene* scene = services().scene) {
        return scene;
    }
    if (owner_) {
        if (QGraphicsScene* scene = owner_->plan_scene()) {
            return scene;
        }
    }
    AppContext* app = context();
    return app ? app->scene : nullptr;
}

QGraphicsView* BaseTool::view() const {
    if (QGraphicsView* view = services().view) {
        return view;
    }
    if (owner_) {
        if (QGraphicsView* view = owner_->plan_view()) {
            return view;
        }
    }
    MainWindow* window = main_window();
    return window ? window->canvas_view : nullptr;
}

ProjectManager* BaseTool::project_manager() const {
    if (ProjectManager* project = services().project_manager) {
        return project;
    }
    AppContext* app = context();
    return app ? app->project_manager.get() : nullptr;
}

HistoryService* BaseTool::history_service() const {
    if (HistoryService* service = services().history_service) {
        return service;
    }
    if (owner_) {
        if (HistoryService* service = owner_->owner_history_service()) {
            return service;
        }
    }
    AppContext* app = context();
    return app ? app->history_service.get() : nullptr;
}

HistoryManager* BaseTool::history_manager() const {
    if (HistoryManager* manager = services().history_manager) {
        return manager;
    }
    if (HistoryService* service = services().history_service) {
        return &service->manager();
    }
    if (owner_) {
        if (HistoryManager* manager = owner_->owner_history_manager()) {
            return manager;
        }
    }
    AppContext* app = context();
    if (!app) {
        return nullptr;
    }
    if (app->history_service) {
        return &app->history_service->manager();
    }
    return app->history_manager.get();
}

QWidget* BaseTool::dialog_parent() const {
    if (owner_) {
        if (QWidget* widget = owner_->owner_widget()) {
            return widget;
        }
    }
    return main_window();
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

void BaseTool::show_status(const QString& text) const {
    MainWindow* window = main_window();
    if (!window) {
        return;
    }
    if (text.isEmpty()) {
        window->statusBar()->clearMessage();
    } else {
        window->statusBar()->showMessage(text);
    }
}

} // namespace relevio
