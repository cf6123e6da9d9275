#include "support/plan_view_driver.h"
#include "support/test_support.h"

#include "app/app_context.h"
#include "base/app_constants.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/records/plan_models.h"
#include "plan/items/door_item.h"
#include "plan/items/furniture_item.h"
#include "plan/items/room_item.h"
#include "plan/plan_item_factory.h"
#include "plan/tools/create_room_tool.h"
#include "plan/tools/create_wall_tool.h"
#include "plan/tools/place_opening_tool.h"
#include "plan/tools/plan_tool_manager.h"
#include "plan/tools/wall_snapper.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QWheelEvent>
#include <cmath>

using namespace relevio;
using relevio::tests::PlanViewDriver;

namespace {

Json point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

// Each wall gets a new id, so several can stand in one plan; the tests find them by position or
// through the result of a lookup.
RecordPtr wall_record(QPointF p1, QPointF p2, double thickness = 8) {
    return WallModel::create({{"id", Record::new_id().toStdString()},
                              {"p1", point(p1)},
                              {"p2", point(p2)},
                              {"thickness", thickness}});
}

// Compares each axis on its own, with the tolerance included. Meant for points that went through
// trigonometry or view mapping, where the last digits may differ.
bool near(QPointF a, QPointF b, double tolerance = 0.01) {
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

// A macro and not a function, so that a failure is reported at the caller's line and leaves the
// test there. The arguments appear several times in the expansion and should have no side effects.
#define COMPARE_POINT(actual, expected)                                                                      \
    QVERIFY2(near(actual, expected), qPrintable(QStringLiteral("(%1, %2) != (%3, %4)")                       \
                                                    .arg((actual).x())                                       \
                                                    .arg((actual).y())                                       \
                                                    .arg((expected).x())                                     \
                                                    .arg((expected).y())))

} // namespace

class TestPlanTools : public QObject {
    Q_OBJECT

    ScriptedUserDialogs* dialogs = nullptr;
    PlanViewDriver ui;

    RecordList& plan() const { return ui.tab->project_items(); }
    // Fetches the tool by its id whether or not it is active, so its state can still be read after
    // another tool was chosen. The cast is unchecked and relies on this id naming a
    // CreateWallTool.
    CreateWallTool* wall_tool() const {
        return static_cast<CreateWallTool*>(ui.tab->tool_manager->tool(QStringLiteral("tool_wall")));
    }
    // Walls drawn before the gesture under test, as records and items.
    void add_walls(const RecordList& walls) {
        // Appends straight to the list, past the history, so undo steps counted later come from
        // the gesture alone. One rebuild at the end then creates all the items.
        for (const RecordPtr& wall : walls) {
            plan().push_back(wall);
        }
        // A rebuild also ends a wall chain in progress, so walls are added before a tool starts
        // drawing.
        ui.tab->sync_project_and_rebuild_scene();
    }
    // Gives the end of the preview line, which is the pointer position after snapping. A chain
    // must have been started, since the line is used without a check.
    QPointF preview_end() const {
        const auto* line = static_cast<const QGraphicsLineItem*>(wall_tool()->preview_line());
        return line->line().p2();
    }
    // A missing item counts as hidden, because a tool may drop its drawing aids altogether when it
    // is left.
    bool visible(const QGraphicsItem* item) const { return item && item->isVisible(); }

private Q_SLOTS:
    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The pointer is kept for queuing answers, while ownership passes to the installed dialogs
        // on the next line.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        ui.open();
    }

    void cleanup() {
        // The window is destroyed while the scripted dialogs are still installed; a fresh set then
        // replaces them.
        ui.window.reset();
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
    }

    void palette_lists_the_tools_in_their_groups_and_starts_on_selection() {
        const std::vector<QString> expected = {
            "tool_edit",      "tool_wall",      "tool_stairs",  "tool_door",   "tool_window",
            "tool_toilet",    "tool_sink",      "tool_bathtub", "tool_shower", "tool_kitchen_sink",
            "tool_plan_text", "tool_dimension", "tool_room"};
        // Compares the whole sequence, so a tool that moves to another place in the palette fails
        // as much as a missing one.
        QCOMPARE(ui.tab->tool_manager->tool_ids(), expected);
        QCOMPARE(ui.tab->tool_manager->get_active_tool_id(),
                 std::optional<QString>(QStringLiteral("tool_edit")));
        QVERIFY(ui.tab->tool_buttons.value(QStringLiteral("tool_edit"))->isChecked());
        QCOMPARE(ui.tab->tool_buttons.value(QStringLiteral("tool_kitchen_sink"))->text(),
                 QStringLiteral("Évier Cuisine"));
        QStringList titles;
        for (const QLabel* label : ui.tab->get_tools_widget()->findChildren<QLabel*>()) {
            titles << label->text();
        }
        // The group labels are expected in this order, which is the order findChildren meets them
        // in the widget.
        QCOMPARE(titles, QStringList({"<b>Édition</b>", "<b>Structure</b>", "<b>Ouvertures</b>",
                                      "<b>Mobilier</b>", "<b>Annotation</b>"}));
        ui.use("tool_door");
        // The cursor is read from the viewport, the widget that receives the mouse events, and has
        // to change with the tool.
        QCOMPARE(ui.viewport()->cursor().shape(), Qt::PointingHandCursor);
        ui.use("tool_wall");
        QCOMPARE(ui.viewport()->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(ui.window->statusBar()->currentMessage(),
                 QStringLiteral("Cliquez pour placer le premier point du mur."));
    }

    void wall_chain_starts_on_the_grid_and_ignores_a_press_too_close() {
        ui.use("tool_wall");
        ui.click({13, 7});
        // 13 / 20 = 0.65 rounds to 1 and 7 / 20 = 0.35 to 0, so the first point is (20, 0). No
        // wall is made until a second point is accepted.
        QCOMPARE(wall_tool()->points(), QList<QPointF>({QPointF(20, 0)}));
        QVERIFY(visible(wall_tool()->preview_line()));
        QVERIFY(visible(wall_tool()->feedback_label()));
        QCOMPARE(ui.window->statusBar()->currentMessage(),
                 QStringLiteral("Cliquez pour le point suivant, Clic Droit ou Échap pour terminer."));
        ui.click({27, 5}); // the grid brings it back onto (20, 0)
        QVERIFY(plan().empty());
        // The refused press left the chain where it was, so this wall still starts at (20, 0).
        // Each later wall starts at the end of the one before.
        ui.click({100, 0});
        ui.click({100, 100});
        QCOMPARE(plan().size(), std::size_t(2));
        QCOMPARE(plan()[0]->point("p1"), QPointF(20, 0));
        QCOMPARE(plan()[0]->point("p2"), QPointF(100, 0));
        QCOMPARE(plan()[1]->point("p1"), QPointF(100, 0));
        QCOMPARE(plan()[1]->point("p2"), QPointF(100, 100));
        QCOMPARE(plan()[0]->real("thickness"), 8.0);
        QCOMPARE(plan()[0]->text("color_hex"), QStringLiteral("#A9A9A9"));
        // Escape through the canvas ends the chain; the walls stay.
        ui.key(Qt::Key_Escape);
        QVERIFY(wall_tool()->points().isEmpty());
        QCOMPARE(plan().size(), std::size_t(2));
        QVERIFY(!visible(wall_tool()->preview_line()));
    }

    // Undo while drawing a chain takes back its last wall: the next click starts from the end of
    // the wall before it, not from the undone one's end, attached to nothing.
    void undo_during_a_chain_goes_on_from_the_last_wall_left() {
        ui.use("tool_wall");
        ui.click({0, 0});
        ui.click({100, 0});
        ui.click({100, 100});
        QCOMPARE(plan().size(), std::size_t(2));
        // Removes the wall that ended at (100, 100), so the chain has to fall back to (100, 0), as
        // the next click shows.
        ui.tab->history_service->undo();
        QCOMPARE(plan().size(), std::size_t(1));
        ui.hover({200, 0});
        ui.click({200, 0});
        QCOMPARE(plan().size(), std::size_t(2));
        QCOMPARE(plan()[1]->point("p1"), QPointF(100, 0));
        // Undoing every wall of the chain brings it back to its first point.
        ui.tab->history_service->undo();
        ui.tab->history_service->undo();
        QVERIFY(plan().empty());
        // The first point was never a history step, so it outlasts the undone walls and this wall
        // runs from (0, 0) to (0, 100).
        ui.click({0, 100});
        QCOMPARE(plan().size(), std::size_t(1));
        QCOMPARE(plan()[0]->point("p1"), QPointF(0, 0));
    }

    // The minimum step is half the grid, in Manhattan length, after snapping: an aligned point 9 units
    // from the last vertex is refused, one 10 units away makes a wall.
    void wall_minimum_step_data() {
        QTest::addColumn<double>("guide_x");
        QTest::addColumn<bool>("created");
        QTest::newRow("9 units") << 229.0 << false;
        QTest::newRow("10 units") << 230.0 << true;
    }
    void wall_minimum_step() {
        QFETCH(double, guide_x);
        QFETCH(bool, created);
        // At zoom 2 the 10 snapping pixels are 5 units: the start is clear of the guide.
        add_walls({wall_record({guide_x, 500}, {guide_x, 700})});
        // At zoom 1 the start at x = 220 would lie within 10 pixels of a guide at 229 and be drawn
        // onto it, which would hide the distance being tested.
        ui.set_zoom(2);
        ui.use("tool_wall");
        ui.click({220, 300});
        QCOMPARE(wall_tool()->points(), QList<QPointF>({QPointF(220, 300)}));
        ui.click({guide_x + 1, 300}); // x aligned on the wall end, y kept raw
        // The guide wall is already in the plan, so 1 means that the press was refused.
        QCOMPARE(plan().size(), std::size_t(created ? 2 : 1));
    }

    void end_point_snap_is_measured_in_view_pixels_data() {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<bool>("on_end");
        // Pixel distances are Manhattan lengths times the zoom. This row is 3 + 1 = 4 units at
        // zoom 1; the next is 1 + 1 = 2 units at zoom 2, also 4 pixels.
        QTest::newRow("4 px at zoom 1") << 1.0 << QPointF(103, 301) << true;
        QTest::newRow("4 px at zoom 2") << 2.0 << QPointF(101, 301) << true;
        // 3 + 2 = 5 units at zoom 2 make 10 pixels, which is already too far. Measured in a
        // straight line it would be about 7.2, so this row also fixes the kind of distance.
        QTest::newRow("10 px at zoom 2") << 2.0 << QPointF(103, 302) << false;
        QTest::newRow("10 px at zoom 1") << 1.0 << QPointF(106, 304) << false;
    }
    void end_point_snap_is_measured_in_view_pixels() {
        QFETCH(double, zoom);
        QFETCH(QPointF, pointer);
        QFETCH(bool, on_end);
        add_walls({wall_record({100, 100}, {100, 300})});
        ui.set_zoom(zoom);
        ui.use("tool_wall");
        ui.click({200, 200});
        ui.hover(pointer);
        COMPARE_POINT(preview_end(), QPointF(100, 300)); // the alignment puts it there too
        QCOMPARE(visible(wall_tool()->snap_indicator()), on_end);
        if (on_end) {
            QCOMPARE(wall_tool()->snap_indicator()->scenePos(), QPointF(100, 300));
        }
        // The end point is the same either way, so the marker and the guide are what show which
        // snap was applied. An end-point snap takes precedence and hides the guide.
        QCOMPARE(visible(wall_tool()->vertical_guide()), !on_end);
    }

    void alignment_keeps_the_other_coordinate_raw() {
        add_walls({wall_record({100, 100}, {100, 300})});
        ui.use("tool_wall");
        ui.click({400, 400});
        ui.hover({206, 104});
        // y = 104 is 4 pixels from the wall end at 100 and is pulled onto it. x = 206 is near no
        // wall end and stays as it is, where the grid would have made it 200.
        QCOMPARE(preview_end(), QPointF(206, 100));
        QVERIFY(visible(wall_tool()->horizontal_guide()));
        QVERIFY(!visible(wall_tool()->vertical_guide()));
        QVERIFY(!visible(wall_tool()->snap_indicator()));
        const auto* guide = static_cast<const QGraphicsLineItem*>(wall_tool()->horizontal_guide());
        // The guide runs well past both edges of the scene, so it crosses the view wherever the
        // user has scrolled.
        QCOMPARE(guide->line(), QLineF(-10000, 100, 10000, 100));
    }

    void angle_snap_within_ten_degrees_else_the_grid() {
        ui.use("tool_wall");
        ui.click({200, 200});
        ui.hover({300, 212}); // about 6.8 degrees, 100.7 long
        // The direction turns to the horizontal but the length is kept: the square root of 100² +
        // 12² is about 100.7, so x ends near 300.7 and off the grid.
        COMPARE_POINT(preview_end(), QPointF(200 + std::hypot(100.0, 12.0), 200));
        ui.hover({300, 230}); // about 16.7 degrees: the grid, half to even
        // 230 / 20 = 11.5 goes to the even 12, hence 240. Rounding halves down would give 220.
        QCOMPARE(preview_end(), QPointF(300, 240));
        ui.hover({270, 270}); // on the diagonal exactly
        // The grid would have moved this to (280, 280), since 13.5 rounds to 14. Staying at 270
        // shows that the 45 degree snap was used.
        COMPARE_POINT(preview_end(), QPointF(270, 270));
        ui.hover({210, 209}); // shorter than the grid: no angle snap
        // The pointer is about 13.5 units from the start. The grid takes 10.5 to the even 10 and
        // 10.45 to 10, which leads back to the starting point.
        QCOMPARE(preview_end(), QPointF(200, 200));
    }

    void grid_rounds_halves_to_even() {
        // 10 / 20 = 0.5 goes to 0 and 30 / 20 = 1.5 to 2, so halves move down or up to reach an
        // even multiple. Rounding halves up would give 20 for the first.
        QCOMPARE(wall_snapping::snap_to_grid({10, 30}, 20), QPointF(0, 40));
        // 2.5 goes to 2, hence 40, and -0.5 goes to 0, so the rule also holds below zero.
        QCOMPARE(wall_snapping::snap_to_grid({50, -10}, 20), QPointF(40, 0));
        // These are not halves and go to the nearest multiple: 2.55 to 3 and 1.495 to 1.
        QCOMPARE(wall_snapping::snap_to_grid({51, 29.9}, 20), QPointF(60, 20));
    }

    void feedback_label_reads_length_and_counter_clockwise_angle() {
        ui.use("tool_wall");
        ui.click({200, 200});
        ui.hover({200, 100});
        const auto* label = static_cast<const QGraphicsTextItem*>(wall_tool()->feedback_label());
        QCOMPARE(label->toPlainText(), QStringLiteral("2,00 m | 90,0°"));
        QCOMPARE(label->pos(), QPointF(215, 115));
        ui.hover({200, 300});
        QCOMPARE(label->toPlainText(), QStringLiteral("2,00 m | 270,0°"));
        QCOMPARE(CreateWallTool::feedback_text({0, 0}, {170, 0}), QStringLiteral("3,40 m | 0,0°"));
    }

    void right_click_and_double_click_end_the_chain() {
        ui.use("tool_wall");
        ui.click({100, 100});
        ui.click({200, 100});
        ui.click({300, 300}, Qt::RightButton);
        QVERIFY(wall_tool()->points().isEmpty());
        // The right click ended the chain without adding a wall to (300, 300).
        QCOMPARE(plan().size(), std::size_t(1));
        ui.click({100, 400});
        ui.double_click({300, 400});
        QVERIFY(wall_tool()->points().isEmpty());
        QCOMPARE(plan().size(), std::size_t(2));
        // The double click finishes the wall from (100, 400) and ends the chain, leaving no extra
        // wall of zero length at its end.
        QCOMPARE(plan()[1]->point("p2"), QPointF(300, 400));
    }

    void switching_away_from_a_chain_asks_first() {
        ui.use("tool_wall");
        ui.click({100, 100});
        dialogs->yes_no_answers = {false};
        ui.use("tool_door");
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Annuler le dessin en cours ?"));
        QCOMPARE(dialogs->asked.back().text,
                 QStringLiteral("Le dessin en cours sera perdu. Voulez-vous continuer ?"));
        QCOMPARE(ui.tab->tool_manager->get_active_tool_id(),
                 std::optional<QString>(QStringLiteral("tool_wall")));
        // After the refusal the palette button has to agree with the tool that is still active,
        // and the point already placed must be kept.
        QVERIFY(ui.tab->tool_buttons.value(QStringLiteral("tool_wall"))->isChecked());
        QCOMPARE(wall_tool()->points().size(), 1);
        dialogs->yes_no_answers = {true};
        ui.use("tool_door");
        QCOMPARE(ui.tab->tool_manager->get_active_tool_id(),
                 std::optional<QString>(QStringLiteral("tool_door")));
        QVERIFY(wall_tool()->points().isEmpty());
        // Leaving the tool drops the preview line itself; hiding it would not satisfy this check.
        QVERIFY(!wall_tool()->preview_line());
        // Nothing in progress: no question.
        const std::size_t asked = dialogs->asked.size();
        ui.use("tool_wall");
        ui.use("tool_room");
        // The wall tool was active but had no points, so leaving it loses nothing and no dialog is
        // recorded.
        QCOMPARE(dialogs->asked.size(), asked);
    }

    void line_tools_snap_to_the_grid_and_refuse_short_drags() {
        ui.use("tool_stairs");
        QCOMPARE(ui.window->statusBar()->currentMessage(),
                 QStringLiteral("Cliquez-glissez pour dessiner la ligne."));
        // 109 / 20 = 5.45 rounds to 5, so the end snaps back to x = 100 and the line has no length
        // left.
        ui.drag({100, 100}, {109, 100});
        QVERIFY(plan().empty());
        ui.drag({100, 100}, {130, 104}); // 6.5 rounds to 6
        QCOMPARE(plan().size(), std::size_t(1));
        QVERIFY(StairsModel::is(plan()[0]));
        QCOMPARE(plan()[0]->point("p1"), QPointF(100, 100));
        QCOMPARE(plan()[0]->point("p2"), QPointF(120, 100));
        QCOMPARE(plan()[0]->real("width"), 70.0);
        ui.use("tool_dimension");
        // A drag of one grid step is long enough to be kept.
        ui.drag({0, 0}, {20, 0});
        QCOMPARE(plan().size(), std::size_t(2));
        QVERIFY(DimensionLineModel::is(plan()[1]));
        QCOMPARE(plan()[1]->point("p2"), QPointF(20, 0));
    }

    void door_slides_along_the_nearest_wall_and_takes_its_thickness() {
        add_walls({wall_record({100, 100}, {300, 100}, 8), wall_record({100, 300}, {300, 300}, 20)});
        ui.use("tool_door");
        ui.hover({200, 110});
        auto* tool = static_cast<PlaceOpeningTool*>(ui.tab->tool_manager->get_active_tool());
        QVERIFY(tool->preview_item());
        QCOMPARE(tool->preview_model()->real("thickness"), 8.0);
        ui.hover({180, 290});
        QCOMPARE(tool->preview_model()->real("thickness"), 20.0);
        ui.release({180, 290});
        QCOMPARE(plan().size(), std::size_t(3));
        const RecordPtr door = plan().back();
        QVERIFY(DoorModel::is(door));
        QVERIFY(door->id() != QLatin1String("preview"));
        QCOMPARE(door->real("x"), 180.0);
        QCOMPARE(door->real("y"), 300.0);
        QCOMPARE(door->real("angle"), 0.0);
        QCOMPARE(door->real("thickness"), 20.0);
        QCOMPARE(door->real("width"), 40.0); // 80 cm
        QVERIFY(!tool->preview_item());
        // The classic leaf opens towards positive local y from the hinge at (20, 0): the middle of the
        // leaf is inside, its mirror image is not.
        QGraphicsItem* item = ui.tab->find_item_by_model_id(door->id());
        QVERIFY(item->contains(item->mapFromScene(QPointF(180 + 5.86, 300 + 14.14))));
        QVERIFY(!item->contains(item->mapFromScene(QPointF(180 + 5.86, 300 - 14.14))));
    }

    // Whatever the wall's direction, the opening placed on it has its width along the wall's axis
    // and its middle where it was placed: turned about its outline's centre, a classic door left
    // its wall by tens of units on a wall drawn upwards or right to left.
    void openings_sit_on_their_wall_at_every_angle_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QPointF>("p1");
        QTest::addColumn<QPointF>("p2");
        QTest::newRow("door, left to right") << "tool_door" << QPointF(100, 300) << QPointF(500, 300);
        QTest::newRow("door, right to left") << "tool_door" << QPointF(500, 300) << QPointF(100, 300);
        QTest::newRow("door, downwards") << "tool_door" << QPointF(300, 100) << QPointF(300, 500);
        QTest::newRow("door, upwards") << "tool_door" << QPointF(300, 500) << QPointF(300, 100);
        QTest::newRow("door, oblique") << "tool_door" << QPointF(100, 100) << QPointF(420, 340);
        QTest::newRow("window, upwards") << "tool_window" << QPointF(300, 500) << QPointF(300, 100);
    }
    void openings_sit_on_their_wall_at_every_angle() {
        QFETCH(QString, tool);
        QFETCH(QPointF, p1);
        QFETCH(QPointF, p2);
        add_walls({wall_record(p1, p2, 10)});
        ui.use(tool.toLatin1().constData());
        const QPointF middle = (p1 + p2) / 2;
        ui.hover(middle);
        ui.release(middle);
        const RecordPtr opening = plan().back();
        QVERIFY(opening->kind() != RecordKind::WallModel);
        const QGraphicsItem* item = ui.tab->find_item_by_model_id(opening->id());
        const double half = opening->real("width") / 2;
        const QLineF axis(p1, p2);
        for (const QPointF local : {QPointF(-half, 0), QPointF(0, 0), QPointF(half, 0)}) {
            const QPointF at = item->mapToScene(local);
            // Distance from the wall's axis.
            const double off =
                std::abs((p2.x() - p1.x()) * (p1.y() - at.y()) - (p1.x() - at.x()) * (p2.y() - p1.y())) /
                axis.length();
            QVERIFY2(
                off < 0.01,
                qPrintable(
                    QStringLiteral("(%1, %2) is %3 off the wall").arg(local.x()).arg(local.y()).arg(off)));
        }
        QVERIFY(QLineF(item->mapToScene(QPointF(0, 0)), middle).length() < 1.0);
    }

    // An opening released away from every wall creates nothing, and says why.
    void an_opening_away_from_walls_says_where_it_goes() {
        add_walls({wall_record({100, 100}, {100, 300})});
        ui.use("tool_door");
        ui.release({400, 400});
        QCOMPARE(plan().size(), std::size_t(1));
        QCOMPARE(ui.window->statusBar()->currentMessage(),
                 QStringLiteral("Aucun mur sous le pointeur : une porte se pose sur un mur."));
        ui.release({105, 200});
        QCOMPARE(plan().size(), std::size_t(2));
        QVERIFY(ui.window->statusBar()->currentMessage().isEmpty());
    }

    // The plan view keeps the user's zoom and place across a visit to the other tab; it is fitted
    // again only on request or for another project's plan.
    void the_plan_view_keeps_its_zoom_across_tab_switches() {
        add_walls({wall_record({100, 100}, {900, 100})});
        // Zoomed in with the wheel, as the user does.
        const QPoint spot = ui.viewport()->rect().center();
        for (int step = 0; step < 3; ++step) {
            QWheelEvent wheel(spot, ui.viewport()->mapToGlobal(spot), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(ui.viewport(), &wheel);
        }
        ui.tab->plan_view->centerOn(700, 120);
        const QTransform zoomed = ui.tab->plan_view->transform();
        // The docks beside it may differ from one tab to the other: the corner stays put.
        const QPointF corner = ui.tab->plan_view->mapToScene(QPoint(0, 0));
        ui.window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        ui.window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        QCOMPARE(ui.tab->plan_view->transform(), zoomed);
        QVERIFY(QLineF(ui.tab->plan_view->mapToScene(QPoint(0, 0)), corner).length() < 1);
        ui.window->fit_plan_view();
        QVERIFY(ui.tab->plan_view->transform() != zoomed);
    }

    // Digits typed while chaining, then Return, give a wall of exactly that length in the
    // direction shown; Backspace and a first Escape edit what was typed.
    void a_typed_length_makes_the_wall_exactly_that_long() {
        ui.use("tool_wall");
        ui.click({100, 100});
        ui.hover({300, 130}); // snapped to the horizontal
        QWidget* view = ui.tab->plan_view;
        QTest::keyClicks(view, QStringLiteral("3,259"));
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(wall_tool()->typed_length(), QStringLiteral("3,25"));
        QVERIFY(ui.window->statusBar()->currentMessage().contains(QStringLiteral("3,25 m")));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(plan().size(), std::size_t(1));
        QCOMPARE(plan()[0]->point("p1"), QPointF(100, 100));
        QCOMPARE(plan()[0]->point("p2"), QPointF(262.5, 100));
        // Downwards; a point typed is a comma.
        ui.hover({262, 500});
        QTest::keyClicks(view, QStringLiteral("2.5"));
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(wall_tool()->typed_length().isEmpty());
        QCOMPARE(wall_tool()->points().size(), 2); // the chain goes on
        QTest::keyClicks(view, QStringLiteral("2.5"));
        QTest::keyClick(view, Qt::Key_Enter);
        QCOMPARE(plan().size(), std::size_t(2));
        const QPointF end = plan()[1]->point("p2");
        QVERIFY2(QLineF(end, QPointF(262.5, 225)).length() < 1e-6,
                 qPrintable(QStringLiteral("%1, %2").arg(end.x()).arg(end.y())));
        // Nothing typed: Return is no wall.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(plan().size(), std::size_t(2));
        QCOMPARE(CreateWallTool::parse_length(QStringLiteral("0")), std::optional<double>());
        QCOMPARE(CreateWallTool::parse_length(QStringLiteral(",5")), std::optional<double>(0.5));
    }

    void openings_need_a_wall_within_thirty_units_data() {
        QTest::addColumn<double>("distance");
        QTest::addColumn<bool>("placed");
        QTest::newRow("29") << 29.0 << true;
        QTest::newRow("30") << 30.0 << false;
    }
    void openings_need_a_wall_within_thirty_units() {
        QFETCH(double, distance);
        QFETCH(bool, placed);
        add_walls({wall_record({100, 100}, {100, 300})});
        ui.use("tool_window");
        ui.release({100 + distance, 200}); // no move first: found at the release
        QCOMPARE(plan().size(), std::size_t(placed ? 2 : 1));
        if (placed) {
            QVERIFY(WindowModel::is(plan().back()));
            QCOMPARE(plan().back()->real("angle"), 90.0);
            QCOMPARE(plan().back()->real("width"), 50.0); // 1 m
            QCOMPARE(plan().back()->real("x"), 100.0);
        }
    }

    void equal_distances_go_to_the_topmost_wall() {
        const RecordPtr first = wall_record({100, 100}, {300, 100}, 8);
        const RecordPtr second = wall_record({100, 140}, {300, 140}, 12);
        add_walls({first, second});
        // The point lies 20 units from both walls, so distance cannot decide. The scene lists the
        // topmost item first, and an equal distance found later does not displace it.
        const std::optional<WallHit> hit =
            PlaceOpeningTool::_find_closest_wall_segment(*ui.tab->plan_scene, {200, 120});
        QVERIFY(hit);
        QCOMPARE(hit->thickness, 12.0); // added last, listed first in the scene's order
    }

    void furniture_is_centred_on_the_click_at_its_tool_size_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::newRow("wc") << "tool_toilet"
                            << "wc" << 20.0 << 35.0;
        QTest::newRow("sink") << "tool_sink"
                              << "sink" << 30.0 << 22.5;
        QTest::newRow("bathtub") << "tool_bathtub"
                                 << "bathtub" << 85.0 << 35.0;
        QTest::newRow("shower") << "tool_shower"
                                << "shower" << 45.0 << 45.0;
        QTest::newRow("kitchen sink") << "tool_kitchen_sink"
                                      << "kitchen_sink" << 60.0 << 30.0;
    }
    void furniture_is_centred_on_the_click_at_its_tool_size() {
        QFETCH(QString, tool);
        QFETCH(QString, symbol);
        QFETCH(double, width);
        QFETCH(double, height);
        ui.use(tool.toLatin1().constData());
        ui.click({213, 187});
        QCOMPARE(plan().size(), std::size_t(1));
        const RecordPtr record = plan()[0];
        QCOMPARE(record->text("symbol_type"), symbol);
        QCOMPARE(record->real("x"), 213.0);
        QCOMPARE(record->real("y"), 187.0);
        QCOMPARE(record->real("width"), width);
        QCOMPARE(record->real("height"), height);
        const QGraphicsItem* item = ui.tab->find_item_by_model_id(record->id());
        QCOMPARE(item->sceneBoundingRect().adjusted(5, 35, -5, -5),
                 QRectF(213 - width / 2, 187 - height / 2, width, height));
    }

    void plan_text_asks_for_its_text() {
        ui.use("tool_plan_text");
        // The answers are used in order. The empty one stands for a cancelled dialog, which must
        // create nothing and leave the tool ready for the second click.
        dialogs->text_answers = {std::nullopt, QStringLiteral("Cuisine")};
        ui.click({150, 250});
        QVERIFY(plan().empty());
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Ajouter du Texte au Plan"));
        ui.click({150, 250});
        QCOMPARE(plan().size(), std::size_t(1));
        QCOMPARE(plan()[0]->text("text"), QStringLiteral("Cuisine"));
        QCOMPARE(plan()[0]->real("x"), 150.0);
        QCOMPARE(plan()[0]->integer("font_size"), 20);
    }

    void room_is_named_and_shows_its_area() {
        ui.use("tool_room");
        for (const QPointF& corner :
             {QPointF(100, 100), QPointF(200, 100), QPointF(200, 150), QPointF(100, 150)}) {
            ui.click(corner);
        }
        ui.hover({150, 180});
        dialogs->text_answers = {QStringLiteral("Salle de bain")};
        ui.key(Qt::Key_Return);
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Nom de la Pièce"));
        QCOMPARE(plan().size(), std::size_t(1));
        const RecordPtr room = plan()[0];
        QCOMPARE(room->text("name"), QStringLiteral("Salle de bain"));
        QCOMPARE(room->points().size(), 4);
        auto* item = dynamic_cast<RoomItem*>(ui.tab->find_item_by_model_id(room->id()));
        QVERIFY(item);
        QVERIFY(item->label().toPlainText().startsWith(QStringLiteral("Salle de bain")));
        QVERIFY(item->label().toPlainText().endsWith(QStringLiteral("2,00 m²")));
        auto* tool = static_cast<CreateRoomTool*>(ui.tab->tool_manager->get_active_tool());
        QVERIFY(tool->points().isEmpty());
        QVERIFY(ui.viewport()->hasMouseTracking());
        // The tool is still active, and its hint is still shown.
        QCOMPARE(ui.window->statusBar()->currentMessage(), tool->status_messages().first);
    }

    // A room of two corners is no room: nothing is created, and the status bar says why.
    void a_room_of_two_corners_says_why_nothing_was_made() {
        ui.use("tool_room");
        ui.click({100, 100});
        ui.click({200, 100});
        ui.key(Qt::Key_Return);
        QVERIFY(plan().empty());
        QVERIFY(dialogs->asked.empty());
        QVERIFY(ui.window->statusBar()->currentMessage().startsWith(
            QStringLiteral("Une pièce a au moins 3 coins")));
        // Escape ends a drawing and brings the hint back.
        ui.click({100, 100});
        ui.key(Qt::Key_Escape);
        auto* tool = static_cast<CreateRoomTool*>(ui.tab->tool_manager->get_active_tool());
        QCOMPARE(ui.window->statusBar()->currentMessage(), tool->status_messages().first);
    }

    void cancelled_room_name_creates_nothing() {
        ui.use("tool_room");
        for (int i = 0; i < 5; ++i) {
            // Places five corners in a zigzag, from (100, 100) and (140, 160) to (260, 100).
            ui.click(QPointF(100 + 40 * i, 100 + (i % 2) * 60));
        }
        dialogs->text_answers = {std::nullopt};
        ui.key(Qt::Key_Return);
        QVERIFY(plan().empty());
        auto* tool = static_cast<CreateRoomTool*>(ui.tab->tool_manager->get_active_tool());
        // Cancelling the name discards the outline as well. Corners left behind would become part
        // of the next room.
        QVERIFY(tool->points().isEmpty());
        QVERIFY(!tool->preview_item());
        QCOMPARE(ui.tab->history_manager->can_undo(), false);
    }

    void every_creation_is_one_plan_undo_step() {
        ui.use("tool_wall");
        ui.click({100, 100});
        ui.click({300, 100});
        ui.click({300, 300});
        // The chain is ended before undoing, so that the steps counted below are the two walls and
        // nothing in progress takes part.
        ui.key(Qt::Key_Escape);
        QCOMPARE(plan().size(), std::size_t(2));
        ui.tab->history_service->undo();
        QCOMPARE(plan().size(), std::size_t(1));
        // The wall left in the plan must also still have its item in the scene.
        QCOMPARE(ui.tab->find_item_by_model_id(plan()[0]->id()) != nullptr, true);
        ui.tab->history_service->undo();
        QVERIFY(plan().empty());
        // The application's other history must have stayed empty, since drawing on the plan
        // belongs to the tab's own.
        QCOMPARE(ui.window->context->history_manager->can_undo(), false);
    }

    void a_rebuild_under_the_wall_tool_recreates_its_aids() {
        ui.use("tool_wall");
        ui.click({100, 100});
        ui.tab->sync_project_and_rebuild_scene();
        QVERIFY(wall_tool()->snap_indicator());
        // The rebuild drops the point placed at (100, 100) along with the old items, while the
        // tool stays active with new aids.
        QVERIFY(wall_tool()->points().isEmpty());
        ui.hover({150, 150}); // no stale item is touched
        ui.click({120, 120});
        ui.click({220, 120});
        // The click at (120, 120) starts a new chain and the next one makes its single wall. Had
        // the old point survived, there would be two.
        QCOMPARE(plan().size(), std::size_t(1));
    }
};

// As a Q_OBJECT class defined in a source file, this one needs its moc output included below it.
RELEVIO_TEST_MAIN(TestPlanTools)
#include "test_plan_tools.moc"
