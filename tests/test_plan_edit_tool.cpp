// The plan's selection tool driven by real mouse events on the plan view of a headless window:
// selection, body drags, every kind of handle, and keyboard commands in the middle of a drag. Each
// gesture must be one undo step that gives the records back exactly.

#include "support/plan_view_driver.h"
#include "support/test_support.h"

#include "base/scripted_user_dialogs.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/records/plan_models.h"
#include "plan/commands/add_plan_item_command.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/tools/plan_edit_tool.h"
#include "plan/tools/plan_tool_manager.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QTabBar>
#include <cmath>

using namespace relevio;
using relevio::tests::PlanViewDriver;

Q_DECLARE_METATYPE(relevio::RecordPtr)

namespace {

Json point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

RecordPtr wall(const char* id, QPointF p1, QPointF p2) {
    return WallModel::create({{"id", id}, {"p1", point(p1)}, {"p2", point(p2)}});
}

RecordPtr stairs(const char* id, QPointF p1, QPointF p2) {
    return StairsModel::create({{"id", id}, {"p1", point(p1)}, {"p2", point(p2)}});
}

RecordPtr furniture(const char* id, QPointF centre, double angle = 0) {
    return FurnitureModel::create(
        {{"id", id}, {"symbol_type", "sink"}, {"x", centre.x()}, {"y", centre.y()}, {"angle", angle}});
}

RecordPtr room(const char* id, const QList<QPointF>& points) {
    Json outline = Json::array();
    for (QPointF p : points) {
        outline.push_back(point(p));
    }
    return RoomModel::create({{"id", id}, {"points", outline}});
}

// Json has no QTest text form: a failure shows both sides as JSON.
#define COMPARE_JSON(actual, expected)                                                                       \
    QVERIFY2((actual) == (expected), qPrintable(QStringLiteral("%1\n!=\n%2")                                 \
                                                    .arg(QString::fromStdString((actual).dump()),            \
                                                         QString::fromStdString((expected).dump()))))

bool near(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

// Counts the cursor changes of a widget.
struct CursorChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::CursorChange) {
            ++count;
        }
        return false;
    }
};

} // namespace

class TestPlanEditTool : public QObject {
    Q_OBJECT

    PlanViewDriver ui;

    PlanDrawerTab& tab() const { return *ui.tab; }
    RecordList& plan() const { return tab().project_items(); }
    HistoryManager& history() const { return *tab().history_manager; }
    QGraphicsScene& scene() const { return *tab().plan_scene; }
    PlanEditTool& tool() const {
        return *static_cast<PlanEditTool*>(tab().tool_manager->tool(QStringLiteral("tool_edit")));
    }
    QGraphicsItem* item(const char* id) const { return tab().find_item_by_model_id(QLatin1String(id)); }
    RecordPtr record(const char* id) const {
        for (const RecordPtr& entry : plan()) {
            if (entry->id() == QLatin1String(id)) {
                return entry;
            }
        }
        return nullptr;
    }

    // The records as a file would hold them.
    Json plan_json() const {
        Json records = Json::array();
        for (const RecordPtr& entry : plan()) {
            records.push_back(entry->to_json());
        }
        return records;
    }
    // The plan holds these records, shown by their items, with an empty history and nothing selected.
    void load(const RecordList& records) {
        for (const RecordPtr& entry : records) {
            tab().history_service->execute(std::make_unique<AddPlanItemCommand>(tab(), entry));
        }
        history().clear();
        scene().clearSelection();
    }
    void shift_click(QPointF p) {
        ui.send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
        ui.send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    }
    // A drag through several intermediate moves, as a hand makes it.
    void drag_in_steps(QPointF from, QPointF to, int steps = 5) {
        ui.press(from);
        for (int i = 1; i <= steps; ++i) {
            ui.drag_move(from + (to - from) * i / steps);
        }
        ui.release(to);
    }
    QStringList selected_ids() const {
        QStringList ids;
        for (QGraphicsItem* selected : scene().selectedItems()) {
            if (const PlanItemProtocol* plan_item = as_plan_item(selected)) {
                ids << plan_item->model()->id();
            }
        }
        ids.sort();
        return ids;
    }
    // The last gesture was one undo step, and undoing it gives back exactly `before`.
    void undo_restores_exactly(const Json& before) {
        QVERIFY(history().can_undo());
        tab().history_service->undo();
        COMPARE_JSON(plan_json(), before);
        QVERIFY(!history().can_undo());
        verify_scene_shows_the_records();
    }
    // Every record is drawn by one item holding that very record, and nothing else is.
    void verify_scene_shows_the_records() const {
        int shown = 0;
        for (QGraphicsItem* entry : scene().items()) {
            if (const PlanItemProtocol* plan_item = as_plan_item(entry)) {
                ++shown;
                QVERIFY(record(plan_item->model()->id().toLatin1().constData()) == plan_item->model());
            }
        }
        QCOMPARE(shown, int(plan().size()));
    }
    void activate_window() {
        ui.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
    }

private Q_SLOTS:
    void init() {
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
        ui.open();
        // Room around the origin, so that the edge cases can be played where they are stated.
        tab().plan_view->setSceneRect(-500, -500, 4500, 4500);
        tab().plan_view->centerOn(300, 300);
    }

    void cleanup() {
        ui.window.reset();
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
    }

    void the_edit_tool_comes_first_and_is_active_when_the_tab_opens() {
        QCOMPARE(tab().tool_manager->tool_ids().front(), QStringLiteral("tool_edit"));
        QCOMPARE(tab().tool_manager->get_active_tool(), static_cast<BaseTool*>(&tool()));
        QCOMPARE(tab().plan_view->dragMode(), QGraphicsView::RubberBandDrag);
        QVERIFY(ui.viewport()->hasMouseTracking());
        ui.use("tool_wall");
        QCOMPARE(tab().plan_view->dragMode(), QGraphicsView::NoDrag);
        ui.use("tool_edit");
        QCOMPARE(tab().plan_view->dragMode(), QGraphicsView::RubberBandDrag);
    }

    void click_selects_alone_shift_click_adds_and_a_body_drag_moves_both_in_one_step() {
        load({wall("a", {100, 100}, {300, 100}), wall("b", {100, 200}, {300, 200})});
        ui.click({200, 100});
        QCOMPARE(selected_ids(), QStringList({"a"}));
        ui.click({200, 200});
        QCOMPARE(selected_ids(), QStringList({"b"}));
        shift_click({200, 100}); // the middle of a thin wall: its body, since it shows no handles
        QCOMPARE(selected_ids(), QStringList({"a", "b"}));
        QVERIFY(!history().can_undo()); // clicks record nothing

        const Json before = plan_json();
        // Away from the middle, where a selected wall has its width handles.
        ui.press({150, 200});
        ui.drag_move({170, 215});
        // The records follow the pointer during the drag.
        QCOMPARE(record("a")->point("p1"), QPointF(120, 115));
        ui.drag_move({190, 230});
        ui.release({190, 230});
        QCOMPARE(record("a")->point("p1"), QPointF(140, 130));
        QCOMPARE(record("a")->point("p2"), QPointF(340, 130));
        QCOMPARE(record("b")->point("p1"), QPointF(140, 230));
        QCOMPARE(selected_ids(), QStringList({"a", "b"}));
        QCOMPARE(scene().mouseGrabberItem(), nullptr);
        const Json after = plan_json();
        undo_restores_exactly(before);
        tab().history_service->redo();
        COMPARE_JSON(plan_json(), after);
    }

    // A selected wall grabbed by the middle of its body moves; its thickness stays.
    void a_selected_wall_grabbed_in_its_middle_moves() {
        load({wall("a", {100, 100}, {300, 100})});
        ui.click({200, 100});
        QCOMPARE(selected_ids(), QStringList({"a"}));
        drag_in_steps({200, 100}, {220, 140});
        QCOMPARE(record("a")->point("p1"), QPointF(120, 140));
        QCOMPARE(record("a")->point("p2"), QPointF(320, 140));
        QCOMPARE(record("a")->real("thickness"), 8.0);
    }

    void an_end_point_drag_changes_only_that_end_in_one_update() {
        load({wall("a", {100, 100}, {300, 100})});
        ui.click({200, 100});
        const Json before = plan_json();
        drag_in_steps({300, 100}, {320, 160});
        QCOMPARE(record("a")->point("p1"), QPointF(100, 100));
        QCOMPARE(record("a")->point("p2"), QPointF(320, 160)); // the pointer, not the grid
        Json expected = before;
        expected[0]["p2"] = point({320, 160});
        COMPARE_JSON(plan_json(), expected);
        QCOMPARE(item("a")->boundingRect().contains(QPointF(318, 158)), true);
        undo_restores_exactly(before);
        tab().history_service->redo();
        COMPARE_JSON(plan_json(), expected);
    }

    void a_width_handle_sets_twice_the_distance_from_the_axis() {
        struct Case {
            RecordPtr record;
            QPointF handle;
            QPointF pointer;
            const char* field;
            double expected;
        };
        const Case cases[] = {
            // Thickness 8: the handle lies 4 units off the axis.
            {wall("w", {100, 100}, {300, 100}), {200, 104}, {200, 112}, "thickness", 24},
            // Width 70; sideways along the axis does not count.
            {stairs("s", {100, 300}, {300, 300}), {200, 335}, {260, 350}, "width", 100},
        };
        for (const Case& entry : cases) {
            load({entry.record});
            const char* id = entry.record->id() == QLatin1String("w") ? "w" : "s";
            item(id)->setSelected(true);
            const Json before = plan_json();
            drag_in_steps(entry.handle, entry.pointer);
            QVERIFY2(near(record(id)->real(entry.field), entry.expected), entry.field);
            Json expected = before;
            expected.back()[entry.field] = record(id)->real(entry.field);
            COMPARE_JSON(plan_json(), expected); // nothing else changed
            undo_restores_exactly(before);
            tab().clear_plan(false);
        }
    }

    void a_corner_resize_keeps_the_opposite_corner_in_one_or_many_moves() {
        for (const int steps : {1, 9}) {
            load({furniture("f", {0, 0})});
            item("f")->setSelected(true);
            const Json before = plan_json();
            drag_in_steps({-25, -25}, {-35, -35}, steps);
            const RecordPtr symbol = record("f");
            QCOMPARE(symbol->real("width"), 60.0);
            QCOMPARE(symbol->real("height"), 60.0);
            QCOMPARE(QPointF(symbol->real("x"), symbol->real("y")), QPointF(-5, -5));
            QCOMPARE(item("f")->mapToScene(QPointF(30, 30)), QPointF(25, 25));
            undo_restores_exactly(before);
            tab().clear_plan(false);
        }
    }

    void a_turned_symbol_is_resized_in_its_own_frame() {
        load({furniture("f", {200, 200}, 90)});
        item("f")->setSelected(true);
        // Turned a quarter clockwise: its top-left corner is at the top right on screen.
        drag_in_steps({225, 175}, {240, 160});
        const RecordPtr symbol = record("f");
        QVERIFY(near(symbol->real("width"), 65) && near(symbol->real("height"), 65));
        QVERIFY(near(symbol->real("x"), 207.5) && near(symbol->real("y"), 192.5));
        const QPointF anchored = item("f")->mapToScene(QPointF(32.5, 32.5));
        QVERIFY(near(anchored.x(), 175) && near(anchored.y(), 225));
    }

    void the_rotation_handle_turns_a_symbol_about_its_centre() {
        load({furniture("f", {200, 300})});
        item("f")->setSelected(true);
        const Json before = plan_json();
        drag_in_steps({200, 255}, {260, 300}); // the handle, then right of the centre
        QCOMPARE(record("f")->real("angle"), 90.0);
        QCOMPARE(record("f")->real("x"), 200.0);
        undo_restores_exactly(before);
    }

    void a_drag_of_manhattan_length_two_puts_the_items_back_and_records_nothing() {
        load({wall("a", {100, 100}, {300, 100})});
        ui.click({200, 100});
        const Json before = plan_json();
        ui.press({150, 100});
        ui.drag_move({151, 101});
        QCOMPARE(record("a")->point("p1"), QPointF(101, 101)); // followed live
        ui.release({151, 101});
        COMPARE_JSON(plan_json(), before);
        QVERIFY(!history().can_undo());
        QCOMPARE(selected_ids(), QStringList({"a"}));
        // Three units is a move.
        drag_in_steps({150, 100}, {152, 101});
        QCOMPARE(record("a")->point("p1"), QPointF(102, 101));
        undo_restores_exactly(before);
    }

    void a_rubber_band_selects_what_it_touches_and_records_nothing() {
        load({wall("a", {100, 100}, {300, 100}), wall("b", {100, 200}, {300, 200})});
        const Json before = plan_json();
        drag_in_steps({150, 60}, {250, 140});
        QCOMPARE(selected_ids(), QStringList({"a"}));
        // With Ctrl the band adds to the selection; the selection is not dragged along.
        ui.send(QEvent::MouseButtonPress, {150, 300}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        for (const QPointF p : {QPointF(200, 250), QPointF(250, 190)}) {
            ui.send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        }
        ui.send(QEvent::MouseButtonRelease, {250, 190}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        QCOMPARE(selected_ids(), QStringList({"a", "b"}));
        COMPARE_JSON(plan_json(), before);
        QVERIFY(!history().can_undo());
        // A click on empty space clears the selection.
        ui.click({600, 600});
        QVERIFY(selected_ids().isEmpty());
    }

    void a_room_follows_the_pointer_and_one_undo_returns_it() {
        load({room("r", {{400, 400}, {500, 400}, {500, 480}, {400, 480}})});
        const Json before = plan_json();
        ui.press({430, 420});
        QCOMPARE(selected_ids(), QStringList({"r"})); // selected by the view's own handling
        ui.drag_move({450, 420});
        QCOMPARE(record("r")->points().front(), QPointF(420, 400));
        ui.drag_move({470, 420});
        ui.release({470, 420});
        QCOMPARE(record("r")->points(), QList<QPointF>({{440, 400}, {540, 400}, {540, 480}, {440, 480}}));
        // Moved once, by its record: the toolkit did not move the item as well.
        QCOMPARE(item("r")->pos(), QPointF(0, 0));
        QCOMPARE(selected_ids(), QStringList({"r"}));
        // The toolkit saw the release: later moves reach nobody's drag.
        QCOMPARE(scene().mouseGrabberItem(), nullptr);
        ui.hover({300, 300});
        QCOMPARE(item("r")->pos(), QPointF(0, 0));
        undo_restores_exactly(before);
    }

    void a_wall_and_a_room_move_together_from_either() {
        load(
            {wall("a", {100, 100}, {300, 100}), room("r", {{400, 400}, {500, 400}, {500, 480}, {400, 480}})});
        ui.click({200, 100});
        ui.send(QEvent::MouseButtonPress, {430, 420}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        ui.send(QEvent::MouseButtonRelease, {430, 420}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        QCOMPARE(selected_ids(), QStringList({"a", "r"}));
        const Json before = plan_json();
        drag_in_steps({430, 420}, {450, 430}); // from the room
        drag_in_steps({160, 110}, {180, 120}); // from the wall
        QCOMPARE(record("a")->point("p1"), QPointF(140, 120));
        QCOMPARE(record("r")->points().front(), QPointF(440, 420));
        QCOMPARE(item("r")->pos(), QPointF(0, 0));
        QCOMPARE(selected_ids(), QStringList({"a", "r"}));
        tab().history_service->undo();
        undo_restores_exactly(before);
    }

    void the_cursor_follows_the_handle_and_is_set_only_when_it_changes() {
        load({wall("a", {100, 100}, {300, 100}), furniture("f", {500, 300})});
        item("a")->setSelected(true);
        item("f")->setSelected(true);
        CursorChanges changes;
        ui.viewport()->installEventFilter(&changes);
        const struct {
            QPointF at;
            Qt::CursorShape cursor;
        } cases[] = {
            {{100, 100}, Qt::SizeVerCursor},   {{200, 104}, Qt::SizeVerCursor},
            {{475, 275}, Qt::SizeFDiagCursor}, {{525, 275}, Qt::SizeBDiagCursor},
            {{500, 255}, Qt::CrossCursor},     {{500, 300}, Qt::ArrowCursor},
            {{700, 700}, Qt::ArrowCursor},
        };
        for (const auto& entry : cases) {
            ui.hover(entry.at);
            QCOMPARE(ui.viewport()->cursor().shape(), entry.cursor);
            QCOMPARE(tool().current_cursor(), entry.cursor);
        }
        QCOMPARE(changes.count, 5); // one per change: the repeated shapes set nothing
        ui.viewport()->removeEventFilter(&changes);
    }

    // ---- The scene's index follows every move ------------------------------------------------

    void a_moved_item_is_filed_where_it_lies_and_leaves_nothing_behind_data() {
        QTest::addColumn<RecordPtr>("moved");
        QTest::addColumn<QPointF>("grab"); // a point of the body, away from every handle
        QTest::newRow("wall") << wall("m", {100, 100}, {300, 100}) << QPointF(160, 100);
        QTest::newRow("stairs") << stairs("m", {100, 100}, {300, 100}) << QPointF(160, 100);
        QTest::newRow("dimension line")
            << DimensionLineModel::create({{"id", "m"}, {"p1", point({100, 100})}, {"p2", point({300, 100})}})
            << QPointF(160, 100);
        QTest::newRow("furniture") << furniture("m", {200, 100}) << QPointF(200, 100);
    }
    void a_moved_item_is_filed_where_it_lies_and_leaves_nothing_behind() {
        QFETCH(RecordPtr, moved);
        QFETCH(QPointF, grab);
        load({moved});
        const QPointF shift(170, 170);
        // A query files every item in the index, as painting does.
        QVERIFY(scene().items(QRectF(grab - QPointF(5, 5), QSizeF(10, 10))).contains(item("m")));
        ui.click(grab);
        drag_in_steps(grab, grab + shift, 8);
        // Filed under the rectangle it now has: found there, and no longer where it was.
        const QRectF at_new_place(grab + shift - QPointF(5, 5), QSizeF(10, 10));
        const QRectF at_old_place(grab - QPointF(5, 5), QSizeF(10, 10));
        QVERIFY(scene().items(at_new_place).contains(item("m")));
        QVERIFY(!scene().items(at_old_place).contains(item("m")));
        // Undo and redo move it back and forth, and the index follows both ways.
        tab().history_service->undo();
        QVERIFY(scene().items(at_old_place).contains(item("m")));
        QVERIFY(!scene().items(at_new_place).contains(item("m")));
        tab().history_service->redo();
        QVERIFY(scene().items(at_new_place).contains(item("m")));
        // Deleting it then painting must not reach the deleted item through a stale cell.
        ui.key(Qt::Key_Delete);
        QVERIFY(plan().empty());
        tab().plan_view->viewport()->repaint();
        for (QGraphicsItem* left : scene().items(at_old_place.united(at_new_place))) {
            QVERIFY(!as_plan_item(left));
        }
    }

    // ---- Keyboard commands and tool changes in the middle of a drag ----------------------------

    void delete_during_a_drag_removes_the_wall_and_the_drag_ends() {
        load({wall("a", {100, 100}, {300, 100})});
        ui.click({200, 100});
        const Json before = plan_json();
        ui.press({150, 100});
        ui.drag_move({190, 130});
        ui.key(Qt::Key_Delete);
        QVERIFY(plan().empty());
        QVERIFY(!tool().is_dragging());
        ui.drag_move({210, 150}); // once reached a removed item
        ui.release({210, 150});
        QVERIFY(plan().empty());
        // One step, the deletion, and the wall comes back where the drag found it.
        undo_restores_exactly(before);
    }

    void undo_during_a_drag_abandons_the_drag() {
        activate_window();
        load({wall("a", {100, 100}, {300, 100})});
        ui.click({200, 100});
        const Json before = plan_json();
        drag_in_steps({150, 100}, {200, 100}); // one step to undo
        const Json moved = plan_json();
        ui.press({200, 100});
        ui.drag_move({300, 150});
        QTest::keyClick(ui.window.get(), Qt::Key_Z, Qt::ControlModifier);
        COMPARE_JSON(plan_json(), before); // the drag went back, then the move was undone
        ui.drag_move({320, 170});
        ui.release({320, 170});
        COMPARE_JSON(plan_json(), before);
        QVERIFY(!history().can_undo());
        QVERIFY(history().can_redo());
        verify_scene_shows_the_records();
        tab().history_service->redo();
        COMPARE_JSON(plan_json(), moved);
    }

    void undoing_the_wall_being_stretched_leaves_it_undone() {
        activate_window();
        tab().history_service->execute(
            std::make_unique<AddPlanItemCommand>(tab(), wall("a", {100, 100}, {300, 100})));
        const Json added = plan_json();
        ui.click({200, 100});
        ui.press({300, 100});
        ui.drag_move({340, 140});
        QTest::keyClick(ui.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(plan().empty());
        ui.drag_move({360, 160});
        ui.release({360, 160});
        QVERIFY(plan().empty());
        QVERIFY(!history().can_undo());
        // The press-time values went back before the undo, never over what the redo brings.
        tab().history_service->redo();
        COMPARE_JSON(plan_json(), added);
        verify_scene_shows_the_records();
    }

    void undo_during_a_room_drag_lets_the_room_go() {
        activate_window();
        load(
            {wall("a", {100, 100}, {300, 100}), room("r", {{400, 400}, {500, 400}, {500, 480}, {400, 480}})});
        ui.click({200, 100});
        drag_in_steps({150, 100}, {150, 150});
        const Json room_before = record("r")->to_json();
        ui.press({430, 420});
        ui.drag_move({460, 440});
        QTest::keyClick(ui.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(record("a")->point("p1"), QPointF(100, 100));
        COMPARE_JSON(record("r")->to_json(), room_before);
        // The rest of the gesture moves neither the record nor, through the toolkit, the item.
        ui.drag_move({490, 470});
        ui.release({490, 470});
        COMPARE_JSON(record("r")->to_json(), room_before);
        QCOMPARE(item("r")->pos(), QPointF(0, 0));
        QVERIFY(!history().can_undo());
    }

    void a_tool_change_during_a_drag_puts_the_records_back() {
        load({wall("a", {100, 100}, {300, 100})});
        ui.click({200, 100});
        const Json before = plan_json();
        ui.press({300, 100});
        ui.drag_move({340, 160});
        ui.use("tool_wall");
        COMPARE_JSON(plan_json(), before);
        QVERIFY(!tool().is_dragging());
        QCOMPARE(tab().plan_view->dragMode(), QGraphicsView::NoDrag);
        ui.release({340, 160}); // reaches the wall tool, which starts nothing on a release
        QVERIFY(!history().can_undo());
        ui.use("tool_edit");
        ui.drag_move({360, 180});
        ui.release({360, 180});
        COMPARE_JSON(plan_json(), before);
        QVERIFY(!history().can_undo());
    }

    void leaving_the_tab_during_a_drag_puts_the_records_back() {
        load({wall("a", {100, 100}, {300, 100}), furniture("f", {500, 300})});
        item("f")->setSelected(true);
        const Json before = plan_json();
        ui.press({475, 275});
        ui.drag_move({440, 240});
        ui.window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        ui.window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        COMPARE_JSON(plan_json(), before);
        ui.drag_move({420, 220}); // the items of the press are gone
        ui.release({420, 220});
        COMPARE_JSON(plan_json(), before);
        QVERIFY(!history().can_undo());
        verify_scene_shows_the_records();
    }
};

QTEST_MAIN(TestPlanEditTool)
#include "test_plan_edit_tool.moc"
