#pragma once

#include "core/tool_owner.h"
#include "project/project_host.h"

#include <QObject>
#include <QString>
#include <memory>

class QGraphicsItem;
class QGraphicsScene;

namespace relevio {

class AnnotationItem;
class AnnotatorActionHandler;
class AnnotatorStyles;
class AppSettingsManager;
class BaseTool;
class ClipboardService;
class AutosaveManager;
class HistoryManager;
class HistoryService;
class InteractiveGraphicsView;
class LayerService;
class ProjectManager;
class ToolManager;
class TransformService;
class ViewManager;

// What the annotator needs of the main window beyond the project's needs: its canvas, its icons and
// the window parts that follow the annotator's selection. Implemented by the main window.
class AnnotatorHost : public ProjectHost {
public:
    virtual InteractiveGraphicsView* host_canvas_view() const = 0;
    virtual QString get_icon_path(const QString& name) const = 0;
    virtual void set_adjustment_panel_enabled(bool enabled) = 0;
    virtual void update_undo_redo_actions() = 0;
    // "Grouper" and "Dégrouper" follow the selection.
    virtual void set_group_actions_enabled(bool group, bool ungroup) = 0;
    // The properties shown for the selection are read again (after results or a renumbering).
    virtual void refresh_annotator_panels() = 0;
};

// The services of the annotator, created in their order by the application above it: the project,
// its layers, the scene, the history and the annotator's own tools and styles. The annotator's
// code, and its tools through their owner, reach them here and never the application itself.
class AnnotatorContext : public QObject, public ToolOwnerContext {
    Q_OBJECT
public:
    ~AnnotatorContext() override;

    // The one way to declare the project modified.
    virtual void mark_as_unsaved() = 0;
    // Commits whatever the user is in the middle of (an in-place text edit, the active tool's
    // gesture), as one undoable step each.
    virtual void commit_pending_edits() = 0;
    // Before a command, an undo or a scene rebuild changes the scene: an in-place text edit is
    // committed and the active tool's gesture abandoned.
    virtual void settle_before_change() = 0;

    AnnotatorHost* host = nullptr;
    std::unique_ptr<AppSettingsManager> settings_manager;
    std::unique_ptr<ProjectManager> project_manager;
    std::unique_ptr<LayerService> layer_service;
    QGraphicsScene* scene = nullptr; // owned by the window
    // The last-used styles, made before the tools that read them.
    std::unique_ptr<AnnotatorStyles> annotator_styles;
    std::unique_ptr<ToolManager> tool_manager;
    AutosaveManager* autosave_manager = nullptr; // a child of the context
    std::unique_ptr<HistoryManager> history_manager;
    std::unique_ptr<HistoryService> history_service;
    std::unique_ptr<ClipboardService> clipboard_service;
    std::unique_ptr<TransformService> transform_service;
    std::unique_ptr<AnnotatorActionHandler> annotator_action_handler;
    ViewManager* view_manager = nullptr; // a child of the context
    QString current_theme;
    QGraphicsItem* background_image_item = nullptr;
    QGraphicsItem* plan_overlay_item = nullptr;
    QGraphicsItem* welcome_message_item = nullptr;

protected:
    explicit AnnotatorContext(QObject* parent);
};

// The annotator's context of a tool whose owner is the annotator; null for any other tool.
AnnotatorContext* annotator_context(const BaseTool& tool);

} // namespace relevio
