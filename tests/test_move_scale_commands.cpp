/*
 * Runs the move and scale commands on records of several kinds and checks the values after
 * execute, undo and redo. Most tests build records, show them in the scene of a real window, hand
 * the items to a command together with a shared RecordCanvas, run it through the history service,
 * and then read the same record pointers again. One test replaces the canvas with a small counting
 * one and calls the command directly. The window and its canvas are made afresh around each test,
 * so neither records nor undo steps carry over.
 */
#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item_protocol.h"
#include "annotator/commands/annotator_record_canvas.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/move_items_command.h"
#include "core/records/record_geometry.h"
#include "core/scale_command.h"
#include "core/records/plan_models.h"

#include <QGraphicsRectItem>
#include <map>

using namespace relevio;
using namespace relevio::tests;

namespace {

// A canvas of plain rectangles standing for plan items, with its own record sequence, to show
// that the move command serves a tab that keeps one beside the project's.
class PlanLikeCanvas : public RecordCanvas {
public:
    // The project is kept by reference and must outlive the canvas; in these tests the window that
    // holds it lives until cleanup().
    explicit PlanLikeCanvas(ProjectManager& project) : project_(project) {}

    // Lists the same record pointer in both the canvas's own sequence and the project's plan
    // objects, so a change made in place shows in both. The canvas owns the item, and the returned
    // pointer is good only as long as the canvas lives.
    QGraphicsItem* add(const RecordPtr& record) {
        auto item = std::make_unique<QGraphicsRectItem>(0, 0, 10, 10);
        // Taken before the move in the next statement, which leaves item empty; the bare pointer
        // serves as both map key and return value.
        QGraphicsItem* raw = item.get();
        items_.emplace(raw, std::make_pair(std::move(item), record));
        own.push_back(record);
        project_.plan_objects.push_back(record);
        return raw;
    }

    // The map is keyed by item, so a search by id walks the entries. The result is null when no
    // record carries the id.
    QGraphicsItem* find_item(const QString& id) const override {
        for (const auto& [raw, entry] : items_) {
            if (entry.second->id() == id) {
                return raw;
            }
        }
        return nullptr;
    }
    RecordPtr record_of(const QGraphicsItem* item) const override {
        // The keys are non-const pointers, so the const has to be cast away to search; the item
        // itself is not touched.
        auto found = items_.find(const_cast<QGraphicsItem*>(item));
        return found == items_.end() ? nullptr : found->second.second;
    }
    // The overrides are const, which is why the counters and the own list below are mutable.
    void refresh(QGraphicsItem* /*item*/) const override { ++refreshes; }
    RecordList* own_records() const override { return &own; }
    RecordList& annotation_records() const override { return project_.annotations; }
    RecordList& plan_records() const override { return project_.plan_objects; }
    void mark_as_unsaved() const override { ++unsaved_marks; }

    mutable RecordList own;
    mutable int refreshes = 0;
    mutable int unsaved_marks = 0;

private:
    ProjectManager& project_;
    // Each entry owns its item and shares its record, so destroying the canvas deletes the items
    // but leaves records that others still hold.
    std::map<QGraphicsItem*, std::pair<std::unique_ptr<QGraphicsItem>, RecordPtr>> items_;
};

// Gives the items in the order of the records, found by id in the scene. The records must have
// been shown there first.
std::vector<QGraphicsItem*> items_of(MainWindow& window, const RecordList& records) {
    std::vector<QGraphicsItem*> items;
    for (const RecordPtr& record : records) {
        items.push_back(find_item_by_model_id(*window.context->scene, record->id()));
    }
    return items;
}

} // namespace

class TestMoveScaleCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // Shared, because each command put in the history receives it too.
    std::shared_ptr<RecordCanvas> annotator;

    ProjectManager& project() { return *window->context->project_manager; }
    HistoryService& history() { return *window->context->history_service; }

private Q_SLOTS:
    void init() {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        annotator = std::make_shared<AnnotatorRecordCanvas>(*window->context);
    }
    void cleanup() {
        // Dropped before the window, since it was built on the window's context.
        annotator.reset();
        window.reset();
    }

    void move_rules_by_kind_and_undo() {
        RecordPtr probe = make_probe({100, 50}, {200, 80});
        RecordPtr zpso = make_zpso({300, 300}, {350, 300});
        RecordPtr text = make_text({40, 40});
        RecordPtr zone = make_zone({{0, 0}, {100, 0}, {100, 100}});
        RecordPtr legend = make_legend({500, 20});
        RecordPtr inner_shape = make_shape({10, 10});
        RecordPtr inner_group = make_group({inner_shape});
        RecordPtr child_probe = make_probe({60, 60}, {70, 90});
        // The nesting makes the move pass through two levels: inner_shape lies in a group inside
        // this group, and (10, 10) shifted by (10, 5) must come out as (20, 15).
        RecordPtr group = make_group({child_probe, inner_group});
        const RecordList records = {probe, zpso, text, zone, legend, group};
        for (const RecordPtr& record : records) {
            show_in_scene(*window, record);
        }
        // The command changes the records in place, so the values to compare with after undo have
        // to be copied out beforehand.
        const RecordList before = deep_copies(records);

        history().execute(std::make_unique<MoveItemsCommand>(items_of(*window, records), 10, 5, annotator));

        QCOMPARE(probe->point("start_pos"), QPointF(110, 55));
        QCOMPARE(probe->point("end_pos"), QPointF(210, 85));
        QCOMPARE(zpso->point("start_pos"), QPointF(310, 305));
        QCOMPARE(zpso->point("end_pos"), QPointF(360, 305));
        // A ZPSO stores its start point a second time as position, and the two must stay equal
        // after a move.
        QCOMPARE(zpso->point("position"), QPointF(310, 305));
        QCOMPARE(text->point("position"), QPointF(50, 45));
        QCOMPARE(zone->points(), (QList<QPointF>{{10, 5}, {110, 5}, {110, 105}}));
        QCOMPARE(legend->point("position"), QPointF(510, 25));
        QCOMPARE(child_probe->point("start_pos"), QPointF(70, 65));
        QCOMPARE(inner_shape->point("position"), QPointF(20, 15));
        // The items follow their records.
        QCOMPARE(find_item_by_model_id(*window->context->scene, probe->id())->pos(), QPointF(110, 55));
        QVERIFY(!project().work_is_saved);

        history().manager().undo();
        QVERIFY(same_values(records, before));
        QCOMPARE(find_item_by_model_id(*window->context->scene, probe->id())->pos(), QPointF(100, 50));
        history().manager().redo();
        QCOMPARE(inner_shape->point("position"), QPointF(20, 15));
    }

    void move_relinks_the_record_the_item_shows() {
        RecordPtr original = make_probe({100, 100}, {150, 150});
        RecordPtr other = make_text({5, 5});
        show_in_scene(*window, other);
        QGraphicsItem* item = show_in_scene(*window, original);
        // The edit tool swaps a copy into the item when it commits a drag.
        RecordPtr copy = original->deep_copy();
        as_annotation_item(item)->set_model(copy);

        history().execute(
            std::make_unique<MoveItemsCommand>(std::vector<QGraphicsItem*>{item}, 3, 4, annotator));

        // The project still listed the original when the command ran. The copy must take over its
        // slot, index 1, without adding a third entry, and only the copy is shifted: (100, 100) by
        // (3, 4) gives (103, 104).
        QCOMPARE(project().annotations.size(), std::size_t(2));
        QCOMPARE(project().annotations[1], copy);
        QCOMPARE(copy->point("start_pos"), QPointF(103, 104));
        QCOMPARE(original->point("start_pos"), QPointF(100, 100));
        QCOMPARE(project().annotations[0], other);
    }

    void move_finds_items_again_after_a_scene_rebuild() {
        RecordPtr shape = make_shape({100, 100});
        QGraphicsItem* item = show_in_scene(*window, shape);
        history().execute(
            std::make_unique<MoveItemsCommand>(std::vector<QGraphicsItem*>{item}, 20, 0, annotator));

        // A rebuild discards the items and shows the records with new ones.
        window->context->scene->removeItem(item);
        // removeItem() hands the item back to the caller, so it is deleted here. The pointer given
        // to the command now dangles, and undo can only work by looking the item up again.
        delete item;
        // show_in_scene() fills the annotations as well as the scene, so the list is emptied
        // before the shape is shown again.
        project().annotations.clear();
        QGraphicsItem* rebuilt = show_in_scene(*window, shape);

        history().manager().undo();
        QCOMPARE(shape->point("position"), QPointF(100, 100));
        QCOMPARE(rebuilt->pos(), QPointF(100, 100));
    }

    void move_serves_a_tab_with_its_own_sequence() {
        auto canvas = std::make_shared<PlanLikeCanvas>(project());
        RecordPtr wall = WallModel::create(
            {{"type", "wall"}, {"id", "w1"}, {"p1", json_point({0, 0})}, {"p2", json_point({100, 0})}});
        RecordPtr door = DoorModel::create({{"type", "door"}, {"id", "d1"}, {"x", 40.0}, {"y", 8.0}});
        RecordPtr room = RoomModel::create(
            {{"type", "room"}, {"id", "r1"}, {"points", json_points({{0, 0}, {10, 0}, {10, 10}})}});
        std::vector<QGraphicsItem*> items = {canvas->add(wall), canvas->add(door), canvas->add(room)};
        // A null among the items is passed over: four entries go in and record_count() is three.
        items.push_back(nullptr);

        // Lives on the stack and is executed and undone by hand, so the window's history plays no
        // part.
        MoveItemsCommand command(items, 5, -5, canvas);
        QCOMPARE(command.record_count(), std::size_t(3));
        command.execute();
        QCOMPARE(wall->point("p1"), QPointF(5, -5));
        QCOMPARE(wall->point("p2"), QPointF(105, -5));
        QCOMPARE(door->real("x"), 45.0);
        QCOMPARE(door->real("y"), 3.0);
        QCOMPARE(room->points().first(), QPointF(5, -5));
        // One refresh for each record, but a single unsaved mark for the whole move. Both counters
        // are read before undo() is called.
        QCOMPARE(canvas->refreshes, 3);
        QCOMPARE(canvas->unsaved_marks, 1);
        // The wall keeps its place and its identity in both sequences.
        QCOMPARE(canvas->own[0], wall);
        QCOMPARE(project().plan_objects[0], wall);
        command.undo();
        QCOMPARE(wall->point("p1"), QPointF(0, 0));
        QCOMPARE(door->real("x"), 40.0);
    }

    void scale_rules_by_kind() {
        // Positions scale about this point: the text at x 140 lies 40 away, so a factor of 1.5
        // puts it at 160, and the logo at y 50 goes to 25.
        const QPointF center(100, 100);
        RecordPtr text = make_text({140, 100}, {{"font_size", 32}});
        RecordPtr probe = make_probe({10, 10}, {50, 50}, {{"box_size", 25}});
        RecordPtr zpso = make_zpso({300, 300}, {360, 300}, {{"box_size", 20}});
        RecordPtr zone = make_zone({{0, 0}, {20, 0}, {20, 20}});
        RecordPtr logo = make_logo({100, 50}, {{"width", 101}});
        RecordPtr legend = make_legend({80, 100});
        const RecordList records = {text, probe, zpso, zone, logo, legend};
        for (const RecordPtr& record : records) {
            show_in_scene(*window, record);
        }
        // Taken as a whole record, so a change to any field of the zone would show, not only to
        // its points.
        const RecordPtr zone_before = zone->deep_copy();

        history().execute(std::make_unique<ScaleCommand>(items_of(*window, records), 1.5, center, annotator));
        QCOMPARE(text->integer("font_size"), 48LL);
        QCOMPARE(text->point("position"), QPointF(160, 100));
        QCOMPARE(probe->integer("box_size"), 37LL); // 37.5 truncated
        // Probes and ZPSOs grow only their box; their points stay where they were.
        QCOMPARE(probe->point("start_pos"), QPointF(10, 10));
        QCOMPARE(zpso->integer("box_size"), 30LL);
        QCOMPARE(zpso->point("position"), QPointF(300, 300));
        QVERIFY(*zone == *zone_before);
        // 101 times 1.5 is 151.5, and the fraction is dropped.
        QCOMPARE(logo->integer("width"), 151LL);
        QCOMPARE(logo->point("position"), QPointF(100, 25));
        QCOMPARE(legend->real("scale"), 1.5);
        QCOMPARE(legend->point("position"), QPointF(70, 100));
    }

    void scaling_back_does_not_restore_sizes_but_undo_does() {
        RecordPtr shape = make_shape({0, 0}, {{"size", 25}});
        QGraphicsItem* item = show_in_scene(*window, shape);
        const std::vector<QGraphicsItem*> items{item};
        history().execute(std::make_unique<ScaleCommand>(items, 1.1, QPointF(), annotator));
        QCOMPARE(shape->integer("size"), 27LL); // 27.5 truncated
        history().execute(std::make_unique<ScaleCommand>(items, 1 / 1.1, QPointF(), annotator));
        // 27 divided by 1.1 is about 24.5, truncated to 24. The first truncation already lost half
        // a unit, so the inverse factor cannot reach 25 again; undo has to put back stored values.
        QCOMPARE(shape->integer("size"), 24LL);
        history().manager().undo();
        QCOMPARE(shape->integer("size"), 27LL);
        history().manager().undo();
        QCOMPARE(shape->integer("size"), 25LL);
    }

    void scale_undo_is_exact_inside_groups_and_keeps_the_children() {
        RecordPtr child_text = make_text({30, 30}, {{"font_size", 33}});
        RecordPtr child_shape = make_shape({70, 10}, {{"size", 41}});
        RecordPtr nested_probe = make_probe({5, 5}, {9, 9}, {{"box_size", 27}});
        RecordPtr group = make_group({child_text, child_shape, make_group({nested_probe})});
        QGraphicsItem* item = show_in_scene(*window, group);
        // The JSON form takes in the nested children, so one comparison after undo covers the
        // whole tree.
        const Json stored_before = group->to_json();

        history().execute(std::make_unique<ScaleCommand>(std::vector<QGraphicsItem*>{item}, 1.3,
                                                         QPointF(50, 50), annotator));
        // The sizes truncate to 42 from 42.9, 53 from 53.3 and 35 from 35.1. Dividing 42 by 1.3
        // would give 32, not the 33 it began with.
        QCOMPARE(child_text->integer("font_size"), 42LL);
        QCOMPARE(child_shape->integer("size"), 53LL);
        QCOMPARE(nested_probe->integer("box_size"), 35LL);
        QCOMPARE(group->real("scale"), 1.3);

        history().manager().undo();
        QVERIFY(project().annotations[0]->to_json() == stored_before);
        // The very child records come back, not copies of them.
        QCOMPARE(group->children()[0], child_text);
        QCOMPARE(group->children()[2]->children()[0], nested_probe);
        QCOMPARE(child_shape->point("position"), QPointF(70, 10));
    }

    void scale_writes_into_the_record_the_project_holds() {
        RecordPtr original = make_text({0, 0}, {{"font_size", 20}});
        QGraphicsItem* item = show_in_scene(*window, original);
        // The item now shows a copy while the project still lists the original. Scaling and undo
        // must leave both sides reading the same value.
        as_annotation_item(item)->set_model(original->deep_copy());
        history().execute(
            std::make_unique<ScaleCommand>(std::vector<QGraphicsItem*>{item}, 2.0, QPointF(), annotator));
        QCOMPARE(project().annotations[0]->integer("font_size"), 40LL);
        QCOMPARE(as_annotation_item(item)->model()->integer("font_size"), 40LL);
        history().manager().undo();
        QCOMPARE(project().annotations[0]->integer("font_size"), 20LL);
        QCOMPARE(as_annotation_item(item)->model()->integer("font_size"), 20LL);
    }

    void legacy_zpso_moves_from_its_position() {
        // Only position is given, with no start_pos. The move starts from (200, 100) and writes
        // the result to both fields. move_record() is called directly, so no item or command is
        // involved.
        RecordPtr legacy = ZPSOModel::create({{"position", json_point({200, 100})}});
        move_record(*legacy, QPointF(10, 10));
        QCOMPARE(legacy->point("start_pos"), QPointF(210, 110));
        QCOMPARE(legacy->point("position"), QPointF(210, 110));
    }
};

RELEVIO_TEST_MAIN(TestMoveScaleCommands)
#include "test_move_scale_commands.moc"
