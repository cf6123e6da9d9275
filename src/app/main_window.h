#pragma once

#include "annotator/annotator_context.h"
#include "app/ordered_action_map.h"
#include "base/notification_kind.h"
#include "base/notifier.h"
#include "core/canvas_status_indicators.h"
#include "core/records/record.h"
#include "core/tool_owner.h"
#include "project/image_adjuster.h"
#include "project/project_manager.h"

#include <QMainWindow>
#include <QMap>
#include <QVariantMap>
#include <memory>

class QAction;
class QDockWidget;
class QGraphicsScene;
class QGraphicsView;
class QMenu;
class QStackedWidget;
class QTabBar;
class QTabWidget;

namespace relevio {

class AppContext;
class ImageAdjustmentPanel;
class LayerManagerWidget;
class AnnotatorTab;
class PlanDrawerTab;
class HistoryManager;
class HistoryService;
class InteractiveGraphicsView;
class UnifiedUndo;
class UIBuilder;
class ToolsDockWidget;
class PropertiesDockWidget;
class NavigatorView;
class StatusIndicatorsWidget;
class StatusProgressWidget;
class TabTransitionAnimation;
class PropertiesManager;

class MainWindow : public QMainWindow,
                   public ToolOwner,
                   public AnnotatorHost,
                   public CanvasStatusIndicators,
                   public Notifier {
    Q_OBJECT
public:
    // A headless window is never shown: no recovery question, no autosave, no progress dialogs.
    explicit MainWindow(const QString& font_family, bool headless = false, QWidget* parent = nullptr);
    ~MainWindow() override;

    QString default_font_family;
    AppContext* context = nullptr;
    std::unique_ptr<UIBuilder> builder;
    QVariantMap image_adjustment_settings;

    // Built by the UIBuilder.
    QTabBar* tab_bar = nullptr;
    QStackedWidget* view_stack = nullptr;
    InteractiveGraphicsView* canvas_view = nullptr;
    PlanDrawerTab* plan_drawer_tab_widget = nullptr;
    ImageAdjustmentPanel* image_adj_panel = nullptr;
    LayerManagerWidget* layer_manager = nullptr;
    AnnotatorTab* annotator_tab_widget = nullptr;
    ToolsDockWidget* tools_dock = nullptr;
    PropertiesDockWidget* properties_dock = nullptr;
    QDockWidget* adjustment_dock = nullptr;
    QDockWidget* left_tab_dock = nullptr;
    QTabWidget* left_tabs_widget = nullptr;
    NavigatorView* annotator_navigator_view = nullptr;
    // Created with the plan view on the first switch to the plan tab.
    NavigatorView* plan_navigator_view = nullptr;

    // The status bar's indicators (with the mini map) and its task progress.
    StatusIndicatorsWidget* status_indicators = nullptr;
    StatusProgressWidget* status_progress = nullptr;
    PropertiesManager* properties_manager = nullptr;

    // Menus and actions.
    OrderedActionMap actions;
    // The single-letter tool shortcuts of the annotator (settings-backed like the menu actions).
    OrderedActionMap tool_shortcut_actions;
    // The "Plan" menu's file entries: "plan_open_file", "plan_save_file", "plan_clear".
    QMap<QString, QAction*> plan_file_actions;
    QAction* undo_action = nullptr;
    QAction* redo_action = nullptr;
    QAction* plan_undo_action = nullptr;
    QAction* plan_redo_action = nullptr;
    QAction* delete_action = nullptr;
    QAction* copy_action = nullptr;
    QAction* paste_action = nullptr;
    QAction* paste_inplace_action = nullptr;
    QAction* group_action = nullptr;
    QAction* ungroup_action = nullptr;
    QAction* toggle_gestion_action = nullptr;
    QAction* toggle_adjustment_action = nullptr;
    QAction* toggle_tools_action = nullptr;
    QAction* toggle_properties_action = nullptr;
    QAction* quit_action = nullptr;
    QMenu* image_menu = nullptr;
    QMenu* ann_edit_menu = nullptr;
    QMenu* plan_edit_menu = nullptr;

    std::unique_ptr<UnifiedUndo> unified_undo_controller;

    // The width last written to the settings; changes under 4 px are not stored.
    int last_stored_properties_width = -1;

    bool is_headless() const override { return headless_; }

    // Opens a project given by path (command line, file association).
    bool open_project_path(const QString& path);

    ImageAdjustments image_adjustments() const override;
    void set_image_adjustments(const ImageAdjustments& adjustments) override;
    void set_adjustment_panel_enabled(bool enabled) override;
    void show_status_message(const QString& text, int timeout_ms = 0) override;
    // A short notification: for now the status bar for 3000 ms.
    void notify(const QString& text, NotificationKind kind = NotificationKind::Info);

    // Makes the clipboard's image the new background with no annotation, on the annotator tab.
    // True when the clipboard held an image (also when the user kept the current annotations).
    bool import_clipboard_image();
    // The same, telling the user when the clipboard holds no image.
    void on_import_clipboard_shortcut();

    // What the annotator canvas reports to the status bar.
    void set_zoom(double percent) override;
    void set_cursor_position(double x, double y) override;
    bool is_mini_map_visible() const override;
    void update_mini_map_from_view(QGraphicsView* view) override;
    // The mini map of the annotator canvas, refreshed only while that tab is current.
    void _update_mini_map();
    void on_mini_map_navigate(double x, double y);

    // Toasts and the status-bar task; a headless window shows no toast.
    void show_toast(const QString& kind, const QString& text) override;
    void begin_status_task(const QString& message, int maximum) override;
    void update_status_task(int value) override;
    void end_status_task(const QString& message, int delay_ms = 1200) override;

    // Forwarded to the view manager.
    void update_scene_visibility() override;
    void rebuild_scene_from_models() override;
    void update_welcome_message() override;
    // The welcome panel while it is shown, else null.
    QWidget* welcome_screen() const;
    // The user guide (the help menu's readme entry).
    void show_readme();
    void load_new_image_into_project(const QImage& image, const RecordList& annotations);
    // An image dropped on the canvas becomes the background and removes every annotation, which
    // cannot be undone: with annotations present the user is asked first ("Non" by default).
    // Returns true: the drop is answered either way.
    bool replace_background_with_dropped_image(const QImage& image);
    void on_image_adjustment_changed();
    // A value of the adjustment panel changed: the map follows at once (the export and the save read
    // it), the picture on the next turn of the event loop, so that a drag over a large scan shows the
    // last position asked for instead of working through every step it passed.
    void on_adjustment_panel_changed();
    // The full picture once a slider is let go, if its drag only showed previews.
    void on_adjustment_drag_finished();
    // The canvas menu of the annotator selection: "Déplacer vers le calque".
    void show_canvas_context_menu(const QPoint& viewport_pos);

    void update_window_title() override;

    // One undo and one redo for both tabs (the plan tab's history plugs in with the plan tab).
    HistoryManager* get_active_history_manager() const;
    void unified_undo();
    void unified_redo();
    void update_unified_undo_redo_actions();
    void update_undo_redo_actions() override;

    QString get_icon_path(const QString& name) const override;
    void apply_theme();
    // Shortcuts of the action map from the settings, the table's default for a missing id.
    void apply_shortcuts();
    // The single-letter tool keys: actions of the window, outside the menus.
    void create_tool_shortcuts();
    void toggle_dock(QDockWidget* dock);
    void fit_annotation_view();
    void fit_plan_view();
    // Forwarded to the UI manager.
    void on_tab_changed(int index);
    void update_properties_panel();

    void restore_geometry_and_state();
    void save_geometry_and_state();
    void on_properties_dock_width_changed(int width);

    // What the annotator's tools reach through their owner.
    ToolOwnerContext* owner_context() const override;
    QGraphicsScene* owner_scene() const override;
    QGraphicsView* owner_view() const override;
    ProjectManager* owner_project_manager() const override;
    HistoryService* owner_history_service() const override;
    HistoryManager* owner_history_manager() const override;
    QWidget* owner_widget() const override { return const_cast<MainWindow*>(this); }
    void show_owner_status(const QString& text) override;

    // What the project and the annotator reach of the window and of the services above them.
    QWidget* host_widget() override { return this; }
    void commit_pending_edits() override;
    void clear_history() override;
    void mark_as_unsaved() override;
    void mark_autosave_clean() override;
    AppSettingsManager* settings() override;
    QGraphicsScene* host_scene() const override;
    QGraphicsItem* host_background_item() const override;
    void settle_scene_for_output() override;
    QGraphicsItem* host_plan_overlay_item() const override;
    InteractiveGraphicsView* host_canvas_view() const override { return canvas_view; }
    void set_group_actions_enabled(bool group, bool ungroup) override;
    void refresh_annotator_panels() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Escape with no gesture under way clears the current tab's selection; true when it did.
    bool escape_clears_selection(QKeyEvent* event);
    // Whether the keyboard focus is in a field that takes typed text (line edit, spin box, combo).
    static bool focus_is_text_field();
    void setup_unified_undo();
    void connect_project_actions();
    void connect_annotator_actions();
    void activate_annotator_tool_from_shortcut(const QString& tool_id);
    void connect_plan_actions();
    void on_canvas_context_menu_requested(const QPoint& viewport_pos);
    // Replacing the background removes every annotation and cannot be undone: with annotations
    // present the user is asked first ("Non" by default). `how` is "déposée" or "collée".
    bool confirm_background_replacement(const QString& how);
    void install_welcome_screen();

    bool headless_ = false;
    // The adjustments of a project being loaded reach the panel without being taken as a user's edit.
    bool applying_stored_adjustments_ = false;
    bool adjustment_refresh_pending_ = false;
    bool dock_layout_restored_ = false;
    bool shown_once_ = false;
};

} // namespace relevio
