/*
 * Ties the two tabs, the docks, the menus and the status bar to the services held by AppContext.
 * The constructor fixes the order: context, widgets, connections, UI manager, then the restored
 * layout, each step using what the earlier ones made. Afterwards most methods forward to the view
 * manager, the project manager or the unified undo, while key presses pass through a fixed chain
 * in keyPressEvent. The image adjustments are held here as a map that the panel and the view
 * manager both work from. A headless window stops before autosaving and shows no toasts.
 */
#include "app/main_window.h"

#include "core/scene_clearing.h"
#include "core/scene_selection.h"
#include "panels/properties_manager.h"

#include "annotator/annotator_action_handler.h"
#include "annotator/annotator_tab.h"
#include "annotator/clipboard_image_import.h"
#include "annotator/commands/update_properties_command.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/items/text_item.h"
#include "annotator/tools/tool_manager.h"
#include "annotator/view_manager.h"
#include "app/app_context.h"
#include "app/ui_builder.h"
#include "app/ui_manager.h"
#include "base/action_table.h"
#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/logger.h"
#include "base/resources.h"
#include "base/theme.h"
#include "base/user_dialogs.h"
#include "base/widgets/dock_widgets.h"
#include "core/base_tool.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/interactive_graphics_view.h"
#include "core/unified_undo.h"
#include "panels/image_adjustment_panel.h"
#include "panels/layer_manager_widget.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"
#include "plan/plan_tab_event_handler.h"
#include "plan/tools/plan_tool_manager.h"
#include "project/autosave_manager.h"
#include "project/project_manager.h"
#include "ui/mini_map_widget.h"
#include "ui/navigator_view.h"
#include "ui/status_indicators_widget.h"
#include "ui/status_progress_widget.h"
#include "ui/tab_transition_animation.h"
#include "ui/toast_manager.h"
#include "ui/welcome_screen_widget.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QResizeEvent>
#include <QSettings>
#include <QShortcutEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace relevio {

namespace {
// These names are shared by save_geometry_and_state and restore_geometry_and_state. With a changed
// name the value stored earlier is no longer found, and the default applies at the next start.
const char* const kDockStateKey = "main_window/dock_state";
const char* const kGeometryKey = "main_window/geometry";
const char* const kMaximizedKey = "main_window/is_maximized";
const char* const kLastTabKey = "main_window/last_tab_index";
const char* const kGestionVisibleKey = "main_window/gestion_dock_visible";

// Returned by value although QSettings cannot be copied: the object is built directly in the
// caller's variable. The window layout is kept in this store, while the preferences go through the
// context's settings manager.
QSettings native_settings() {
    return QSettings(QLatin1String(ORGANIZATION_NAME), QLatin1String(APPLICATION_NAME));
}
} // namespace

MainWindow::MainWindow(const QString& font_family, bool headless, QWidget* parent)
    : QMainWindow(parent), default_font_family(font_family), headless_(headless) {
    // Comes first because the following steps reach the services through it. While it is being
    // constructed the window has no widgets yet, so the callbacks it stores look them up when they
    // are called.
    context = new AppContext(this);
    builder = std::make_unique<UIBuilder>(this);
    image_adjustment_settings = {{QStringLiteral("brightness"), 1.0},
                                 {QStringLiteral("contrast"), 1.0},
                                 {QStringLiteral("grayscale"), false}};
    builder->setup_ui();
    builder->setup_status_bar();
    // Needs the plan tab and the actions, which the builder has to have made by now.
    setup_unified_undo();
    connect_project_actions();
    connect_annotator_actions();
    connect_plan_actions();
    // Must exist before the tab signal is connected below, since on_tab_changed uses it without a
    // check.
    context->ui_manager = std::make_unique<UIManager>(*context, *this);
    connect(tab_bar, &QTabBar::currentChanged, this, &MainWindow::on_tab_changed);
    install_welcome_screen();
    canvas_view->set_image_drop_handler(
        [this](const QImage& image) { return replace_background_with_dropped_image(image); });
    canvas_view->set_image_refusal_handler([this](const QString& reason) {
        user_dialogs().show_message(
            UserDialogs::MessageKind::Warning, this, QStringLiteral("Image trop grande"),
            QStringLiteral("L'image déposée ne peut pas être ouverte : %1.").arg(reason));
    });
    restore_geometry_and_state();
    // The tab bar signals a change, not a value: when the restored tab is the one already current,
    // nothing was emitted, so the tab is set up by this direct call.
    on_tab_changed(tab_bar->currentIndex());
    update_window_title();
    // A headless window ends its start here: no autosave is looked for or begun, and neither the
    // font scan nor the first welcome update is queued.
    if (headless_) {
        return;
    }
    // An autosave left by an earlier run is dealt with before this run starts its own autosaving.
    context->project_manager->check_for_autosave();
    context->autosave_manager->start();
    // Runs once the event loop turns, after the constructor has returned. The font list is
    // refreshed after the scan because it shows what the scan found.
    QTimer::singleShot(0, this, [this] {
        context->settings_manager->scan_and_cache_fonts_if_needed();
        annotator_tab_widget->update_font_list();
        try {
            update_welcome_message();
        } catch (const std::exception&) {
            // The welcome screen is a convenience: a failure there must not stop the start.
        }
    });
}

void MainWindow::connect_project_actions() {
    ProjectManager* project = context->project_manager.get();
    // Pairs each action id with the project method it runs. The ids must be present in the action
    // map, since the action is used without a null test. The methods' bool results are dropped
    // here.
    const std::vector<std::pair<const char*, bool (ProjectManager::*)()>> commands = {
        {"file_new", &ProjectManager::new_project},
        {"file_open", &ProjectManager::open_project},
        {"file_save", &ProjectManager::save_project},
        {"file_save_as", &ProjectManager::save_project_as},
    };
    for (const auto& [id, command] : commands) {
        QAction* action = actions.value(QLatin1String(id));
        action->setEnabled(true);
        // The command is copied into the lambda under its own name: it comes from a structured
        // binding, and the lambda outlives the loop.
        connect(action, &QAction::triggered, project, [project, command = command] { (project->*command)(); });
    }
    // A blank plan is drawn on the plan tab: the window goes there and says so.
    QAction* new_blank = actions.value(QStringLiteral("file_new_blank"));
    new_blank->setEnabled(true);
    connect(new_blank, &QAction::triggered, this, [this, project] {
        // When no new project was made, the window stays on its current tab.
        if (project->new_blank_project()) {
            tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
            statusBar()->showMessage(
                QStringLiteral("Nouveau plan vierge : dessinez les murs avec les outils de l'onglet Plan."),
                8000);
        }
    });
}

// Gives each annotator tool that has no menu entry an invisible action, so that its key works.
// Adding the action to the window is what makes the key respond without a menu. The menu actions
// must already be in the map: that is how the crop tool is recognised and passed over.
void MainWindow::create_tool_shortcuts() {
    for (const ActionSpec& entry : action_table()) {
        const QString id = QLatin1String(entry.id);
        // The crop tool's key belongs to the menu action of the same id.
        if (!id.startsWith(QLatin1String("tool_")) || actions.contains(id)) {
            continue;
        }
        auto* action = new QAction(entry.text, this);
        action->setObjectName(id);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, id] { activate_annotator_tool_from_shortcut(id); });
        tool_shortcut_actions.insert(id, action);
    }
}

// Does on the annotator tab what a click on the palette button does, and nothing on the plan tab.
// Checking the button emits no click, hence the separate call to the handler. A tool without a
// button is still activated.
void MainWindow::activate_annotator_tool_from_shortcut(const QString& tool_id) {
    if (tab_bar->currentIndex() != ANNOTATOR_TAB_INDEX) {
        return;
    }
    if (QToolButton* button = annotator_tab_widget->tool_buttons.value(tool_id)) {
        button->setChecked(true);
    }
    annotator_tab_widget->on_tool_button_clicked(tool_id);
}

void MainWindow::connect_annotator_actions() {
    AnnotatorTab* tab = annotator_tab_widget;
    connect(delete_action, &QAction::triggered, tab, &AnnotatorTab::delete_selected_items);
    connect(group_action, &QAction::triggered, tab, &AnnotatorTab::group_selection);
    AnnotatorActionHandler* handler = context->annotator_action_handler.get();
    // The lambdas keep the checked flag of the triggered signal away from the handler. The flag
    // passed to paste_selection tells the in-place paste (true) from the ordinary one (false).
    connect(copy_action, &QAction::triggered, this, [handler] { handler->copy_selection(); });
    connect(paste_action, &QAction::triggered, this, [handler] { handler->paste_selection(false); });
    connect(paste_inplace_action, &QAction::triggered, this, [handler] { handler->paste_selection(true); });
    for (QAction* action : {copy_action, paste_action, paste_inplace_action}) {
        action->setEnabled(true);
    }
    connect(ungroup_action, &QAction::triggered, tab, &AnnotatorTab::ungroup_selection);
    QAction* select_all = actions.value(QStringLiteral("ann_select_all"));
    select_all->setEnabled(true);
    connect(select_all, &QAction::triggered, this, [this] {
        // The test keeps items that are not annotations, such as the background picture, out of
        // the selection.
        select_all_top_level(*context->scene,
                             [](const QGraphicsItem* item) { return as_annotation_item(item) != nullptr; });
    });
    // The crop entry and its key C activate the crop tool and check its palette button, like the
    // other tool keys, so the palette always shows the active tool.
    QAction* crop = actions.value(QStringLiteral("tool_crop"));
    crop->setEnabled(true);
    connect(crop, &QAction::triggered, this,
            [this] { activate_annotator_tool_from_shortcut(QStringLiteral("tool_crop")); });
    connect(canvas_view, &QWidget::customContextMenuRequested, this, &MainWindow::on_canvas_context_menu_requested);
}

// The menu opens for the edit tool alone and needs a selection. The tool id is optional, so it is
// tested before it is compared.
void MainWindow::on_canvas_context_menu_requested(const QPoint& viewport_pos) {
    const std::optional<QString> tool = context->tool_manager->get_active_tool_id();
    if (tool && *tool == QLatin1String("tool_edit") && !context->scene->selectedItems().isEmpty()) {
        show_canvas_context_menu(viewport_pos);
    }
}

// Offers the project's layers as targets for the selected items. The position is in viewport
// coordinates and is turned into a screen position when the menu opens.
void MainWindow::show_canvas_context_menu(const QPoint& viewport_pos) {
    const QList<QGraphicsItem*> selected = context->scene->selectedItems();
    if (selected.isEmpty()) {
        return;
    }
    QMenu menu(this);
    QMenu* layers_menu = menu.addMenu(QStringLiteral("Déplacer vers le calque"));
    for (const Json& layer : context->project_manager->layers) {
        // Layers are kept as the file had them: skip what is not a layer record.
        if (!layer.is_object() || !layer.contains("id") || !layer["id"].is_string()) {
            continue;
        }
        const QString id = QString::fromStdString(layer["id"].get<std::string>());
        // A layer without a name, or with a name that is not text, is listed under its id.
        const Json name = layer.value("name", Json());
        QAction* entry = layers_menu->addAction(name.is_string() ? QString::fromStdString(name.get<std::string>()) : id);
        connect(entry, &QAction::triggered, this, [this, id] {
            // The selection is read again when the entry is chosen, so the command acts on what is
            // selected at that moment.
            const QList<QGraphicsItem*> items = context->scene->selectedItems();
            Json change = Json::object();
            change["layer_id"] = id.toStdString();
            const std::vector<QGraphicsItem*> targets(items.begin(), items.end());
            // One command carries all the items, with one copy of the change for each: three
            // selected items give three equal changes and a single undo step.
            context->history_service->execute(std::make_unique<UpdatePropertiesCommand>(
                *context, targets, std::vector<Json>(targets.size(), change)));
            // The target layer may be hidden, so visibility is worked out again after the move.
            update_scene_visibility();
        });
    }
    menu.exec(canvas_view->viewport()->mapToGlobal(viewport_pos));
}

// Reads the map with neutral fallbacks: a missing entry gives brightness 1.0, contrast 1.0 or no
// grayscale.
ImageAdjustments MainWindow::image_adjustments() const {
    ImageAdjustments adjustments;
    adjustments.brightness = image_adjustment_settings.value(QStringLiteral("brightness"), 1.0).toDouble();
    adjustments.contrast = image_adjustment_settings.value(QStringLiteral("contrast"), 1.0).toDouble();
    adjustments.grayscale = image_adjustment_settings.value(QStringLiteral("grayscale"), false).toBool();
    return adjustments;
}

// Takes over values stored in a project. No redraw is started from here, and without a panel the
// map keeps the values just as they were given.
void MainWindow::set_image_adjustments(const ImageAdjustments& adjustments) {
    image_adjustment_settings = {{QStringLiteral("brightness"), adjustments.brightness},
                                 {QStringLiteral("contrast"), adjustments.contrast},
                                 {QStringLiteral("grayscale"), adjustments.grayscale}};
    if (image_adj_panel) {
        // The map becomes what the panel shows (a stored 2.0 is shown, kept and exported as 1.5);
        // the picture is drawn by the scene rebuild that follows a load.
        // A copy: every notification of the panel rewrites the map as it goes.
        const QVariantMap stored = image_adjustment_settings;
        // While this is set, on_adjustment_panel_changed still copies the panel's values into the
        // map but queues no redraw. It must be cleared again right after, or the sliders would
        // stop changing the picture.
        applying_stored_adjustments_ = true;
        image_adj_panel->set_values(stored);
        applying_stored_adjustments_ = false;
        image_adjustment_settings = image_adj_panel->get_values();
    }
}

void MainWindow::set_adjustment_panel_enabled(bool enabled) {
    if (image_adj_panel) {
        image_adj_panel->update_state(enabled);
    }
}

void MainWindow::show_status_message(const QString& text, int timeout_ms) {
    statusBar()->showMessage(text, timeout_ms);
}

// Says the text twice, in the status bar for three seconds and as a toast. The toast starts out as
// the information one, so a kind without a case of its own is shown that way. In a headless window
// the status bar message is all that remains.
void MainWindow::notify(const QString& text, NotificationKind kind) {
    show_status_message(text, 3000);
    const char* toast = TOAST_INFO;
    switch (kind) {
    case NotificationKind::Success:
        toast = TOAST_SUCCESS;
        break;
    case NotificationKind::Warning:
        toast = TOAST_WARNING;
        break;
    case NotificationKind::Error:
        toast = TOAST_ERROR;
        break;
    case NotificationKind::Info:
        break;
    }
    show_toast(QString::fromLatin1(toast), text);
}

void MainWindow::set_zoom(double percent) {
    if (status_indicators) {
        status_indicators->set_zoom(percent);
    }
}

void MainWindow::set_cursor_position(double x, double y) {
    if (status_indicators) {
        status_indicators->set_cursor_position(x, y);
    }
}

bool MainWindow::is_mini_map_visible() const {
    // Wanted on this tab, even while hidden for having nothing out of view: it must keep following
    // the view to know when to show again.
    return status_indicators && status_indicators->get_mini_map() && status_indicators->is_mini_map_wanted();
}

// Takes the view it is given and does not look at the current tab; _update_mini_map is the variant
// tied to the annotator canvas.
void MainWindow::update_mini_map_from_view(QGraphicsView* view) {
    if (status_indicators && status_indicators->get_mini_map()) {
        status_indicators->get_mini_map()->update_from_view(view);
    }
}

void MainWindow::_update_mini_map() {
    if (status_indicators && status_indicators->get_mini_map() && tab_bar->currentIndex() == ANNOTATOR_TAB_INDEX) {
        status_indicators->get_mini_map()->update_from_view(canvas_view);
    }
}

// The position is in scene coordinates of the annotation canvas, so it is ignored while the plan
// tab is in front. The map is refreshed afterwards to show the part of the canvas now in view.
void MainWindow::on_mini_map_navigate(double x, double y) {
    if (tab_bar->currentIndex() != ANNOTATOR_TAB_INDEX) {
        return;
    }
    canvas_view->centerOn(x, y);
    _update_mini_map();
}

void MainWindow::show_toast(const QString& kind, const QString& text) {
    if (!headless_) {
        ToastManager::instance().show(text, kind, this);
    }
}

void MainWindow::begin_status_task(const QString& message, int maximum) {
    status_progress->start(message, maximum);
}

void MainWindow::update_status_task(int value) {
    status_progress->set_value(value);
}

void MainWindow::end_status_task(const QString& message, int delay_ms) {
    status_progress->finish(message, delay_ms);
}

void MainWindow::update_scene_visibility() { context->view_manager->update_scene_visibility(); }

// The scene is rebuilt first: the layer list and the mini map are then filled from the new state,
// and the bounds given to the map are those of the rebuilt items.
void MainWindow::rebuild_scene_from_models() {
    context->view_manager->rebuild_scene_from_models();
    // Loads, new projects, transforms and returns to the annotator all come through here.
    if (layer_manager) {
        layer_manager->populate_layers();
    }
    // An opened project shows on the mini map at once, before the pointer ever crosses the canvas.
    MiniMapWidget* map = status_indicators ? status_indicators->get_mini_map() : nullptr;
    if (map && tab_bar->currentIndex() == ANNOTATOR_TAB_INDEX) {
        map->update_from_view(canvas_view, context->view_manager->rebuilt_items_bounds());
    }
}

// Does nothing as long as the context or its view manager is not there, so it may be called early,
// for example from a resize.
void MainWindow::update_welcome_message() {
    if (context && context->view_manager) {
        context->view_manager->update_welcome_message();
    }
}

void MainWindow::install_welcome_screen() {
    // The view manager calls this when it needs a new panel. The panel is a child of the viewport
    // passed in, and the services it receives are plain pointers that stay owned by the context.
    context->view_manager->set_welcome_factory([this](QWidget* viewport) -> WelcomePanel* {
        WelcomeServices services;
        services.settings = context->settings_manager.get();
        services.project = context->project_manager.get();
        services.paste_image = [this] { on_import_clipboard_shortcut(); };
        services.show_guide = [this] { show_readme(); };
        services.window_icon_path = [this](const QString& name) { return get_icon_path(name); };
        return new WelcomeScreenWidget(std::move(services), viewport);
    });
}

void MainWindow::show_readme() {
    // The guide is the help menu's entry; it answers once the readme dialog exists.
    for (QAction* menu_action : menuBar()->actions()) {
        if (QMenu* menu = menu_action->menu()) {
            for (QAction* entry : menu->actions()) {
                // The entry is found by its exact label. If the label changes in the menu, it must
                // change here too, or the call ends without doing anything.
                if (entry->text() == QLatin1String("Afficher le README...")) {
                    entry->trigger();
                    return;
                }
            }
        }
    }
}

QWidget* MainWindow::welcome_screen() const {
    return context && context->view_manager ? context->view_manager->welcome_screen() : nullptr;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (QWidget* welcome = welcome_screen(); welcome && welcome->isVisible()) {
        QPointer<AppContext> guard(context);
        // The panel is moved 100 ms later, and each resize queues its own move. The guarded
        // pointer covers a context that has gone in the meantime; the window as receiver cancels
        // the call if the window itself is destroyed.
        QTimer::singleShot(100, this, [guard] {
            if (guard && guard->view_manager) {
                guard->view_manager->update_welcome_screen_position();
            }
        });
    }
    update_welcome_message();
}

void MainWindow::load_new_image_into_project(const QImage& image, const RecordList& annotations) {
    context->view_manager->load_new_image_into_project(image, annotations);
}

namespace {
// What the user sees as annotations: a group counts for the records it holds.
std::size_t count_visible_annotations(const RecordList& records) {
    std::size_t count = 0;
    for (const RecordPtr& record : records) {
        if (!record) {
            continue;
        }
        // A group is replaced by the count of its children, at any depth: one text beside a group
        // of three records gives 4.
        count += record->has_children() ? count_visible_annotations(record->children()) : 1;
    }
    return count;
}
} // namespace

// Returns true at once when there is nothing to lose. The argument is the French word that
// completes the sentence, such as "déposée" or "collée". The answer proposed by default is no,
// since the replacement cannot be undone.
bool MainWindow::confirm_background_replacement(const QString& how) {
    const RecordList& annotations = context->project_manager->annotations;
    if (annotations.empty()) {
        return true;
    }
    const std::size_t count = count_visible_annotations(annotations);
    const QString removed = count == 1 ? QStringLiteral("l'annotation du projet")
                                       : QStringLiteral("les %1 annotations du projet").arg(count);
    return ask_yes_no(this, QStringLiteral("Remplacer l'image de fond"),
                      QStringLiteral("L'image %1 va remplacer l'image de fond et supprimer %2.\nContinuer ?")
                          .arg(how, removed),
                      QStringLiteral("no"), QStringLiteral("Cette action ne peut pas être annulée."));
}

// True tells the canvas that the drop has been dealt with, and that holds when the user declines
// the replacement as well.
bool MainWindow::replace_background_with_dropped_image(const QImage& image) {
    if (confirm_background_replacement(QStringLiteral("déposée"))) {
        load_new_image_into_project(image, {});
    }
    return true;
}

// The result says whether the clipboard image has been dealt with, not whether it was loaded: a
// picture too large or a replacement declined by the user also gives true. False means no picture
// or a failure, and lets Ctrl+V go on to the ordinary paste.
bool MainWindow::import_clipboard_image() {
    try {
        QString refusal;
        QImage image = find_clipboard_image(*QApplication::clipboard(), &refusal);
        if (image.isNull()) {
            if (refusal.isEmpty()) {
                return false;
            }
            // A picture too large to hold is said, not mistaken for no picture.
            user_dialogs().show_message(
                UserDialogs::MessageKind::Warning, this, QStringLiteral("Image trop grande"),
                QStringLiteral("L'image du presse-papiers ne peut pas être ouverte : %1.").arg(refusal));
            return true;
        }
        // Ctrl+V with a screenshot still on the clipboard must not silently wipe a survey.
        if (!confirm_background_replacement(QStringLiteral("collée"))) {
            return true;
        }
        // Kept in the background's own form, converted where it lies: a large picture is held once.
        load_new_image_into_project(std::move(image), {});
        tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        return true;
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Import de l'image du presse-papiers impossible"), failure);
        // The failure is logged and then treated like an empty clipboard, so the caller can go on.
        return false;
    }
}

void MainWindow::on_import_clipboard_shortcut() {
    if (!import_clipboard_image()) {
        const QString text = QStringLiteral("Aucune image détectée dans le presse-papiers");
        notify(text, NotificationKind::Warning);
        show_status_message(text, 3000);
    }
}

// Groups a burst of changes into one redraw. Each notification updates the map, but just the first
// queues a call: three slider steps before the event loop turns again write the map three times
// and draw once, with the last values.
void MainWindow::on_adjustment_panel_changed() {
    image_adjustment_settings = image_adj_panel->get_values();
    if (applying_stored_adjustments_ || adjustment_refresh_pending_) {
        return;
    }
    adjustment_refresh_pending_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the drawing, so that a change arriving during it can queue the next one.
        adjustment_refresh_pending_ = false;
        // During a drag a preview is shown in place of the full adjustment. The full one follows
        // when the slider is released, through on_adjustment_drag_finished or through a step still
        // queued.
        if (image_adj_panel->is_dragging()) {
            try {
                context->view_manager->preview_image_adjustment();
            } catch (const std::exception& failure) {
                log().error(QStringLiteral("Aperçu de l'ajustement de l'image impossible"), failure);
            }
        } else {
            on_image_adjustment_changed();
        }
    });
}

void MainWindow::on_adjustment_drag_finished() {
    // A step still waiting runs after this and, the slider being let go, makes the full picture.
    if (!adjustment_refresh_pending_ && context->view_manager->adjustment_preview_shown()) {
        on_image_adjustment_changed();
    }
}

void MainWindow::on_image_adjustment_changed() {
    try {
        context->view_manager->on_image_adjustment_changed();
    } catch (const std::exception&) {
        // A failed preview leaves the previous picture; the user can move the slider again.
    }
}

MainWindow::~MainWindow() {
    // A field of a panel that still has the focus commits its value when it loses it. That must
    // happen now, while every part of the window is alive, not once the base widget's destructor
    // hides the window over parts already destroyed.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) {
        focused->clearFocus();
    }
    // Follows the loss of focus above, so that a value typed in a field is still committed while
    // the panels are enabled.
    if (properties_manager) {
        properties_manager->setEnabled(false);
    }
    if (context && context->scene) {
        // The scene goes with the window's children, after the tools that hold aids in it; its
        // items must then go in linear time (see clear_scene).
        flush_scene_polish(*context->scene);
    }
}

ToolOwnerContext* MainWindow::owner_context() const {
    return context;
}

void MainWindow::commit_pending_edits() {
    if (context) {
        context->commit_pending_edits();
    }
}

void MainWindow::clear_history() {
    if (context && context->history_manager) {
        context->history_manager->clear();
    }
}

void MainWindow::mark_as_unsaved() {
    if (context) {
        context->mark_as_unsaved();
    }
}

void MainWindow::mark_autosave_clean() {
    if (context && context->autosave_manager) {
        context->autosave_manager->mark_clean();
    }
}

AppSettingsManager* MainWindow::settings() {
    return context ? context->settings_manager.get() : nullptr;
}

// Like the other host and owner accessors that go through the context, this answers null when
// there is no context, so callers have to be ready for that.
QGraphicsScene* MainWindow::host_scene() const {
    return context ? context->scene : nullptr;
}

QGraphicsItem* MainWindow::host_background_item() const {
    return context ? context->background_image_item : nullptr;
}

// To be called before the scene is measured or drawn for output. A preview left by a slider drag
// is first replaced by the full adjustment, or it would end up in the result.
void MainWindow::settle_scene_for_output() {
    if (context && context->view_manager && context->view_manager->adjustment_preview_shown()) {
        on_image_adjustment_changed();
    }
    // Texts lay their document out when first painted; the export measures every item before it
    // draws any, so texts never shown yet take their final geometry now.
    if (context && context->scene) {
        for (QGraphicsItem* item : context->scene->items()) {
            if (auto* text = dynamic_cast<TextItem*>(item)) {
                text->laid_out_document();
            }
        }
    }
}

QGraphicsItem* MainWindow::host_plan_overlay_item() const {
    return context ? context->plan_overlay_item : nullptr;
}

void MainWindow::set_group_actions_enabled(bool group, bool ungroup) {
    if (group_action) {
        group_action->setEnabled(group);
    }
    if (ungroup_action) {
        ungroup_action->setEnabled(ungroup);
    }
}

// Emits the tab's own signal from outside, so whatever is connected to it refreshes as if the tab
// had asked.
void MainWindow::refresh_annotator_panels() {
    if (annotator_tab_widget) {
        Q_EMIT annotator_tab_widget->properties_refresh_requested();
    }
}

QGraphicsScene* MainWindow::owner_scene() const {
    return context ? context->scene : nullptr;
}

QGraphicsView* MainWindow::owner_view() const {
    return canvas_view;
}

ProjectManager* MainWindow::owner_project_manager() const {
    return context ? context->project_manager.get() : nullptr;
}

HistoryService* MainWindow::owner_history_service() const {
    return context ? context->history_service.get() : nullptr;
}

HistoryManager* MainWindow::owner_history_manager() const {
    return context ? context->history_manager.get() : nullptr;
}

// The message has no time limit: it stays until another replaces it or an empty text clears it,
// which suits a hint that lasts as long as a tool's step.
void MainWindow::show_owner_status(const QString& text) {
    if (text.isEmpty()) {
        statusBar()->clearMessage();
    } else {
        statusBar()->showMessage(text);
    }
}

// Joins the annotator's history and the plan's under one controller. The hooks read the tab and
// the selection when they are called, so the controller needs no notice of changes to either.
void MainWindow::setup_unified_undo() {
    UnifiedUndo::Hooks hooks;
    hooks.current_tab_index = [this] { return tab_bar->currentIndex(); };
    hooks.switch_to_tab = [this](int index) { tab_bar->setCurrentIndex(index); };
    hooks.annotator_selection_count = [this] { return static_cast<int>(context->scene->selectedItems().size()); };
    unified_undo_controller = std::make_unique<UnifiedUndo>(context->history_manager.get(), std::move(hooks));
    unified_undo_controller->set_plan_history(plan_drawer_tab_widget->history_manager.get());
    // The order counts: plan undo, plan redo, annotator undo, annotator redo, delete. All five are
    // the same type, so the compiler would not notice two of them swapped.
    unified_undo_controller->set_actions({plan_undo_action, plan_redo_action, undo_action, redo_action, delete_action});
    // The undo entries of both tabs lead to the same slot; the controller decides which history
    // steps back.
    for (QAction* action : {undo_action, plan_undo_action}) {
        connect(action, &QAction::triggered, this, &MainWindow::unified_undo);
    }
    for (QAction* action : {redo_action, plan_redo_action}) {
        connect(action, &QAction::triggered, this, &MainWindow::unified_redo);
    }
}

HistoryManager* MainWindow::get_active_history_manager() const {
    return unified_undo_controller ? unified_undo_controller->get_active_history_manager() : nullptr;
}

void MainWindow::unified_undo() {
    if (unified_undo_controller) {
        unified_undo_controller->unified_undo();
    }
}

void MainWindow::unified_redo() {
    if (unified_undo_controller) {
        unified_undo_controller->unified_redo();
    }
}

void MainWindow::update_unified_undo_redo_actions() {
    if (unified_undo_controller) {
        unified_undo_controller->update_unified_undo_redo_actions();
    }
}

void MainWindow::update_undo_redo_actions() {
    if (unified_undo_controller) {
        unified_undo_controller->update_undo_redo_actions();
    }
}

// Opens a project by path and returns true once it is loaded. A relative path is completed from
// the current folder, so plan.rvproj started in /work becomes /work/plan.rvproj.
bool MainWindow::open_project_path(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Checked before the question about unsaved changes: a missing file must not make the user
    // settle the current project for nothing.
    if (!QFileInfo::exists(absolute)) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, this, QStringLiteral("Fichier introuvable"),
                                    QStringLiteral("Le fichier suivant est introuvable :\n%1").arg(absolute));
        return false;
    }
    // Refusing to give up the current project stops here, with that project still open.
    if (!context->project_manager->confirm_replace_project()) {
        return false;
    }
    if (!context->project_manager->validate_and_open_project(absolute)) {
        return false;
    }
    const QString message = QStringLiteral("Projet chargé : %1").arg(QFileInfo(absolute).fileName());
    show_toast(QLatin1String(TOAST_SUCCESS), message);
    show_status_message(message, 4000);
    return true;
}

void MainWindow::update_window_title() {
    const ProjectManager& project = *context->project_manager;
    const QString file_name = project.current_project_path.isEmpty()
                                  ? QStringLiteral("Nouveau Projet")
                                  : QFileInfo(project.current_project_path).fileName();
    const QString star = project.work_is_saved ? QString() : QStringLiteral("*");
    // The three parts are put in together, so a percent sign in a file name is not taken for a
    // placeholder. An unsaved rapport.rvproj gives the application title, " - " and
    // "rapport.rvproj*".
    setWindowTitle(QStringLiteral("%1 - %2%3").arg(QLatin1String(APP_TITLE), file_name, star));
    if (status_indicators) {
        status_indicators->set_unsaved(!project.work_is_saved);
    }
}

QString MainWindow::get_icon_path(const QString& name) const {
    return QDir(resource_base_folder()).filePath(QStringLiteral("resources/icons/common/%1.png").arg(name));
}

// Draws everything from the theme held by the context, which the caller must have set before.
void MainWindow::apply_theme() {
    setStyleSheet(get_stylesheet(context->current_theme, default_font_family));
    if (status_indicators) {
        status_indicators->set_theme(context->current_theme);
    }
    // The plan grid takes its colour from the theme.
    if (plan_drawer_tab_widget) {
        // The grid is redrawn first, then the cached background dropped and the view repainted;
        // otherwise the cache could go on showing the old colour.
        plan_drawer_tab_widget->draw_grid();
        plan_drawer_tab_widget->plan_view->resetCachedContent();
        plan_drawer_tab_widget->plan_view->viewport()->update();
    }
    // The canvas caches its background: drop the old theme's colour.
    if (canvas_view) {
        canvas_view->resetCachedContent();
        canvas_view->viewport()->update();
    }
}

// Gives each menu and tool action its key: the user's stored key when there is one, else the
// default from the action table. It can run again at any time, as it does after the preferences
// are accepted.
void MainWindow::apply_shortcuts() {
    const Json stored = context->settings_manager->get(QStringLiteral("preferences.shortcuts"), Json::object());
    std::vector<std::pair<QString, QAction*>> all = actions.entries();
    all.insert(all.end(), tool_shortcut_actions.entries().begin(), tool_shortcut_actions.entries().end());
    for (const auto& [id, action] : all) {
        const ActionSpec* entry = find_action(id);
        QString shortcut = entry ? QString::fromLatin1(entry->default_shortcut) : QString();
        const std::string key = id.toStdString();
        // Just text values count; anything else stored under the id leaves the default in place. A
        // stored empty text removes the key, since it replaces the default too.
        if (stored.is_object() && stored.contains(key) && stored[key].is_string()) {
            shortcut = QString::fromStdString(stored[key].get<std::string>());
        }
        action->setShortcut(QKeySequence(shortcut));
        const QString text = entry ? entry->text : action->text();
        // With the key Ctrl+K the tip reads as the action's text followed by "(Ctrl+K)"; without a
        // key it is the text alone.
        action->setToolTip(shortcut.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, shortcut));
        // Both tabs' undo and redo share their keys: an ambiguous press must still act.
        action->removeEventFilter(this);
        action->installEventFilter(this);
    }
}

// When two enabled actions share a key, Qt delivers the press marked as ambiguous and an action
// does not trigger on it by itself. The action is triggered here instead, and returning true keeps
// the event from going further.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut_event = static_cast<QShortcutEvent*>(event);
        if (shortcut_event->isAmbiguous()) {
            if (auto* action = qobject_cast<QAction*>(watched)) {
                action->trigger();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Done at the first show because the docks have no final size before it. Later shows, such as
    // after the window was hidden, leave the sizes the user has chosen.
    if (!shown_once_) {
        shown_once_ = true;
        builder->apply_initial_dock_sizes(dock_layout_restored_);
        builder->widen_tools_dock_for_labels();
    }
}

void MainWindow::toggle_dock(QDockWidget* dock) {
    if (!dock) {
        return;
    }
    // Asks for the dock's own hidden state. isVisible would also be false for a dock whose window
    // is not on screen, and the toggle would then go the wrong way.
    dock->setVisible(dock->isHidden());
}

void MainWindow::fit_annotation_view() {
    if (!canvas_view || !context->scene) {
        return;
    }
    const QRectF bounds = context->scene->itemsBoundingRect();
    // An empty scene, or one whose bounds have neither width nor height, leaves the view as it is.
    if (context->scene->items().isEmpty() || bounds.isNull()) {
        return;
    }
    // Leaves 50 scene units on each side: items covering 200 by 100 are fitted as 300 by 200.
    canvas_view->fit_to_rect(bounds.adjusted(-50, -50, 50, 50));
}

void MainWindow::fit_plan_view() {
    plan_drawer_tab_widget->fit_to_view();
}

void MainWindow::connect_plan_actions() {
    PlanDrawerTab* tab = plan_drawer_tab_widget;
    QAction* select_all = actions.value(QStringLiteral("plan_select_all"));
    select_all->setEnabled(true);
    connect(select_all, &QAction::triggered, tab, [tab] {
        // The cast gives null for items that are not plan items, which leaves them out of the
        // selection.
        select_all_top_level(*tab->plan_scene, [](const QGraphicsItem* item) {
            return dynamic_cast<const PlanItemProtocol*>(item);
        });
    });
    // The ids must match those the actions were registered under: connecting a missing action
    // gives a warning at run time and leaves the menu entry without effect.
    connect(plan_file_actions.value(QStringLiteral("plan_open_file")), &QAction::triggered, tab,
            &PlanDrawerTab::open_plan);
    connect(plan_file_actions.value(QStringLiteral("plan_save_file")), &QAction::triggered, tab,
            &PlanDrawerTab::save_plan);
    connect(plan_file_actions.value(QStringLiteral("plan_clear")), &QAction::triggered, tab,
            [tab] { tab->clear_plan(true); });
}

void MainWindow::on_tab_changed(int index) {
    context->ui_manager->on_tab_changed(index);
}

void MainWindow::update_properties_panel() {
    if (context && context->ui_manager) {
        context->ui_manager->update_properties_panel();
    }
}

// Puts back the layout that save_geometry_and_state wrote. The UI manager must exist: changing the
// tab calls it through on_tab_changed, and the dock's wanted state is handed to it.
void MainWindow::restore_geometry_and_state() {
    QSettings settings = native_settings();
    if (settings.contains(QLatin1String(kDockStateKey))) {
        // Stays false when the stored state is rejected, so that showEvent can tell the dock setup
        // whether a saved layout is in use.
        dock_layout_restored_ = restoreState(settings.value(QLatin1String(kDockStateKey)).toByteArray());
    }
    if (settings.contains(QLatin1String(kGeometryKey))) {
        restoreGeometry(settings.value(QLatin1String(kGeometryKey)).toByteArray());
    } else {
        resize(1280, 720);
    }
    // Stored and compared as text, in the same form as it is written on closing. It comes after
    // the geometry, so that leaving the maximised state returns to the size restored above.
    if (settings.value(QLatin1String(kMaximizedKey), QStringLiteral("false")).toString() == QLatin1String("true")) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    // A first start opens on the annotations, where the welcome screen is.
    const int tab = settings.value(QLatin1String(kLastTabKey), ANNOTATOR_TAB_INDEX).toInt();
    // A stored index that does not fit the tab bar is ignored: with two tabs, a 5 leaves the
    // current tab in place.
    if (tab >= 0 && tab < tab_bar->count()) {
        tab_bar->setCurrentIndex(tab);
    }
    context->ui_manager->set_gestion_dock_wanted(
        settings.value(QLatin1String(kGestionVisibleKey), true).toBool());
    // Restoring hides docks that were never shown, which emits no visibility change: the check
    // marks are set from the docks here.
    const std::pair<QAction*, QDockWidget*> toggles[] = {{toggle_tools_action, tools_dock},
                                                         {toggle_properties_action, properties_dock},
                                                         {toggle_gestion_action, left_tab_dock},
                                                         {toggle_adjustment_action, adjustment_dock}};
    for (const auto& [action, dock] : toggles) {
        if (action && dock) {
            // Uses isHidden because this runs in the constructor: the window is not shown yet, so
            // isVisible would be false for every dock.
            action->setChecked(!dock->isHidden());
        }
    }
}

void MainWindow::save_geometry_and_state() {
    QSettings settings = native_settings();
    const bool maximized = isMaximized();
    settings.setValue(QLatin1String(kMaximizedKey), maximized ? QStringLiteral("true") : QStringLiteral("false"));
    // A maximised window keeps the last normal geometry so the next start restores a usable size.
    if (!maximized) {
        settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
    }
    settings.setValue(QLatin1String(kDockStateKey), saveState());
    settings.setValue(QLatin1String(kLastTabKey), tab_bar->currentIndex());
    // The plan tab hides the dock for its own time only: what is kept is the annotator's choice.
    settings.setValue(QLatin1String(kGestionVisibleKey), context->ui_manager->gestion_dock_wanted());
}

// Stores the dock width, held between 190 and 360, and leaves out changes under 4 pixels so that a
// drag does not write at every step. With 250 stored, 252 is ignored and 254 is kept; 500 becomes
// 360. A negative last width means that none has been stored yet.
void MainWindow::on_properties_dock_width_changed(int width) {
    const int clamped = std::clamp(width, 190, 360);
    if (last_stored_properties_width >= 0 && std::abs(clamped - last_stored_properties_width) < 4) {
        return;
    }
    last_stored_properties_width = clamped;
    context->settings_manager->set(QStringLiteral("preferences.general.properties_dock_width"), clamped);
}

// Tells whether typed keys belong to an input field. The focused widget and its direct parent are
// both tested, and either may be missing.
bool MainWindow::focus_is_text_field() {
    const QWidget* focus = QApplication::focusWidget();
    // A spin box's own line edit has the focus, its parent is the spin box.
    const QWidget* owner = focus ? focus->parentWidget() : nullptr;
    for (const QWidget* widget : {focus, owner}) {
        if (widget &&
            (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
             qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
             qobject_cast<const QComboBox*>(widget))) {
            return true;
        }
    }
    return false;
}

bool MainWindow::escape_clears_selection(QKeyEvent* event) {
    // Escape ends a gesture first: a button held, or a tool that took the key, keeps the selection.
    // In a panel field the key belongs to the field.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier ||
        QGuiApplication::mouseButtons() != Qt::NoButton) {
        return false;
    }
    if (focus_is_text_field()) {
        return false;
    }
    QGraphicsScene* scene =
        tab_bar->currentIndex() == PLAN_TAB_INDEX ? plan_drawer_tab_widget->plan_scene : context->scene;
    // The key counts as used just when clear_selection reports true; otherwise Escape goes on to
    // the base class.
    return scene && clear_selection(*scene);
}

// A key goes through a fixed chain and stops at the first step that takes it: clipboard import,
// menu shortcuts, text field, plan handler, active tool, Escape on the selection, and last the
// base class. Moving a step changes who wins, for instance whether Delete on the plan reaches the
// handler before the tool.
void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Ctrl+V offers the clipboard to the background import before anything else.
    if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
        bool imported = false;
        try {
            imported = import_clipboard_image();
        } catch (const std::exception&) {
            imported = false;
        }
        if (imported) {
            event->accept();
            return;
        }
    }
    // Key and modifiers must both match the shortcut exactly.
    const QKeySequence pressed(event->keyCombination());
    for (const auto& [id, action] : actions.entries()) {
        // Actions of the other tab's menus are hidden and take no key.
        if (action && action->isVisible() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
            action->trigger(); // a disabled action ignores it, but the key is still consumed
            event->accept();
            return;
        }
    }
    // Keys typed in a panel field are the field's: Return in a spin box must not also end a
    // typed wall length, nor Escape a chain.
    if (focus_is_text_field()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Keys no shortcut took go to the current tab's active tool; on the plan, Delete first.
    if (tab_bar->currentIndex() == PLAN_TAB_INDEX) {
        if (plan_drawer_tab_widget->event_handler->handle_key_press(event)) {
            event->accept();
            return;
        }
        if (BaseTool* tool = plan_drawer_tab_widget->tool_manager->get_active_tool()) {
            // A key event arrives already accepted. Unless it is ignored first, the test below
            // would read every key as taken by the tool and nothing would reach the steps after
            // it.
            event->ignore();
            tool->on_key_press(event);
            if (event->isAccepted()) {
                return;
            }
        }
    } else if (tab_bar->currentIndex() == ANNOTATOR_TAB_INDEX) {
        if (BaseTool* tool = context->tool_manager->get_active_tool()) {
            // Same rule as on the plan tab: the event is reset so that just an accept by the tool
            // itself ends the chain.
            event->ignore();
            tool->on_key_press(event);
            if (event->isAccepted()) {
                return;
            }
        }
    }
    if (escape_clears_selection(event)) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Asked before anything is written or removed: when the user stays, the autosave and the
    // stored layout remain as they were.
    if (!context->project_manager->confirm_replace_project()) {
        event->ignore();
        return;
    }
    // The autosave goes once the user has agreed to close; the next start then finds nothing to
    // recover. A window destroyed without being closed, as in a command-line run, does not come
    // through here and leaves the stored layout alone.
    context->project_manager->clear_autosave_file();
    save_geometry_and_state();
    // Comes last, so that settings changed up to now are written before the window closes.
    context->settings_manager->flush();
    event->accept();
}

} // namespace relevio
