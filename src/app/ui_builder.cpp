/*
 * Creates the main window's widgets, stores them in the window's public members and connects them
 * to one another. setup_ui() works in layers: the tabs and canvas first, then the panels that
 * point at them, then the docks that hold the panels, and finally the menus that toggle the docks.
 * setup_status_bar() relies on the canvas and the tab bar, so it has to come after setup_ui(). The
 * two dock sizing methods share flags that protect a restored layout and limit the widening to one
 * time. Most objects reach each other through the window or its context, which must be filled in
 * before the build starts.
 */
#include "app/ui_builder.h"

#include "annotator/annotator_tab.h"
#include "annotator/tools/tool_manager.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "app/menu_builder.h"
#include "app/ui_manager.h"
#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/widgets/dock_widgets.h"
#include "core/interactive_graphics_view.h"
#include "panels/image_adjustment_panel.h"
#include "panels/layer_manager_widget.h"
#include "panels/properties_manager.h"
#include "plan/plan_drawer_tab.h"
#include "project/autosave_manager.h"
#include "project/project_manager.h"
#include "ui/mini_map_widget.h"
#include "ui/navigator_view.h"
#include "ui/status_indicators_widget.h"
#include "ui/status_progress_widget.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace relevio {

UIBuilder::UIBuilder(MainWindow* window) : window_(window) {}

// Turns the stored preference into a usable width between 190 and 360. A value that is not a
// number or is 0 becomes 230; other numbers lose their fraction and are clamped, so 250.9 gives
// 250, 100 gives 190 and 500 gives 360.
int UIBuilder::preferred_properties_width() const {
    const Json stored = window_->context->settings_manager->get(
        QStringLiteral("preferences.general.properties_dock_width"), 230);
    int width = stored.is_number() ? static_cast<int>(stored.get<double>()) : 230;
    // Zero counts as not set. Without this test the clamp would turn it into the minimum of 190
    // instead of the default of 230.
    if (width == 0) {
        width = 230;
    }
    return std::clamp(width, 190, 360);
}

// The order is binding: build_panels() uses the canvas, build_docks() places the panels and hands
// both tabs to the properties manager, and the menu builder connects to the docks.
void UIBuilder::setup_ui() {
    build_central_area();
    build_panels();
    build_docks();
    MenuBuilder(window_).build();
    window_->apply_theme();
    window_->apply_shortcuts();
}

// The tab bar and the stack are separate widgets, so their pages must be added in the same order:
// the plan at index 0, the canvas at index 1. Nothing here connects the two; switching the page on
// a tab change is done elsewhere.
void UIBuilder::build_central_area() {
    auto* central = new QWidget(window_);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(0);

    window_->tab_bar = new QTabBar(central);
    window_->tab_bar->addTab(QStringLiteral("1. Dessin de Plan"));
    window_->tab_bar->addTab(QStringLiteral("2. Annotation sur Image"));
    // Squeezed between its docks in a small window, both tabs stay in view, their names shortened,
    // rather than one hidden behind scroll arrows.
    window_->tab_bar->setElideMode(Qt::ElideRight);
    window_->tab_bar->setUsesScrollButtons(false);
    // The tooltip keeps the full name readable when the tab's own text is shortened.
    window_->tab_bar->setTabToolTip(0, window_->tab_bar->tabText(0));
    window_->tab_bar->setTabToolTip(1, window_->tab_bar->tabText(1));
    window_->view_stack = new QStackedWidget(central);

    window_->canvas_view = new InteractiveGraphicsView(window_->context->scene, nullptr, window_);
    // With this policy the view opens no menu of its own; a right click arrives as the
    // customContextMenuRequested signal.
    window_->canvas_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // The stack must exist by now because build_plan_tab() passes it on to the new tab. The
    // window's pointer to the plan tab is still null while that call runs.
    window_->plan_drawer_tab_widget = build_plan_tab();
    window_->view_stack->addWidget(window_->plan_drawer_tab_widget);
    window_->view_stack->addWidget(window_->canvas_view);

    layout->addWidget(window_->tab_bar);
    layout->addWidget(window_->view_stack, 1);
    window_->setCentralWidget(central);
}

// The plan tab gets its links to the rest of the program as hooks, small functions it calls when
// it needs something. They capture the window or context pointer and look up the members at call
// time, so services and widgets created after the tab are still found.
PlanDrawerTab* UIBuilder::build_plan_tab() {
    MainWindow* w = window_;
    AppContext* context = w->context;
    PlanTabHooks hooks;
    hooks.refresh_undo_redo = [w] { w->update_unified_undo_redo_actions(); };
    hooks.mark_autosave_dirty = [context] { context->autosave_manager->mark_dirty(); };
    hooks.mark_project_unsaved = [context] { context->mark_as_unsaved(); };
    // The UI manager may not exist yet when the plan tab first calls this hook or the next one;
    // until then the call does nothing.
    hooks.mark_plan_overlay_dirty = [context] {
        if (context->ui_manager) {
            context->ui_manager->mark_plan_overlay_dirty();
        }
    };
    hooks.plan_reloaded = [context] {
        if (context->ui_manager) {
            context->ui_manager->on_plan_reloaded();
        }
    };
    hooks.show_status = [w](const QString& text) { w->show_owner_status(text); };
    hooks.current_theme = [context] { return context->current_theme; };
    // Gives the canvas while the annotator tab is current and the plan view otherwise. The result
    // is null if it is called before the window's pointer to the plan tab has been set, so the
    // caller has to accept null.
    hooks.cursor_view = [w]() -> QGraphicsView* {
        if (w->tab_bar && w->tab_bar->currentIndex() == ANNOTATOR_TAB_INDEX) {
            return w->canvas_view;
        }
        return w->plan_drawer_tab_widget ? w->plan_drawer_tab_widget->plan_view : nullptr;
    };
    auto* tab = new PlanDrawerTab(*context->settings_manager, *context->project_manager, std::move(hooks), w,
                                  w, w->view_stack);
    // The project manager is given the tab as its plan document here, as soon as the tab is built.
    context->project_manager->set_plan_document(tab);
    return tab;
}

// Creates the panels without placing them: the adjustment panel, the layer manager and the
// navigator get their parent later, in build_docks(). The tool manager and the annotator styles
// must already exist in the context.
void UIBuilder::build_panels() {
    AppContext* context = window_->context;
    window_->canvas_view->set_tool_manager(context->tool_manager.get());
    window_->annotator_tab_widget =
        new AnnotatorTab(context, context->tool_manager.get(), context->annotator_styles.get());
    // The tool manager reaches the annotator tab only through this hook, which holds a plain
    // pointer to the tab.
    context->tool_manager->hooks().activate_default_tool = [tab = window_->annotator_tab_widget] {
        tab->activate_default_tool();
    };
    window_->image_adj_panel = new ImageAdjustmentPanel;
    // One signal arrives for every change of a value, the other once a drag ends; the window uses
    // the second to replace the drag's previews with the full picture.
    QObject::connect(window_->image_adj_panel, &ImageAdjustmentPanel::values_changed, window_,
                     &MainWindow::on_adjustment_panel_changed);
    QObject::connect(window_->image_adj_panel, &ImageAdjustmentPanel::drag_finished, window_,
                     &MainWindow::on_adjustment_drag_finished);
    window_->layer_manager = new LayerManagerWidget(*context);
    QObject::connect(window_->layer_manager, &LayerManagerWidget::layers_changed, window_,
                     &MainWindow::update_scene_visibility);
    QObject::connect(window_->layer_manager, &LayerManagerWidget::active_layer_changed, window_->canvas_view,
                     &InteractiveGraphicsView::setActiveLayerText);
    // The layer is asked for at each call rather than stored, so the tools see the layer that is
    // active at that moment.
    context->tool_manager->hooks().active_layer_id = [manager = window_->layer_manager] {
        return manager->get_active_layer_id();
    };
    window_->annotator_navigator_view = new NavigatorView(window_->canvas_view);
}

// The window has two groups of tabbed docks: tools with management on the left, properties with
// adjustment on the right. In each group the first dock is raised to be the tab in front.
void UIBuilder::build_docks() {
    MainWindow& w = *window_;
    w.tools_dock = new ToolsDockWidget(QStringLiteral("Outils"), &w);
    w.addDockWidget(Qt::LeftDockWidgetArea, w.tools_dock);

    w.properties_dock = new PropertiesDockWidget(QStringLiteral("Propriétés"), &w);
    w.properties_dock->setMinimumWidth(190);
    w.addDockWidget(Qt::RightDockWidgetArea, w.properties_dock);
    // Comes after the properties dock is created, because the manager is given the dock and
    // becomes its content.
    build_properties_manager();

    w.adjustment_dock = new QDockWidget(QStringLiteral("Ajustement de l'Image"), &w);
    // Qt saves and restores a window's layout by the docks' object names, so changing this name
    // would make a saved layout lose track of the dock.
    w.adjustment_dock->setObjectName(QStringLiteral("AdjustmentDock"));
    w.adjustment_dock->setWidget(w.image_adj_panel);
    w.addDockWidget(Qt::RightDockWidgetArea, w.adjustment_dock);
    w.tabifyDockWidget(w.properties_dock, w.adjustment_dock);
    // Hidden at the start, in step with the unchecked entry that the image menu creates for it.
    w.adjustment_dock->hide();
    w.properties_dock->raise();

    w.left_tab_dock = new QDockWidget(QStringLiteral("Gestion"), &w);
    w.left_tab_dock->setObjectName(QStringLiteral("LeftTabDock"));
    w.left_tabs_widget = new QTabWidget(w.left_tab_dock);
    // Pages come and go with the tab shown; the navigators live with the window.
    w.annotator_navigator_view->setParent(w.left_tabs_widget);
    // The explicit hide is needed: a child that was not hidden by a call is shown together with
    // its parent, and the navigator would then lie over the tab widget without being one of its
    // pages. The same holds for the layer manager below.
    w.annotator_navigator_view->hide();
    w.left_tab_dock->setWidget(w.left_tabs_widget);
    w.layer_manager->setParent(w.left_tabs_widget);
    w.layer_manager->hide();
    w.addDockWidget(Qt::LeftDockWidgetArea, w.left_tab_dock);
    w.tabifyDockWidget(w.tools_dock, w.left_tab_dock);
    w.tools_dock->raise();

    // Starts the comparison from the width the preference asks for, so that a first change of less
    // than 4 px is not taken as a new width to store. With 230 preferred, 232 is too close to
    // count and 240 is not.
    w.last_stored_properties_width = preferred_properties_width();
}

// Collects what the properties panels need in one structure. Both tabs and the properties dock
// must exist, as the pointers are copied here and both tabs are used as senders below. A change of
// selection or tool in either tab leads to the same update method.
void UIBuilder::build_properties_manager() {
    MainWindow& w = *window_;
    PanelServices services;
    services.settings = w.context->settings_manager.get();
    services.annotator_tab = w.annotator_tab_widget;
    services.dialog_parent = &w;
    services.dock = w.properties_dock;
    services.plan_tab = w.plan_drawer_tab_widget;
    w.properties_manager = new PropertiesManager(services, &w);
    w.properties_dock->set_content_widget(w.properties_manager);
    QObject::connect(w.annotator_tab_widget, &AnnotatorTab::selection_or_tool_changed, &w,
                     &MainWindow::update_properties_panel);
    QObject::connect(w.plan_drawer_tab_widget, &PlanDrawerTab::selection_or_tool_changed, &w,
                     &MainWindow::update_properties_panel);
}

// Sets the default widths only when no saved layout was restored, so a user's own arrangement is
// left as it is. The flag is kept because widen_tools_dock_for_labels() must respect it too.
void UIBuilder::apply_initial_dock_sizes(bool layout_restored) {
    MainWindow& w = *window_;
    layout_restored_ = layout_restored;
    if (!layout_restored) {
        // The two docks share one tab area, so they are given the same width.
        w.resizeDocks({w.tools_dock, w.left_tab_dock}, {200, 200}, Qt::Horizontal);
        // The adjustment dock shares the properties dock's tab area, hence its width: a separate
        // 220 would override the preferred width, and the first resize would store it.
        w.resizeDocks({w.properties_dock}, {preferred_properties_width()}, Qt::Horizontal);
    }
    // Connected at the end, so width changes from the building of the window are not reported as
    // the user's. The unique connection keeps a second call of this method from making each change
    // arrive twice.
    QObject::connect(w.properties_dock, &PropertiesDockWidget::widthChanged, &w,
                     &MainWindow::on_properties_dock_width_changed, Qt::UniqueConnection);
}

// Widens the left docks once so that the longest tool label fits. For example, with the reference
// button 180 wide and a label that needs 205, 25 are missing, and a dock of 200 grows to 225.
void UIBuilder::widen_tools_dock_for_labels() {
    MainWindow& w = *window_;
    QWidget* palette = w.annotator_tab_widget ? w.annotator_tab_widget->get_tools_widget() : nullptr;
    // Measuring makes sense only when the annotator's palette is in the dock and visible. Leaving
    // here does not set the flag, so a later call can still do the work.
    if (tools_dock_sized_ || layout_restored_ || !palette || w.tools_dock->content_widget() != palette ||
        !palette->isVisible()) {
        return;
    }
    // Set before the measuring, so the widening is not tried again even if the reference button is
    // missing or nothing has to grow.
    tools_dock_sized_ = true;
    // Widths are compared once the pending layouts are done (the first show has just resized the docks).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Every tool button is as wide as the palette; the widest label says how much is missing.
    const QToolButton* reference = w.annotator_tab_widget->tool_buttons.value(QStringLiteral("tool_edit"));
    if (!reference) {
        return;
    }
    // Starting from 0 means that labels narrower than the button count for nothing, so the dock
    // can grow here but not shrink.
    int missing = 0;
    for (const QToolButton* button : w.annotator_tab_widget->tool_buttons) {
        missing = std::max(missing, button->sizeHint().width() - reference->width());
    }
    if (missing > 0) {
        const int width = w.tools_dock->width() + missing;
        w.resizeDocks({w.tools_dock, w.left_tab_dock}, {width, width}, Qt::Horizontal);
    }
}

// Adds the indicators with their mini map and the task progress to a new status bar. The canvas
// and the tab bar must exist, as the map floats over the canvas and both are watched below.
void UIBuilder::setup_status_bar() {
    auto* status = new QStatusBar(window_);
    status->setObjectName(QStringLiteral("MainStatusBar"));
    window_->setStatusBar(status);
    window_->status_indicators = new StatusIndicatorsWidget(window_->context->current_theme, status);
    status->addPermanentWidget(window_->status_indicators, 0);
    QObject::connect(window_->status_indicators->get_mini_map(), &MiniMapWidget::navigate_requested, window_,
                     &MainWindow::on_mini_map_navigate);
    window_->status_indicators->float_mini_map_over(window_->canvas_view);
    window_->status_indicators->set_mini_map_visible(true);
    // The map's frame follows the canvas however it moves (scroll bars, keys, fitting after a
    // load), not only under the pointer; only the frame is cheap enough to follow every step.
    // Guarded pointers: the window's widgets go one by one when it closes.
    StatusIndicatorsWidget* indicators = window_->status_indicators;
    // One function serves all four scroll bar connections, and each connection holds its own copy.
    // It does nothing if a widget is gone, the map is hidden or the plan tab is current.
    const auto follow_view = [indicators = QPointer<StatusIndicatorsWidget>(indicators),
                              view = QPointer<QGraphicsView>(window_->canvas_view),
                              tabs = QPointer<QTabBar>(window_->tab_bar)] {
        MiniMapWidget* map = indicators ? indicators->get_mini_map() : nullptr;
        if (map && view && tabs && map->isVisible() && tabs->currentIndex() == ANNOTATOR_TAB_INDEX) {
            map->update_frame_from_view(view);
        }
    };
    for (QScrollBar* bar :
         {window_->canvas_view->horizontalScrollBar(), window_->canvas_view->verticalScrollBar()}) {
        QObject::connect(bar, &QScrollBar::valueChanged, indicators, follow_view);
        // The range has to be watched as well: zooming or resizing can change how much of the
        // scene is seen while the bar's value stays the same.
        QObject::connect(bar, &QScrollBar::rangeChanged, indicators, follow_view);
    }
    window_->status_progress = new StatusProgressWidget(status);
    status->addPermanentWidget(window_->status_progress, 0);
    // Stays out of the bar until it is shown explicitly.
    window_->status_progress->hide();
    // The selection count is that of the tab shown.
    const std::pair<QGraphicsScene*, int> scenes[] = {
        {window_->context->scene, ANNOTATOR_TAB_INDEX},
        {window_->plan_drawer_tab_widget ? window_->plan_drawer_tab_widget->plan_scene : nullptr,
         PLAN_TAB_INDEX}};
    for (const auto& [scene, tab] : scenes) {
        // The plan's row holds null when there is no plan tab, and is then left out.
        if (!scene) {
            continue;
        }
        // The capture copies scene and tab under the same names because a lambda in C++17 cannot
        // capture structured bindings directly. Both scenes feed the same counter, so the test on
        // the tab keeps a selection change in the hidden tab from overwriting the number shown:
        // with 3 items selected on the plan and the plan tab current, clearing the canvas
        // selection leaves 3.
        QObject::connect(scene, &QGraphicsScene::selectionChanged, window_->status_indicators,
                         [indicators = window_->status_indicators, scene = scene, tab = tab,
                          tabs = QPointer<QTabBar>(window_->tab_bar)] {
                             if (tabs && tabs->currentIndex() == tab) {
                                 indicators->set_selection_count(
                                     static_cast<int>(scene->selectedItems().size()));
                             }
                         });
    }
}

} // namespace relevio
