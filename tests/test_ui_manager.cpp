#include "support/plan_view_driver.h"
#include "support/test_support.h"

#include "annotator/view_manager.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "app/ui_manager.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/records/plan_models.h"
#include "plan/commands/add_plan_item_command.h"
#include "project/project_manager.h"

#include <QAction>
#include <QDockWidget>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

namespace {

Json point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

// With a thickness of 10, a wall reaches 5 units to each side of the line from p1 to p2. The alpha
// checks below rely on that.
RecordPtr wall(const char* id, QPointF p1, QPointF p2) {
    return WallModel::create({{"id", id}, {"p1", point(p1)}, {"p2", point(p2)}, {"thickness", 10}});
}

} // namespace

class TestUIManager : public QObject {
    Q_OBJECT

    PlanViewDriver ui;
    std::unique_ptr<UserDialogs> previous;
    // Not owned: the installed dialogs belong to install_user_dialogs(), and this pointer is good
    // only until cleanup() replaces them.
    ScriptedUserDialogs* scripted = nullptr;
    QTemporaryDir dir;

    // These accessors look the window up at each call, so they stay right after a slot destroys it
    // and opens another. They must not be used between the two steps.
    MainWindow& window() const { return *ui.window; }
    UIManager& manager() const { return *ui.window->context->ui_manager; }
    ProjectManager& project() const { return *ui.window->context->project_manager; }
    PlanDrawerTab& plan() const { return *ui.tab; }
    QGraphicsScene& annotator_scene() const { return *ui.window->context->scene; }

    // QTabBar signals only a real change, so asking for the current tab does nothing. That is why
    // several slots visit the annotator before the plan tab.
    void show_tab(int index) { window().tab_bar->setCurrentIndex(index); }
    // Goes through the history, not straight into the plan, so that the wall can be undone and
    // redone.
    void add_to_plan(const RecordPtr& record) {
        plan().history_service->execute(std::make_unique<AddPlanItemCommand>(plan(), record));
    }
    // A uniform 400 x 300 picture as the project's background, the way a pasted picture arrives.
    void give_background() {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(240, 240, 240));
        window().context->view_manager->load_new_image_into_project(picture, {});
    }
    // The cast lets a null pointer through, so callers can test the result to see whether there is
    // an overlay.
    QGraphicsPixmapItem* overlay_item() const {
        return static_cast<QGraphicsPixmapItem*>(window().context->plan_overlay_item);
    }
    // The overlay's alpha at a point of the annotator scene (0 outside the overlay).
    int overlay_alpha_at(QPointF scene_point) const {
        QGraphicsPixmapItem* item = overlay_item();
        if (!item) {
            return 0;
        }
        // Turns a scene point into a pixel of the overlay: with the item at (95, 145), scene point
        // (200, 150) is pixel (105, 5). Only the position is taken into account, so this holds
        // while one overlay pixel covers one scene unit.
        const QPoint pixel = (scene_point - item->pos()).toPoint();
        const QImage image = item->pixmap().toImage();
        return image.rect().contains(pixel) ? qAlpha(image.pixel(pixel)) : 0;
    }

private Q_SLOTS:
    // The scripted dialogs go in before the window opens, so a question asked during start-up
    // cannot block the run.
    void init() {
        auto dialogs = std::make_unique<ScriptedUserDialogs>();
        scripted = dialogs.get();
        previous = install_user_dialogs(std::move(dialogs));
        ui.open();
    }
    void cleanup() {
        // Set while the window still exists, so that it closes with no unsaved work. The window
        // then goes before the scripted dialogs do, and anything it asks while closing still
        // reaches them.
        project().work_is_saved = true;
        ui.window.reset();
        install_user_dialogs(std::move(previous));
    }

    void a_project_without_plan_has_no_overlay() {
        // A picture alone must not produce an overlay, not even an empty one.
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        QVERIFY(manager().plan_overlay_image().isNull());
        QVERIFY(!window().context->plan_overlay_item);
    }

    void a_wall_traced_over_the_picture_lands_over_the_same_spot() {
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        show_tab(PLAN_TAB_INDEX);
        // The 400 x 300 picture is centred on the 4000 x 4000 board.
        QCOMPARE(plan().reference_bg_offset, QPointF(1800, 1850));
        const QPointF origin = plan().reference_bg_offset;
        // On the plan this wall runs from (1900, 2000) to (2100, 2000). With the offset taken off
        // it covers x 100 to 300 and y 145 to 155 in the annotator, so the first two samples below
        // hit it and the last three miss it.
        add_to_plan(wall("w", origin + QPointF(100, 150), origin + QPointF(300, 150)));

        show_tab(ANNOTATOR_TAB_INDEX);
        QVERIFY(overlay_item());
        QCOMPARE(overlay_item()->scene(), &annotator_scene());
        // Under the annotations, over the background.
        QVERIFY(overlay_item()->zValue() < 0);
        QVERIFY(overlay_item()->zValue() > window().context->background_image_item->zValue());
        QCOMPARE(overlay_alpha_at({200, 150}), 255);
        QCOMPARE(overlay_alpha_at({120, 150}), 255);
        // Neither the grid nor the picture traced over is part of it.
        QCOMPARE(overlay_alpha_at({200, 130}), 0);
        QCOMPARE(overlay_alpha_at({200, 170}), 0);
        QCOMPARE(overlay_alpha_at({50, 150}), 0);
    }

    void a_plan_of_any_extent_costs_at_most_a_bounded_picture_and_keeps_its_place() {
        give_background();
        show_tab(PLAN_TAB_INDEX);
        const QPointF origin = plan().reference_bg_offset;
        // 25 000 units apart: at one pixel a unit, 2.5 GB of picture.
        add_to_plan(wall("a", origin + QPointF(100, 150), origin + QPointF(300, 150)));
        add_to_plan(wall("b", origin + QPointF(25100, 25150), origin + QPointF(25300, 25150)));
        show_tab(ANNOTATOR_TAB_INDEX);
        const QImage& picture = manager().plan_overlay_image();
        QVERIFY(!picture.isNull());
        QVERIFY(double(picture.width()) * picture.height() <= UIManager::MAX_OVERLAY_PIXELS);
        // Drawn stretched back over the very place the plan covers.
        QVERIFY(overlay_item());
        const QRectF covered = overlay_item()->sceneBoundingRect();
        // The walls' ends and their thickness, no more.
        QVERIFY2(covered.left() > 80 && covered.left() <= 100 && covered.right() >= 25300 &&
                     covered.right() < 25320,
                 qPrintable(QStringLiteral("%1 .. %2").arg(covered.left()).arg(covered.right())));
        // The first wall is where it was drawn, over the picture.
        const QPointF at = overlay_item()->mapFromScene(QPointF(200, 150));
        QVERIFY(qAlpha(picture.pixel(at.toPoint())) > 0);
        QCOMPARE(qAlpha(picture.pixel(overlay_item()->mapFromScene(QPointF(200, 400)).toPoint())), 0);
    }

    void the_exported_picture_shows_the_plan_without_growing() {
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        // The reference export, made before there is a plan. The second one has to use the same
        // arguments for the comparison to mean anything.
        const QImage without_plan = project().export_service.create_final_image(project().export_scene(), 1);
        show_tab(PLAN_TAB_INDEX);
        const QPointF origin = plan().reference_bg_offset;
        add_to_plan(wall("w", origin + QPointF(100, 150), origin + QPointF(300, 150)));
        show_tab(ANNOTATOR_TAB_INDEX);
        const QImage with_plan = project().export_service.create_final_image(project().export_scene(), 1);
        // The plan lies inside the picture: the export keeps the picture's frame and shows the wall.
        QCOMPARE(with_plan.size(), without_plan.size());
        QVERIFY(with_plan != without_plan);
        // The wall runs through (200, 150), the middle of the 400 x 300 picture, so the middle
        // pixel shows it whatever size the export has.
        const QPoint centre(with_plan.width() / 2, with_plan.height() / 2);
        QVERIFY(with_plan.pixelColor(centre) != without_plan.pixelColor(centre));
    }

    void switching_back_and_forth_renders_once_and_undo_renders_again() {
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        show_tab(PLAN_TAB_INDEX);
        const QPointF origin = plan().reference_bg_offset;
        add_to_plan(wall("w", origin + QPointF(100, 150), origin + QPointF(300, 150)));
        // Adding the wall only marks the overlay as out of date; the new image is looked at after
        // the switch to the annotator.
        QVERIFY(manager().overlay_needs_refresh());
        show_tab(ANNOTATOR_TAB_INDEX);
        // A null image has key 0 and a newly rendered one gets a new key, so an unchanged key in
        // the rounds below proves that the image was reused.
        const qint64 rendered = manager().plan_overlay_image().cacheKey();
        QVERIFY(rendered != 0);
        for (int round = 0; round < 3; ++round) {
            show_tab(PLAN_TAB_INDEX);
            QVERIFY(!manager().overlay_needs_refresh());
            show_tab(ANNOTATOR_TAB_INDEX);
            QCOMPARE(manager().plan_overlay_image().cacheKey(), rendered);
            QVERIFY(overlay_item());
        }

        // Undoing the wall on the plan tab: the annotator shows the plan as it now is (empty).
        show_tab(PLAN_TAB_INDEX);
        window().unified_undo();
        QVERIFY(plan().project_items().empty());
        // An undo has to mark the overlay as out of date just as an edit does, or the annotator
        // would go on showing the removed wall.
        QVERIFY(manager().overlay_needs_refresh());
        show_tab(ANNOTATOR_TAB_INDEX);
        QVERIFY(manager().plan_overlay_image().isNull());
        QVERIFY(!overlay_item());

        // Redone: drawn again, at the same place.
        show_tab(PLAN_TAB_INDEX);
        window().unified_redo();
        QCOMPARE(plan().project_items().size(), std::size_t{1});
        show_tab(ANNOTATOR_TAB_INDEX);
        QCOMPARE(overlay_alpha_at({200, 150}), 255);
    }

    // Opening a project on the annotator tab shows its plan at once, where it was traced, without
    // a trip through the plan tab; a new project takes it away.
    void a_project_opened_on_the_annotator_shows_its_plan_at_once() {
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        show_tab(PLAN_TAB_INDEX);
        const QPointF origin = plan().reference_bg_offset;
        add_to_plan(wall("w", origin + QPointF(100, 150), origin + QPointF(300, 150)));
        const QString path = dir.filePath(QStringLiteral("traced.rvproj"));
        // The same list serves both saving and opening, so it is filled again before each call
        // that asks for a path.
        scripted->file_answers = {path};
        QVERIFY(project().save_project_as());

        // A fresh window, as at start-up on the annotator tab.
        ui.window.reset();
        ui.open();
        show_tab(ANNOTATOR_TAB_INDEX);
        scripted->file_answers = {path};
        QVERIFY(project().open_project());
        QCOMPARE(overlay_alpha_at({200, 150}), 255);
        // 25 units above the wall's upper edge at y 145, so an overlay placed wrongly or filled
        // all over would show here.
        QCOMPARE(overlay_alpha_at({200, 120}), 0);

        QVERIFY(project().new_blank_project());
        QVERIFY(!overlay_item());
        // A further round trip, to be sure the switch does not bring the previous project's
        // overlay back.
        show_tab(PLAN_TAB_INDEX);
        show_tab(ANNOTATOR_TAB_INDEX);
        QVERIFY(manager().plan_overlay_image().isNull());
    }

    // The plan tab shown when a project opens shows its picture and frames its plan.
    void a_project_opened_on_the_plan_tab_shows_its_picture() {
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        const QString path = dir.filePath(QStringLiteral("picture.rvproj"));
        scripted->file_answers = {path};
        QVERIFY(project().save_project_as());
        QVERIFY(project().new_blank_project());
        show_tab(PLAN_TAB_INDEX);
        QVERIFY(!plan().reference_bg_item);
        scripted->file_answers = {path};
        // The plan tab is already current, so no tab change happens here: opening the project has
        // to set the picture by itself.
        QVERIFY(project().open_project());
        QVERIFY(plan().reference_bg_item);
        QCOMPARE(plan().reference_bg_item->scene(), plan().plan_scene);
        InteractiveGraphicsView& view = *plan().plan_view;
        // The visible area, in scene coordinates, has to hold the whole picture at its centred
        // place on the board.
        QVERIFY(
            view.mapToScene(view.viewport()->rect()).boundingRect().contains(QRectF(1800, 1850, 400, 300)));
    }

    // A plan file opened over the scan keeps the scan to trace over.
    void a_plan_file_opened_keeps_the_picture_traced_over() {
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        show_tab(PLAN_TAB_INDEX);
        // Drawn at fixed board coordinates, since only the picture and its offset are checked
        // here.
        add_to_plan(wall("w", {1900, 1900}, {2000, 1900}));
        const QString path = dir.filePath(QStringLiteral("annexe.plan"));
        scripted->file_answers = {path};
        QVERIFY(plan().save_plan());
        // Answers yes to a confirmation on the way; with no answer queued, the scripted dialogs
        // say no.
        scripted->yes_no_answers = {true};
        scripted->file_answers = {path};
        QVERIFY(plan().open_plan());
        QVERIFY(plan().reference_bg_item);
        QCOMPARE(plan().reference_bg_item->scene(), plan().plan_scene);
        QCOMPARE(plan().reference_bg_offset, QPointF(1800, 1850));
    }

    void a_saved_project_stays_saved_across_switches() {
        give_background();
        show_tab(PLAN_TAB_INDEX);
        add_to_plan(wall("w", {1900, 1900}, {2000, 1900}));
        // Adding the wall counts as a change, so the project is declared saved afterwards. The
        // flag is written directly, which is why the title is refreshed by hand.
        project().work_is_saved = true;
        window().update_window_title();
        for (int round = 0; round < 2; ++round) {
            show_tab(ANNOTATOR_TAB_INDEX);
            show_tab(PLAN_TAB_INDEX);
        }
        QVERIFY(project().work_is_saved);
        // The star in the title marks unsaved work, so both the flag and what the user sees have
        // to survive the overlay being rendered.
        QVERIFY(!window().windowTitle().contains(QLatin1Char('*')));
    }

    void the_reference_picture_follows_the_project() {
        give_background();
        show_tab(ANNOTATOR_TAB_INDEX);
        show_tab(PLAN_TAB_INDEX);
        QVERIFY(plan().reference_bg_item);
        QCOMPARE(plan().reference_bg_item->scene(), plan().plan_scene);
        // A project without picture: nothing to trace over, and the offset is back to the corner.
        show_tab(ANNOTATOR_TAB_INDEX);
        // Keeps the unsaved picture from standing in the way of the new project, as no answer is
        // queued for a question about it.
        project().work_is_saved = true;
        QVERIFY(project().new_blank_project());
        show_tab(PLAN_TAB_INDEX);
        QVERIFY(!plan().reference_bg_item);
        QCOMPARE(plan().reference_bg_offset, QPointF(0, 0));
    }

    void the_plan_view_fits_what_is_drawn_not_the_grid() {
        show_tab(ANNOTATOR_TAB_INDEX);
        show_tab(PLAN_TAB_INDEX);
        InteractiveGraphicsView& view = *plan().plan_view;
        // An empty board shows a room-sized area at its centre, where the grid squares are visible.
        QRectF shown = view.mapToScene(view.viewport()->rect()).boundingRect();
        QVERIFY2(shown.width() < 2000 && shown.contains(QPointF(2000, 2000)),
                 qPrintable(QString::number(shown.width())));

        // Coming back keeps the view; "Adapter à la vue (Plan)" fits what is drawn.
        add_to_plan(wall("w", {3000, 3000}, {3400, 3000}));
        show_tab(ANNOTATOR_TAB_INDEX);
        show_tab(PLAN_TAB_INDEX);
        QCOMPARE(view.mapToScene(view.viewport()->rect()).boundingRect(), shown);
        plan().fit_to_view();
        shown = view.mapToScene(view.viewport()->rect()).boundingRect();
        QVERIFY(shown.contains(QRectF(3000, 2990, 400, 20)));
        QVERIFY(shown.width() < 1500);
    }

    void the_tab_decides_menus_docks_and_gestion_pages() {
        window().left_tab_dock->show();
        show_tab(ANNOTATOR_TAB_INDEX);
        QVERIFY(window().image_menu->menuAction()->isVisible());
        QVERIFY(window().toggle_gestion_action->isVisible());
        // isHidden() tells whether the dock itself was hidden, whereas isVisible() would also
        // depend on the windows around it.
        QVERIFY(!window().left_tab_dock->isHidden());
        QCOMPARE(window().left_tabs_widget->count(), 2);

        // Shown first, so that finding it hidden on the plan tab proves the switch hid it.
        window().adjustment_dock->show();
        show_tab(PLAN_TAB_INDEX);
        QVERIFY(!window().image_menu->menuAction()->isVisible());
        QVERIFY(!window().ann_edit_menu->menuAction()->isVisible());
        QVERIFY(window().plan_edit_menu->menuAction()->isVisible());
        QVERIFY(!window().toggle_gestion_action->isVisible());
        QVERIFY(window().adjustment_dock->isHidden());
        QVERIFY(window().left_tab_dock->isHidden());
        QCOMPARE(window().left_tabs_widget->count(), 1);
        QCOMPARE(window().left_tabs_widget->tabText(0), QStringLiteral("Navigateur"));

        // The dock the plan tab hid comes back with the annotator...
        show_tab(ANNOTATOR_TAB_INDEX);
        QVERIFY(!window().left_tab_dock->isHidden());
        // ...unless the user had closed it there.
        window().toggle_gestion_action->trigger();
        QVERIFY(window().left_tab_dock->isHidden());
        show_tab(PLAN_TAB_INDEX);
        show_tab(ANNOTATOR_TAB_INDEX);
        QVERIFY(window().left_tab_dock->isHidden());
        // The wish is kept apart from the dock's current state, which is how a dock hidden by the
        // plan tab can be told from one the user closed.
        QVERIFY(!manager().gestion_dock_wanted());
    }
};

RELEVIO_TEST_MAIN(TestUIManager)
#include "test_ui_manager.moc"
