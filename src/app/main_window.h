#pragma once

#include "app/ordered_action_map.h"
#include "core/records/record.h"
#include "project/image_adjuster.h"
#include "project/project_manager.h"
#include "core/tool_owner.h"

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
class AnnotatorTab;
class PlanDrawerTab;
class HistoryManager;
class HistoryService;
class InteractiveGraphicsView;
class UnifiedUndo;
class UIBuilder;
class ToolsDockWidget;
class PropertiesDockWidget;

class MainWindow : public QMainWindow, public ToolOwner {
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
    QWidget* image_adj_panel = nullptr;
    AnnotatorTab* annotator_tab_widget = nullptr;
    ToolsDockWidget* tools_dock = nullptr;
    PropertiesDockWidget* properties_dock = nullptr;
    QDockWidget* adjustment_dock = nullptr;
    QDockWidget* left_tab_dock = nullptr;
    QTabWidget* left_tabs_widget = nullptr;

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

    bool is_headless() const { return headless_; }

    // Opens a project given by path (command line, file association).
    bool open_project_path(const QString& path);

    ImageAdjustments image_adjustments() const;
    void set_image_adjustments(const ImageAdjustments& adjustments);
    void set_adjustment_panel_enabled(bool enabled);
    void show_status_message(const QString& text, int timeout_ms = 0);

    // Forwarded to the view manager.
    void update_scene_visibility();
    void rebuild_scene_from_models();
    void update_welcome_message();
    void load_new_image_into_project(const QImage& image, const RecordList& annotations);
    // An image dropped on the canvas becomes the background and removes every annotation, which
    // cannot be undone: with annotations present the user is asked first ("Non" by default).
    // Returns true: the drop is answered either way.
    bool replace_background_with_dropped_image(const QImage& image);
    void on_image_adjustment_changed();
    // The canvas menu of the annotator selection: "Déplacer vers le calque".
    void show_canvas_context_menu(const QPoint& viewport_pos);

    void update_window_title();

    // One undo and one redo for both tabs (the plan tab's history plugs in with the plan tab).
    HistoryManager* get_active_history_manager() const;
    void unified_undo();
    void unified_redo();
    void update_unified_undo_redo_actions();
    void update_undo_redo_actions();

    QString get_icon_path(const QString& name) const;
    void apply_theme();
    // Shortcuts of the action map from the settings, the table's default for a missing id.
    void apply_shortcuts();
    // The single-letter tool keys: actions of the window, outside the menus.
    void create_tool_shortcuts();
    void toggle_dock(QDockWidget* dock);
    void fit_annotation_view();
    void fit_plan_view();
    void on_tab_changed(int index);
    // "Édition" and "Image" belong to the annotator tab, "Plan" to the plan tab: the other tab's
    // menus leave the menu bar and their actions stop answering keys.
    void show_menus_of_tab(int index);

    void restore_geometry_and_state();
    void save_geometry_and_state();
    void on_properties_dock_width_changed(int width);

    // What the annotator's tools reach through their owner.
    MainWindow* owner_main_window() const override { return const_cast<MainWindow*>(this); }
    AppContext* owner_context() const override { return context; }
    QGraphicsScene* owner_scene() const override;
    QGraphicsView* owner_view() const override;
    ProjectManager* owner_project_manager() const override;
    HistoryService* owner_history_service() const override;
    HistoryManager* owner_history_manager() const override;
    QWidget* owner_widget() const override { return const_cast<MainWindow*>(this); }
    void show_owner_status(const QString& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setup_unified_undo();
    void connect_project_actions();
    void connect_annotator_actions();
    void activate_annotator_tool_from_shortcut(const QString& tool_id);
    void connect_plan_actions();
    // The plan parts of a tab change: leaving the plan finishes its tool; coming to it rebuilds the
    // plan from the records over the project's picture and shows the plan palette.
    void leave_plan_tab();
    void enter_plan_tab();
    void on_canvas_context_menu_requested(const QPoint& viewport_pos);

    bool headless_ = false;
    bool dock_layout_restored_ = false;
    bool shown_once_ = false;
};

} // namespace relevio
