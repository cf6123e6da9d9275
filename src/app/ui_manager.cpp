#include "app/ui_manager.h"

#include "annotator/annotator_tab.h"
#include "annotator/tools/tool_manager.h"
#include "annotator/view_manager.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "app/ui_builder.h"
#include "base/app_constants.h"
#include "base/logger.h"
#include "base/widgets/dock_widgets.h"
#include "core/base_tool.h"
#include "core/interactive_graphics_view.h"
#include "panels/layer_manager_widget.h"
#include "panels/properties_manager.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/plan_tool_manager.h"
#include "project/project_manager.h"
#include "ui/navigator_view.h"
#include "ui/status_indicators_widget.h"
#include "ui/tab_transition_animation.h"

#include <QAction>
#include <QDockWidget>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <vector>

namespace relevio {

namespace {

// Antialiased strokes spill half a pixel past an item's bounds; the margin keeps them whole.
constexpr qreal kOverlayMargin = 2.0;

// Hides what belongs to the drawing board rather than to the plan (the grid, the picture traced
// over, the selection marks) for the time of a rendering, and brings it back even when the
// rendering fails.
class PlanRenderingScope {
public:
    PlanRenderingScope(QGraphicsScene& scene, QGraphicsItem* reference)
        : scene_(scene), blocker_(&scene), paper_(scene.property(PLAN_PAPER_PROPERTY)) {
        // Laid over the picture and exported on white: drawn as on white paper, whatever the theme.
        scene.setProperty(PLAN_PAPER_PROPERTY, QColor(Qt::white));
        for (QGraphicsItem* item : scene.items()) {
            if (item->type() == QGraphicsLineItem::Type && item->zValue() < 0 && item->isVisible()) {
                hide(item);
            }
            if (item->isSelected()) {
                selected_.push_back(item);
            }
        }
        if (reference && reference->scene() == &scene && reference->isVisible()) {
            hide(reference);
        }
        for (QGraphicsItem* item : selected_) {
            item->setSelected(false);
        }
    }
    ~PlanRenderingScope() {
        scene_.setProperty(PLAN_PAPER_PROPERTY, paper_);
        // Only what is still in the scene is touched: nothing may have been deleted meanwhile,
        // but a failure half-way must not reach a freed item.
        const QList<QGraphicsItem*> items = scene_.items();
        const QSet<QGraphicsItem*> present(items.cbegin(), items.cend());
        for (QGraphicsItem* item : hidden_) {
            if (present.contains(item)) {
                item->setVisible(true);
            }
        }
        for (QGraphicsItem* item : selected_) {
            if (present.contains(item)) {
                item->setSelected(true);
            }
        }
    }
    PlanRenderingScope(const PlanRenderingScope&) = delete;
    PlanRenderingScope& operator=(const PlanRenderingScope&) = delete;

    bool is_hidden(QGraphicsItem* item) const {
        return std::find(hidden_.begin(), hidden_.end(), item) != hidden_.end();
    }

private:
    void hide(QGraphicsItem* item) {
        item->setVisible(false);
        hidden_.push_back(item);
    }

    QGraphicsScene& scene_;
    // The selection is cleared and restored without telling the panels.
    QSignalBlocker blocker_;
    QVariant paper_;
    std::vector<QGraphicsItem*> hidden_;
    std::vector<QGraphicsItem*> selected_;
};

// The bounds of what the rendering draws, on whole scene units so that one pixel stays one unit.
QRectF drawn_bounds(const QGraphicsScene& scene) {
    QRectF bounds;
    for (QGraphicsItem* item : scene.items()) {
        if (!item->parentItem() && item->isVisible()) {
            bounds = bounds.united(item->sceneBoundingRect());
        }
    }
    if (bounds.isEmpty()) {
        return {};
    }
    bounds.adjust(-kOverlayMargin, -kOverlayMargin, kOverlayMargin, kOverlayMargin);
    const qreal left = std::floor(bounds.left());
    const qreal top = std::floor(bounds.top());
    return QRectF(left, top, std::ceil(bounds.right()) - left, std::ceil(bounds.bottom()) - top);
}

} // namespace

UIManager::UIManager(AppContext& context, MainWindow& window) : context_(context), window_(window) {}

UIManager::~UIManager() = default;

bool UIManager::gestion_dock_wanted() const {
    if (window_.left_tab_dock && window_.tab_bar && window_.tab_bar->currentIndex() == ANNOTATOR_TAB_INDEX &&
        previous_tab_index == ANNOTATOR_TAB_INDEX) {
        return !window_.left_tab_dock->isHidden();
    }
    return gestion_wanted_;
}

void UIManager::set_gestion_dock_wanted(bool wanted) {
    gestion_wanted_ = wanted;
    if (window_.left_tab_dock && window_.tab_bar && window_.tab_bar->currentIndex() == ANNOTATOR_TAB_INDEX) {
        window_.left_tab_dock->setVisible(wanted);
    }
}

void UIManager::on_tab_changed(int index) {
    const bool annotator = index == ANNOTATOR_TAB_INDEX;
    if (!tab_animator && window_.view_stack) {
        tab_animator = new TabTransitionAnimation(window_.view_stack);
    }
    if (tab_animator && previous_tab_index >= 0 && previous_tab_index != index) {
        tab_animator->animate_transition(previous_tab_index, index);
    }
    if (window_.view_stack && index >= 0 && index < window_.view_stack->count()) {
        window_.view_stack->setCurrentIndex(index);
    }
    previous_tab_index_before_ = previous_tab_index;
    previous_tab_index = index;

    if (window_.annotator_navigator_view) {
        window_.annotator_navigator_view->disconnect_signals();
    }
    if (window_.plan_navigator_view) {
        window_.plan_navigator_view->disconnect_signals();
    }
    if (!annotator && window_.adjustment_dock) {
        window_.adjustment_dock->hide();
    }
    if (window_.left_tabs_widget) {
        window_.left_tabs_widget->clear();
    }
    if (window_.toggle_gestion_action) {
        window_.toggle_gestion_action->setVisible(annotator);
    }
    if (annotator) {
        switch_to_annotator();
    } else {
        switch_to_plan();
    }
    show_menus_of_tab(index);
    window_.update_unified_undo_redo_actions();
    update_properties_panel();
    // The status bar tells of the tab shown: its view's zoom and its own selection. The pointer is
    // not over that view until it moves there.
    if (window_.status_indicators) {
        InteractiveGraphicsView* view =
            annotator
                ? window_.canvas_view
                : (window_.plan_drawer_tab_widget ? window_.plan_drawer_tab_widget->plan_view : nullptr);
        if (view) {
            window_.status_indicators->set_zoom(view->transform().m11() * 100.0);
        }
        window_.status_indicators->set_cursor_outside();
        const QGraphicsScene* scene = view ? view->scene() : nullptr;
        window_.status_indicators->set_selection_count(scene ? static_cast<int>(scene->selectedItems().size())
                                                             : 0);
    }
}

void UIManager::finish_tool(BaseTool* tool) {
    if (!tool) {
        return;
    }
    try {
        tool->finalize_drawing();
    } catch (const std::exception& failure) {
        log().warning(QStringLiteral("Fin du tracé impossible: %1").arg(QString::fromUtf8(failure.what())));
    }
    try {
        tool->deactivate();
    } catch (const std::exception& failure) {
        log().warning(
            QStringLiteral("Désactivation de l'outil impossible: %1").arg(QString::fromUtf8(failure.what())));
    }
}

void UIManager::switch_to_annotator() {
    PlanDrawerTab* plan = window_.plan_drawer_tab_widget;
    if (plan && plan->tool_manager) {
        finish_tool(plan->tool_manager->get_active_tool());
    }
    prepare_plan_overlay();
    window_.rebuild_scene_from_models();
    lay_plan_overlay();
    AnnotatorTab* tab = window_.annotator_tab_widget;
    if (tab) {
        tab->connect_scene_selection();
    }
    show_gestion_pages(ANNOTATOR_TAB_INDEX);
    if (window_.left_tab_dock && gestion_wanted_ && window_.left_tab_dock->isHidden()) {
        window_.left_tab_dock->show();
    }
    if (tab && window_.tools_dock) {
        window_.tools_dock->set_content_widget(tab->get_tools_widget());
        window_.builder->widen_tools_dock_for_labels();
    }
    if (window_.layer_manager) {
        window_.layer_manager->populate_layers();
    }
    if (window_.properties_dock) {
        window_.properties_dock->raise();
    }
    context_.tool_manager->resume_active_tool();
    if (window_.status_indicators) {
        window_.status_indicators->set_mini_map_visible(true);
        window_._update_mini_map();
        QTimer::singleShot(100, &window_, &MainWindow::_update_mini_map);
    }
}

void UIManager::switch_to_plan() {
    context_.view_manager->clear_plan_overlay();
    // Leaving the annotator completes what is in progress there (a text edit, a drag) and
    // deactivates the tool, which takes back its drag mode and hover tracking.
    context_.commit_pending_edits();
    context_.tool_manager->suspend_active_tool();
    if (window_.left_tab_dock) {
        // What the user chose on the annotator comes back with it.
        if (previous_tab_index_before_ == ANNOTATOR_TAB_INDEX) {
            gestion_wanted_ = !window_.left_tab_dock->isHidden();
        }
        window_.left_tab_dock->hide();
    }
    PlanDrawerTab* plan = window_.plan_drawer_tab_widget;
    if (!window_.plan_navigator_view && plan && plan->plan_view) {
        window_.plan_navigator_view = new NavigatorView(plan->plan_view);
    }
    // Rebuilding the scene from unchanged records changes nothing the overlay shows.
    const bool overlay_was_dirty = overlay_needs_refresh_;
    plan->sync_project_and_rebuild_scene();
    overlay_needs_refresh_ = overlay_was_dirty;
    show_project_picture_on_plan();
    // Fitted the first time it is shown for a project; afterwards it keeps where the user left it.
    if (!plan_view_fitted_) {
        plan->fit_to_view();
        plan_view_fitted_ = true;
    }
    show_gestion_pages(PLAN_TAB_INDEX);
    if (window_.tools_dock) {
        window_.tools_dock->set_content_widget(plan->get_tools_widget());
    }
    if (window_.status_indicators) {
        window_.status_indicators->set_mini_map_visible(false);
    }
}

void UIManager::show_project_picture_on_plan() {
    PlanDrawerTab& plan = *window_.plan_drawer_tab_widget;
    ProjectManager& project = *context_.project_manager;
    try {
        // The project's picture decoded once serves both tabs: decoding its file again for the
        // plan would hold a second copy of a scan that may weigh hundreds of megabytes.
        // A picture the project refused (or could not read) is not read again by another way.
        const QImage picture = project.has_background() ? project.get_source_image() : QImage();
        if (!picture.isNull()) {
            plan.set_reference_background(picture);
        } else {
            plan.set_reference_background(std::monostate());
        }
    } catch (const std::exception& failure) {
        // The plan can be drawn without its picture.
        log().warning(
            QStringLiteral("Image de référence du plan: %1").arg(QString::fromUtf8(failure.what())));
    }
}

void UIManager::on_plan_reloaded() {
    PlanDrawerTab* plan = window_.plan_drawer_tab_widget;
    // Another project's plan: it is fitted when it is first shown.
    plan_view_fitted_ = false;
    if (!plan || previous_tab_index < 0) {
        return;
    }
    if (previous_tab_index == PLAN_TAB_INDEX) {
        show_project_picture_on_plan();
        plan->fit_to_view();
        plan_view_fitted_ = true;
        return;
    }
    // The annotator is shown: its picture of the plan is made now, placed as the plan tab would
    // place the project's picture, without converting that picture for a tab nobody looks at.
    const ProjectManager& project = *context_.project_manager;
    QSize picture_size;
    if (!project.source_image.isNull()) {
        picture_size = project.source_image.size();
    } else if (!project.current_image_path.isEmpty()) {
        picture_size = QImageReader(project.current_image_path).size();
    }
    plan->set_reference_background(std::monostate());
    if (picture_size.isValid()) {
        plan->reference_bg_offset = plan->reference_position_for(picture_size);
    }
    overlay_needs_refresh_ = true;
    prepare_plan_overlay();
    lay_plan_overlay();
}

void UIManager::lay_plan_overlay() {
    if (!overlay_image_.isNull()) {
        context_.view_manager->set_plan_overlay(overlay_pixmap_, overlay_offset_.value_or(QPointF(0, 0)),
                                                overlay_scene_size_);
    } else {
        context_.view_manager->clear_plan_overlay();
    }
}

void UIManager::show_gestion_pages(int index) {
    if (!window_.left_tabs_widget) {
        return;
    }
    NavigatorView* navigator =
        index == ANNOTATOR_TAB_INDEX ? window_.annotator_navigator_view : window_.plan_navigator_view;
    if (navigator) {
        window_.left_tabs_widget->addTab(navigator, QStringLiteral("Navigateur"));
        navigator->connect_signals();
        navigator->update_navigator();
    }
    // The layers belong to the annotations: their page comes with the annotator only.
    if (index == ANNOTATOR_TAB_INDEX && window_.layer_manager) {
        window_.left_tabs_widget->addTab(window_.layer_manager, QStringLiteral("Calques"));
    }
}

void UIManager::show_menus_of_tab(int index) {
    const bool annotator = index == ANNOTATOR_TAB_INDEX;
    const std::pair<QMenu*, bool> menus[] = {{window_.ann_edit_menu, annotator},
                                             {window_.image_menu, annotator},
                                             {window_.plan_edit_menu, !annotator}};
    for (const auto& [menu, shown] : menus) {
        if (!menu) {
            continue;
        }
        menu->menuAction()->setVisible(shown);
        // A hidden action is disabled too: its key must not delete or rotate what is out of sight.
        // The enabled state set meanwhile is kept and comes back with the menu.
        for (QAction* action : menu->actions()) {
            action->setVisible(shown);
        }
    }
}

void UIManager::mark_plan_overlay_dirty() {
    overlay_needs_refresh_ = true;
}

void UIManager::prepare_plan_overlay() {
    if (!overlay_needs_refresh_ && !overlay_image_.isNull()) {
        return;
    }
    overlay_image_ = QImage();
    overlay_pixmap_ = QPixmap();
    overlay_offset_.reset();
    overlay_scene_size_ = QSizeF();
    overlay_needs_refresh_ = false;
    if (context_.project_manager->plan_objects.empty() || !window_.plan_drawer_tab_widget) {
        return;
    }
    try {
        render_plan_overlay();
    } catch (const std::exception& failure) {
        log().warning(QStringLiteral("Rendu du plan impossible: %1").arg(QString::fromUtf8(failure.what())));
        overlay_image_ = QImage();
        overlay_pixmap_ = QPixmap();
        overlay_offset_.reset();
        overlay_scene_size_ = QSizeF();
        overlay_needs_refresh_ = true;
    }
}

void UIManager::render_plan_overlay() {
    PlanDrawerTab& plan = *window_.plan_drawer_tab_widget;
    QGraphicsScene& scene = *plan.plan_scene;
    PlanRenderingScope scope(scene, plan.reference_bg_item);
    // Only the drawn part is kept: the rest of the board is transparent anyway, and a picture the
    // size of the whole board would take memory for nothing and widen every exported picture.
    const QRectF source = drawn_bounds(scene);
    if (source.isEmpty()) {
        return;
    }
    // One pixel a unit, as the annotator's picture of the plan has always been, up to 256 MB: two
    // walls drawn 25 000 units apart must not ask for gigabytes. Beyond, the plan is rendered
    // smaller and the annotator draws it stretched back over the same place.
    const double area = source.width() * source.height();
    const double scale = area > MAX_OVERLAY_PIXELS ? std::sqrt(MAX_OVERLAY_PIXELS / area) : 1.0;
    QImage image(std::max(1, static_cast<int>(source.width() * scale)),
                 std::max(1, static_cast<int>(source.height() * scale)), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        throw std::runtime_error("mémoire insuffisante pour l'image du plan");
    }
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        scene.render(&painter, QRectF(0, 0, image.width(), image.height()), source, Qt::IgnoreAspectRatio);
    }
    overlay_pixmap_ = QPixmap::fromImage(image);
    overlay_image_ = std::move(image);
    overlay_offset_ = source.topLeft() - plan.reference_bg_offset;
    overlay_scene_size_ = scale < 1.0 ? QSizeF(source.width(), source.height()) : QSizeF();
}

void UIManager::update_properties_panel() {
    PropertiesManager* properties = window_.properties_manager;
    if (!properties || !window_.tab_bar) {
        return;
    }
    if (window_.tab_bar->currentIndex() == ANNOTATOR_TAB_INDEX) {
        if (window_.annotator_tab_widget) {
            properties->update_for_context(window_.annotator_tab_widget->selection,
                                           window_.annotator_tab_widget->checked_tool_id());
        }
        return;
    }
    PlanDrawerTab* plan = window_.plan_drawer_tab_widget;
    if (!plan) {
        return;
    }
    const std::optional<QString> tool_id =
        plan->tool_manager ? plan->tool_manager->get_active_tool_id() : std::nullopt;
    properties->update_for_context(plan->selection, tool_id.value_or(QString()));
}

} // namespace relevio
