#pragma once

#include "core/tool_services.h"

#include <QPointF>
#include <QString>
#include <memory>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace relevio {

class Command;
class ToolOwner;
class ToolOwnerContext;

// Common base of every tool of both tabs. Every operation is optional: the defaults do nothing, so a
// tool overrides only what it reacts to. Mouse events carry viewport positions; a tool maps them to
// the scene through its view.
//
// A tool reaches the scene, view, project and history through accessors resolved at every use:
// first the services given at creation, then its owner (asked each time, because the annotator
// tools are created before the canvas and the history exist).
class BaseTool {
public:
    virtual ~BaseTool() = default;

    BaseTool(const BaseTool&) = delete;
    BaseTool& operator=(const BaseTool&) = delete;

    // Once one of the four mouse handlers is called, the view does no default processing of the
    // event: a tool that wants rubber bands or item hover invokes them itself.
    virtual void on_press(QMouseEvent* /*event*/) {}
    virtual void on_move(QMouseEvent* /*event*/) {}
    virtual void on_release(QMouseEvent* /*event*/) {}
    virtual void on_double_click(QMouseEvent* /*event*/) {}
    // A key press that no action shortcut took.
    virtual void on_key_press(QKeyEvent* /*event*/) {}

    virtual void activate() {}
    virtual void deactivate() {}
    // Completes a gesture in progress instead of discarding it; called before deactivate() when the
    // tool is switched away from or its tab is left.
    virtual void finalize_drawing() {}
    // Abandons a gesture in progress: the records go back to what they were before it and the tool
    // forgets the items it was holding. Called before a command, an undo or a scene rebuild changes
    // the scene under the tool, so that the next mouse event never reaches a destroyed item.
    virtual void cancel_gesture() {}

    // Resolved references; each may be null when nothing provides it.
    const ToolServices& services() const { return services_; }
    QGraphicsScene* scene() const;
    QGraphicsView* view() const;
    ProjectManager* project_manager() const;
    HistoryService* history_service() const;
    HistoryManager* history_manager() const;
    // The owner's own services, for the tools of that owner's tab, which know their type.
    ToolOwnerContext* context() const;
    // The parent of the dialogs the tool opens: the owner's widget, else the main window.
    QWidget* dialog_parent() const;

    // Runs a command through the history service, or through the history manager when there is no
    // service. Returns false, dropping the command, when neither exists.
    bool execute_command(std::unique_ptr<Command> command) const;

    // The event's position in scene coordinates, without rounding.
    QPointF scene_pos(const QMouseEvent* event) const;
    // Shows a status-bar message without a time-out; an empty text clears the bar.
    void show_status(const QString& text) const;
    // The view's hover tracking: while it is off, moves arrive only with a button held.
    void set_hover_tracking(bool on) const;
    // The view's drag mode back to none (no rubber band, no scroll drag).
    void set_no_drag_mode() const;
    // What the selection tools need of the view while active: rubber-band selection and hover
    // tracking, both on, or both off again.
    void set_selection_mode(bool on) const;

protected:
    // A tool without an owner: only explicit services reach anything.
    BaseTool() = default;
    explicit BaseTool(ToolOwner* owner, std::optional<ToolServices> services = std::nullopt);

private:
    ToolOwner* owner_ = nullptr;
    ToolServices services_;
};

} // namespace relevio
