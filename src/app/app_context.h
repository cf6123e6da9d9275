#pragma once

#include "annotator/annotator_context.h"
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
class AppContext : public AnnotatorContext, public TransformTarget {
    Q_OBJECT
public:
    explicit AppContext(MainWindow* main_window);
    ~AppContext() override;

    // Signals only the saved-to-unsaved change.
    void mark_as_unsaved() override;

    UserDialogs& dialogs() const;

    // The whole-project transforms act on the project's background and records.
    QImage transform_source_image() override;
    const RecordList& transform_records() const override;
    void load_transformed_project(const QImage& image, const RecordList& records) override;
    HistoryService* transform_history() const override;

    // Called before a close, a save, a project replacement or a tab switch is decided, so that
    // nothing typed or dragged is lost or ignored.
    void commit_pending_edits() override;
    void settle_before_change() override;

    // The renumbering prompt of a probe, opened by a double-click on its number box.
    void rename_probe(AnnotationItem& item);

    MainWindow* main_win;
    std::unique_ptr<MainActionHandler> main_action_handler;

Q_SIGNALS:
    void project_dirty_state_changed();
};

} // namespace relevio
