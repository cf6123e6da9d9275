#pragma once

#include "core/transforms/transform_target.h"

#include <QObject>
#include <QString>
#include <memory>

class QGraphicsScene;
class QGraphicsItem;

namespace relevio {

class MainWindow;
class AppSettingsManager;
class ProjectManager;
class MainActionHandler;
class LayerService;
class AutosaveManager;
class ViewManager;
class AnnotatorStyles;
class ToolManager;
class TransformService;
class AnnotatorActionHandler;
class AnnotationItem;
class HistoryManager;
class HistoryService;
class UserDialogs;
class ClipboardService;

// Creates and owns every service for the life of the process, in a fixed order: later services
// may look up the earlier ones through the context.
class AppContext : public QObject, public TransformTarget {
    Q_OBJECT
public:
    explicit AppContext(MainWindow* main_window);
    ~AppContext() override;

    // The one way to declare the project modified; signals only the saved-to-unsaved change.
    void mark_as_unsaved();

    UserDialogs& dialogs() const;

    // The whole-project transforms act on the project's background and records.
    QImage transform_source_image() override;
    const RecordList& transform_records() const override;
    void load_transformed_project(const QImage& image, const RecordList& records) override;
    HistoryService* transform_history() const override;

    // Commits whatever the user is in the middle of on the annotator, as one undoable step each: an
    // in-place text edit, then the active tool's gesture. Called before a close, a save, a project
    // replacement or a tab switch is decided, so that nothing typed or dragged is lost or ignored.
    void commit_pending_edits();
    // Before a command, an undo or a scene rebuild changes the scene: an in-place text edit is
    // committed and the active tool's gesture abandoned (its records put back).
    void settle_before_change();

    // The renumbering prompt of a probe, opened by a double-click on its number box.
    void rename_probe(AnnotationItem& item);

    MainWindow* main_win;
    std::unique_ptr<AppSettingsManager> settings_manager;
    std::unique_ptr<ProjectManager> project_manager;
    std::unique_ptr<LayerService> layer_service;
    QGraphicsScene* scene; // owned by the main window
    // The annotator tab's last-used styles, made before the tools that read them.
    std::unique_ptr<AnnotatorStyles> annotator_styles;
    std::unique_ptr<ToolManager> tool_manager;
    AutosaveManager* autosave_manager; // a child of the context; its timer belongs to the window
    std::unique_ptr<HistoryManager> history_manager;
    std::unique_ptr<HistoryService> history_service;
    std::unique_ptr<ClipboardService> clipboard_service;
    std::unique_ptr<TransformService> transform_service;
    std::unique_ptr<MainActionHandler> main_action_handler;
    std::unique_ptr<AnnotatorActionHandler> annotator_action_handler;
    ViewManager* view_manager; // a child of the context
    QString current_theme;
    QGraphicsItem* background_image_item = nullptr;
    QGraphicsItem* plan_overlay_item = nullptr;
    QGraphicsItem* welcome_message_item = nullptr;

Q_SIGNALS:
    void project_dirty_state_changed();
};

} // namespace relevio
