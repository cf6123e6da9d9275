#pragma once

class QGraphicsScene;
class QGraphicsView;
class QString;
class QWidget;

namespace relevio {

class HistoryManager;
class HistoryService;
class ProjectManager;

// Whatever a tab hands its own tools beyond the common services below; each tab derives its own.
class ToolOwnerContext {
public:
    virtual ~ToolOwnerContext() = default;

protected:
    ToolOwnerContext() = default;
    ToolOwnerContext(const ToolOwnerContext&) = default;
    ToolOwnerContext& operator=(const ToolOwnerContext&) = default;
};

// What the owner of a set of tools offers them: the main window for the annotator's tools, the
// plan drawer tab for its own. Tools ask at every use, because the annotator's tools are created
// before the canvas and the history exist. Each operation is optional: null means the owner has no
// such thing.
class ToolOwner {
public:
    virtual ~ToolOwner() = default;

    // The services of the tab above the tools (the annotator's context, say), for the tools of that
    // tab, which know its concrete type; the tool framework never reaches into it.
    virtual ToolOwnerContext* owner_context() const { return nullptr; }

    virtual QGraphicsScene* owner_scene() const { return nullptr; }
    virtual QGraphicsView* owner_view() const { return nullptr; }
    virtual ProjectManager* owner_project_manager() const { return nullptr; }
    virtual HistoryService* owner_history_service() const { return nullptr; }
    virtual HistoryManager* owner_history_manager() const { return nullptr; }
    // The parent of the dialogs a tool opens.
    virtual QWidget* owner_widget() const { return nullptr; }
    // Shows a status-bar message without a time-out; an empty text clears the bar.
    virtual void show_owner_status(const QString& /*text*/) {}

protected:
    ToolOwner() = default;
    ToolOwner(const ToolOwner&) = default;
    ToolOwner& operator=(const ToolOwner&) = default;
};

} // namespace relevio
