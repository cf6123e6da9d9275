#include "app/app_context.h"

#include "annotator/annotator_action_handler.h"
#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab.h"
#include "annotator/clipboard_service.h"
#include "annotator/commands/update_properties_command.h"
#include "annotator/items/annotation_item.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/items/leader_box.h"
#include "annotator/items/text_item.h"
#include "annotator/probe_results_service.h"
#include "annotator/tools/edit_tool.h"
#include "annotator/tools/tool_manager.h"
#include "annotator/view_manager.h"
#include "app/main_action_handler.h"
#include "app/main_window.h"
#include "app/ui_manager.h"
#include "base/app_settings_manager.h"
#include "base/user_dialogs.h"
#include "base/widgets/dock_widgets.h"
#include "core/base_tool.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/transforms/transform_service.h"
#include "panels/layer_manager_widget.h"
#include "panels/properties_manager.h"
#include "panels/property_panel.h"
#include "project/autosave_manager.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

#include <QApplication>
#include <QGraphicsItem>
#include <QGraphicsScene>

namespace relevio {

AppContext::AppContext(MainWindow* main_window) : AnnotatorContext(main_window), main_win(main_window) {
    host = main_window;
    settings_manager = std::make_unique<AppSettingsManager>();
    project_manager = std::make_unique<ProjectManager>(main_window);
    layer_service = std::make_unique<LayerService>(*project_manager);
    scene = new QGraphicsScene(main_window);
    annotator_styles = std::make_unique<AnnotatorStyles>(settings_manager.get());
    // Markers are sized for what they are placed on: the background, else the drawn plan.
    annotator_styles->picture_size = [this]() -> QSizeF {
        if (background_image_item) {
            return background_image_item->sceneBoundingRect().size();
        }
        if (plan_overlay_item) {
            return plan_overlay_item->sceneBoundingRect().size();
        }
        return {};
    };
    tool_manager = std::make_unique<ToolManager>(main_window, *annotator_styles);
    autosave_manager = new AutosaveManager(project_manager.get(), this, main_window);
    tool_manager->register_tool(QStringLiteral("tool_edit"), std::make_unique<EditTool>(main_window));
    tool_manager->hooks().crop = [this](const QRectF& rect) { transform_service->crop(rect); };
    HistoryHooks hooks;
    hooks.before_change = [this] { settle_before_change(); };
    hooks.refresh = [this, main_window] {
        // Deleting a sample, undoing a result or renumbering changes what linked items derive.
        ProbeResultsService::refresh_result_dependents(*scene, *project_manager);
        main_window->update_unified_undo_redo_actions();
        // A command may give an empty project its first record, or undo take the last one away.
        main_window->update_welcome_message();
    };
    hooks.mark_as_unsaved = [this] { mark_as_unsaved(); };
    hooks.mark_autosave_dirty = [this] { autosave_manager->mark_dirty(); };
    history_manager = std::make_unique<HistoryManager>(std::move(hooks));
    history_service = std::make_unique<HistoryService>(*history_manager);
    project_manager->set_layer_service(layer_service.get());
    ClipboardServices clipboard;
    clipboard.context = this;
    clipboard.parent = main_window;
    clipboard.scene = scene;
    clipboard.project = project_manager.get();
    clipboard.layers = layer_service.get();
    clipboard.history = history_service.get();
    clipboard.styles = annotator_styles.get();
    clipboard.active_layer_id = [this] { return tool_manager->hooks().active_layer_id(); };
    clipboard.update_scene_visibility = [main_window] {
        // A paste onto a hidden layer shows it again: its box on the layer page follows.
        if (main_window->layer_manager) {
            main_window->layer_manager->populate_layers();
        }
        main_window->update_scene_visibility();
    };
    clipboard.notify = [main_window](const QString& text, NotificationKind kind) {
        main_window->notify(text, kind);
    };
    clipboard_service = std::make_unique<ClipboardService>(std::move(clipboard));
    project_manager->set_record_item_test(
        [](const QGraphicsItem* item) { return as_annotation_item(item) != nullptr; });
    transform_service = std::make_unique<TransformService>(*this);
    main_action_handler = std::make_unique<MainActionHandler>(this);
    annotator_action_handler = std::make_unique<AnnotatorActionHandler>(*this);
    view_manager = new ViewManager(this, main_window);
    // Text edited in place becomes one undoable change of the record's text.
    TextItem::set_text_committed_hook([this](TextItem& item, const QString& text) {
        Json change = Json::object();
        change["text"] = text.toStdString();
        history_service->execute(std::make_unique<UpdatePropertiesCommand>(
            *this, std::vector<QGraphicsItem*>{&item}, std::vector<Json>{std::move(change)}));
    });
    AnnotationItem::set_rename_handler([this](AnnotationItem& item) { rename_probe(item); });
    current_theme = settings_manager->get_string(QStringLiteral("theme"), QStringLiteral("dark"));
    connect(this, &AppContext::project_dirty_state_changed, main_window, &MainWindow::update_window_title);
}

AppContext::~AppContext() {
    // The item hooks are process-wide: they must not outlive the context they call.
    TextItem::set_text_committed_hook({});
    // Both callbacks capture this; left installed, the next edit or rename would call into a
    // destroyed object.
    AnnotationItem::set_rename_handler({});
}

void AppContext::mark_as_unsaved() {
    // Once the flag has dropped, further edits emit nothing until something sets it again. It
    // changes before the signal, so the connected slots already see the unsaved state.
    if (project_manager->work_is_saved) {
        project_manager->work_is_saved = false;
        Q_EMIT project_dirty_state_changed();
    }
}

UserDialogs& AppContext::dialogs() const {
    return user_dialogs();
}

QImage AppContext::transform_source_image() {
    // A null image tells the caller that there is no background to transform.
    return project_manager->has_background() ? project_manager->get_source_image() : QImage();
}

const RecordList& AppContext::transform_records() const {
    // This is the project's own list, not a copy: the reference follows whatever changes the
    // project's records later.
    return project_manager->annotations;
}

void AppContext::load_transformed_project(const QImage& image, const RecordList& records) {
    view_manager->load_transformed_image(image, records);
}

HistoryService* AppContext::transform_history() const {
    return history_service.get();
}

void AppContext::commit_pending_edits() {
    // A value typed in a property panel and not confirmed yet is part of the work: leaving the
    // field confirms it, as a click elsewhere would, before a save, a close or a tab change.
    QWidget* focused = QApplication::focusWidget();
    // Only a field inside the properties dock is made to lose focus; focus anywhere else stays
    // where it is.
    if (focused && main_win && main_win->properties_dock &&
        main_win->properties_dock->isAncestorOf(focused)) {
        focused->clearFocus();
    }
    finish_text_editing(scene);
    if (BaseTool* tool = tool_manager ? tool_manager->get_active_tool() : nullptr) {
        // The drawing under way is completed and kept here, whereas settle_before_change() cancels
        // it.
        tool->finalize_drawing();
    }
}

void AppContext::settle_before_change() {
    // A value typed in a panel and not confirmed yet belongs before whatever comes next, on the
    // record it was typed for; the field keeps the focus.
    if (main_win && main_win->properties_manager) {
        if (PropertyPanel* panel = main_win->properties_manager->current_panel()) {
            panel->commit_pending_edit();
        }
    }
    finish_text_editing(scene);
    if (BaseTool* tool = tool_manager ? tool_manager->get_active_tool() : nullptr) {
        tool->cancel_gesture();
    }
}

void AppContext::rename_probe(AnnotationItem& item) {
    const RecordPtr& record = item.model();
    if (!record) {
        return;
    }
    const QString current = record->text("number");
    const std::optional<QString> answer =
        user_dialogs().get_text(main_win, QStringLiteral("Renommer le prélèvement"),
                                QStringLiteral("Numéro du prélèvement :"), current);
    if (!answer) {
        return;
    }
    // Trimmed before being cut, so leading spaces do not use up the character limit.
    const QString number = answer->trimmed().left(LeaderBox::MAX_NUMBER_CHARS);
    // An empty or unchanged number ends here, which keeps steps that change nothing out of the
    // undo history: " P12 " typed over "P12" does nothing.
    if (number.isEmpty() || number == current) {
        return;
    }
    Json change = Json::object();
    change["number"] = number.toStdString();
    history_service->execute(std::make_unique<UpdatePropertiesCommand>(
        *this, std::vector<QGraphicsItem*>{&item}, std::vector<Json>{change}));
    // Runs after the command, so the panels are refreshed with the new number in place.
    main_win->refresh_annotator_panels();
}

} // namespace relevio
