/*
 * Builds plan records from small JSON objects, turns them into graphics items through the factory,
 * and checks the items' geometry, handle picking and painted pixels against numbers worked out by
 * hand. The builders at the top fill in the fields a kind needs and let a test override the rest;
 * add() hands the item to a scene, and render(), pixel_at() and ink_box() read back what it
 * paints. An item keeps the record it was built on, so tests that edit the record call update() on
 * the item before looking at it again. Each slot makes its own records and scenes, so the slots
 * depend on no order and share no state.
 */
#include "support/test_support.h"

#include "core/records/annotation_models.h"
#include "core/records/plan_models.h"
#include "plan/items/dimension_line_item.h"
#include "plan/items/door_item.h"
#include "plan/items/furniture_item.h"
#include "plan/items/plan_text_item.h"
#include "plan/items/room_item.h"
#include "plan/items/stairs_item.h"
#include "plan/items/wall_item.h"
#include "plan/items/window_item.h"
#include "plan/plan_item_factory.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <cmath>
#include <typeinfo>

using namespace relevio;

namespace {

// The [x, y] array is the stored form of the records' p1, p2 and points fields, so the other
// builders go through here.
Json point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

// `extra` is merged after the defaults, so a key given there replaces the default, the id
// included. Walls built without an id of their own share the id "w", which the lookup test relies
// on.
RecordPtr wall(QPointF p1, QPointF p2, Json extra = Json::object()) {
    Json values{{"id", "w"}, {"p1", point(p1)}, {"p2", point(p2)}};
    values.update(extra);
    return WallModel::create(values);
}

// Fields left out take the model's defaults, and many expected numbers below rest on them: width
// 80, hinge_side 1, swing_side -1 and the classic style. Changing a default in the model therefore
// moves those numbers.
RecordPtr door(QPointF at, Json extra = Json::object()) {
    Json values{{"id", "d"}, {"x", at.x()}, {"y", at.y()}};
    values.update(extra);
    return DoorModel::create(values);
}

// Without `extra` the window is 80 wide and 8 thick, which gives the local outline (-40, -4, 80,
// 8) used by the handle test.
RecordPtr window_record(QPointF at, Json extra = Json::object()) {
    Json values{{"id", "f"}, {"x", at.x()}, {"y", at.y()}};
    values.update(extra);
    return WindowModel::create(values);
}

// The default width is 70, so the long sides lie 35 units to each side of the line from p1 to p2.
RecordPtr stairs(QPointF p1, QPointF p2, Json extra = Json::object()) {
    Json values{{"id", "s"}, {"p1", point(p1)}, {"p2", point(p2)}};
    values.update(extra);
    return StairsModel::create(values);
}

// (x, y) is the centre of the symbol, not a corner. The default size is 50 by 50, so a symbol at
// (100, 100) covers 75 to 125 on both axes.
RecordPtr furniture(const QString& symbol, QPointF at, Json extra = Json::object()) {
    Json values{{"id", "m"}, {"symbol_type", symbol.toStdString()}, {"x", at.x()}, {"y", at.y()}};
    values.update(extra);
    return FurnitureModel::create(values);
}

// The outline closes by itself: the first point is not repeated at the end, and three points make
// a triangle.
RecordPtr room(const QList<QPointF>& points, Json extra = Json::object()) {
    Json stored = Json::array();
    for (const QPointF& p : points) {
        stored.push_back(point(p));
    }
    Json values{{"id", "r"}, {"points", stored}};
    values.update(extra);
    return RoomModel::create(values);
}

RecordPtr dimension(QPointF p1, QPointF p2, Json extra = Json::object()) {
    Json values{{"id", "c"}, {"p1", point(p1)}, {"p2", point(p2)}};
    values.update(extra);
    return DimensionLineModel::create(values);
}

RecordPtr plan_text(QPointF at, const QString& text, Json extra = Json::object()) {
    Json values{{"id", "t"}, {"x", at.x()}, {"y", at.y()}, {"text", text.toStdString()}};
    values.update(extra);
    return PlanTextModel::create(values);
}

// Gives an absent handle the name "none", so that hits and misses are compared as plain strings
// and a failed QCOMPARE prints both names. The text is read by its length and needs no terminating
// null.
QString handle_name(FoundHandle handle) {
    return handle ? QString::fromLatin1(handle->data(), qsizetype(handle->size())) : QStringLiteral("none");
}

// Renders the scene rectangle at `scale` pixels per scene unit onto white.
QImage render(QGraphicsScene& scene, const QRectF& rect, double scale = 1) {
    // toSize() rounds to whole pixels, so callers pass rectangles whose scaled size is a whole
    // number; otherwise pixel_at() would no longer match exactly.
    QImage image((rect.size() * scale).toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Without the fill, empty areas could not be told from
    // ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Source and target have the same proportions, so the scene's default of keeping the aspect
    // ratio adds no margins and scene points map to pixels by `scale` alone.
    scene.render(&painter, QRectF(QPointF(0, 0), rect.size() * scale), rect);
    painter.end();
    return image;
}

// The pixel showing scene point `at` in an image rendered from `rect` at `scale`.
QRgb pixel_at(const QImage& image, const QRectF& rect, QPointF at, double scale = 1) {
    // With rect starting at (20, 180) and scale 3, scene point (40, 200) becomes pixel (60, 60).
    // The conversion to int cuts off the fraction: y 80.1 at scale 4 gives 320.4 and so row 320.
    // The point must lie inside the rendered rectangle.
    const QPointF in_image = (at - rect.topLeft()) * scale;
    return image.pixel(int(in_image.x()), int(in_image.y()));
}

// The limits leave room for antialiasing. A pixel may be neither white nor dark, which is how the
// pocket door test recognises a tinted fill.
bool is_white(QRgb pixel) {
    return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
}

bool is_dark(QRgb pixel) {
    return qRed(pixel) < 80 && qGreen(pixel) < 80 && qBlue(pixel) < 80;
}

// Each axis is compared on its own with a strict limit. The 0.01 lets expected points be written
// in rounded form and absorbs the rounding of sines and square roots.
bool near(QPointF a, QPointF b, double tolerance = 0.01) {
    return std::abs(a.x() - b.x()) < tolerance && std::abs(a.y() - b.y()) < tolerance;
}

// The box of every non-white pixel of the image outside the excluded one.
QRect ink_box(const QImage& image, const QRect& excluded = QRect()) {
    // Starts as a null rectangle, which united() ignores, so the first inked pixel sets the box by
    // itself. A blank image returns it unchanged, and isEmpty() is then true. The result is in
    // image pixels, not scene units.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!excluded.contains(x, y) && !is_white(image.pixel(x, y))) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

// Builds the item and returns it as the class the test expects, or null when the factory made
// another class. The pointer is borrowed: the scene owns the item and deletes it when it goes out
// of scope.
template <typename Item> Item* add(QGraphicsScene& scene, const RecordPtr& record) {
    auto item = _create_graphic_item_from_model(record);
    auto* typed = dynamic_cast<Item*>(item.get());
    // release() runs only once the cast has succeeded. An item of the wrong class stays with the
    // smart pointer and is deleted at the end of the function.
    if (typed) {
        scene.addItem(item.release());
    }
    return typed;
}

} // namespace

// Qt Test runs every private slot as a test, except those ending in _data, which fill the table
// for the slot of the same name. The column names there must match the names given to QFETCH, and
// their types must match as well.
class TestPlanItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One of each kind, plain and then selected, in two pictures to look at.
    void render_every_kind() {
        for (const bool selected : {false, true}) {
            QGraphicsScene scene;
            scene.setSceneRect(0, 0, 760, 440);
            QList<QGraphicsItem*> items;
            // The raw pointer is stored before release() gives the item to the scene, because the
            // list is needed later to select the items.
            const auto put = [&](const RecordPtr& record) {
                auto item = _create_graphic_item_from_model(record);
                // On failure QVERIFY returns from the lambda only: the test is marked as failed,
                // but the remaining records are still put in the scene.
                QVERIFY(item);
                items.append(item.get());
                scene.addItem(item.release());
            };
            // The order counts. All plan items have z value 0, so the scene stacks them in the
            // order added: rooms lie under the walls, and doors and windows come after the walls
            // whose stretches they cover.
            put(room({{40, 40}, {400, 40}, {400, 300}, {40, 300}}, {{"name", "Séjour"}}));
            put(room({{420, 40}, {720, 40}, {720, 200}, {420, 200}},
                     {{"name", "Salle de bain"}, {"color_hex", "#3498DB"}}));
            put(wall({40, 40}, {720, 40}));
            put(wall({720, 40}, {720, 300}));
            put(wall({720, 300}, {40, 300}));
            put(wall({40, 300}, {40, 40}));
            put(wall({400, 40}, {400, 300}, {{"thickness", 12.0}}));
            put(door({120, 300}));
            put(door({560, 300}, {{"door_style", "pocket"}}));
            put(door({40, 200}, {{"door_style", "garage"}, {"angle", 90.0}, {"width", 100.0}}));
            put(door({400, 220}, {{"angle", 90.0}, {"hinge_side", -1}, {"swing_side", 1}}));
            put(window_record({220, 40}, {{"width", 100.0}}));
            put(window_record({620, 40}));
            put(stairs({260, 260}, {260, 120}));
            put(furniture("wc", {460, 80}, {{"width", 30.0}, {"height", 50.0}}));
            put(furniture("sink", {520, 70}, {{"width", 50.0}, {"height", 40.0}}));
            put(furniture("bathtub", {640, 100}, {{"width", 150.0}, {"height", 70.0}}));
            put(furniture("shower", {480, 160}, {{"width", 70.0}, {"height", 70.0}}));
            put(furniture("kitchen_sink", {100, 80}, {{"width", 60.0}, {"height", 40.0}, {"angle", 30.0}}));
            put(furniture("armoire", {340, 80}, {{"width", 60.0}, {"height", 40.0}}));
            put(dimension({40, 360}, {400, 360}));
            put(dimension({760 - 20, 40}, {760 - 20, 300}));
            put(dimension({440, 340}, {600, 420}));
            put(plan_text({80, 380}, QStringLiteral("Rez-de-chaussée"), {{"font_size", 16}}));
            put(plan_text({620, 330}, QStringLiteral("Nord"), {{"angle", -30.0}, {"color_hex", "#C0392B"}}));
            if (selected) {
                for (QGraphicsItem* item : items) {
                    item->setSelected(true);
                }
            }
            const QImage image = render(scene, scene.sceneRect());
            // The test itself asks only that something was drawn. The pictures are for the eye and
            // are written only when the environment variable is set.
            QVERIFY(!ink_box(image).isEmpty());
            // With the value "out/plan" the two passes write plan.png, plan.zoom.png,
            // plan.selected.png and plan.selected.zoom.png into the folder out. A failed save
            // fails the test.
            const QString out = qEnvironmentVariable("RELEVIO_PLAN_ITEMS_PNG");
            if (!out.isEmpty()) {
                QVERIFY(
                    image.save(out + (selected ? QStringLiteral(".selected.png") : QStringLiteral(".png"))));
                // A detail of the scene 440 by 140 units in size, drawn at 3 pixels per unit and
                // so 1320 by 420 pixels.
                QVERIFY(render(scene, QRectF(20, 180, 440, 140), 3)
                            .save(out + (selected ? QStringLiteral(".selected.zoom.png")
                                                  : QStringLiteral(".zoom.png"))));
            }
        }
    }

    void factory_builds_every_kind_on_the_record_itself() {
        const QList<std::pair<RecordPtr, QString>> cases = {
            {wall({0, 0}, {100, 0}), QString::fromLatin1(typeid(WallItem).name())},
            {door({0, 0}), QString::fromLatin1(typeid(DoorItem).name())},
            {window_record({0, 0}), QString::fromLatin1(typeid(WindowItem).name())},
            {stairs({0, 0}, {100, 0}), QString::fromLatin1(typeid(StairsItem).name())},
            {furniture("wc", {0, 0}), QString::fromLatin1(typeid(FurnitureItem).name())},
            {plan_text({0, 0}, "x"), QString::fromLatin1(typeid(PlanTextItem).name())},
            {room({{0, 0}, {10, 0}, {10, 10}}), QString::fromLatin1(typeid(RoomItem).name())},
            {dimension({0, 0}, {100, 0}), QString::fromLatin1(typeid(DimensionLineItem).name())},
        };
        // Ties the table to the list of kinds: a kind added to PLAN_KINDS without a case here
        // fails the test.
        QCOMPARE(qsizetype(cases.size()), qsizetype(PLAN_KINDS.size()));
        for (const auto& [record, expected_class] : cases) {
            auto item = _create_graphic_item_from_model(record);
            QVERIFY2(item, record->kind_name());
            // typeid yields the actual class only for an object of a polymorphic type. Applied to
            // the pointer it would name the pointer type for every case.
            const QGraphicsItem& built = *item;
            QCOMPARE(QString::fromLatin1(typeid(built).name()), expected_class);
            const PlanItemProtocol* plan_item = as_plan_item(item.get());
            QVERIFY(plan_item);
            // Compares addresses, not contents. The item must hold the very record it was given,
            // because edits to that record have to show in the item.
            QCOMPARE(plan_item->model().get(), record.get());
            QVERIFY(item->flags().testFlag(QGraphicsItem::ItemIsSelectable));
            QVERIFY(item->flags().testFlag(QGraphicsItem::ItemIsMovable));
            // Equal z values leave the stacking to the order in which items are added, and the
            // masking tests depend on that.
            QCOMPARE(item->zValue(), 0.0);
        }
        // Neither a null record nor a record of a kind outside the plan yields an item. The
        // factory answers both with null.
        QVERIFY(!_create_graphic_item_from_model(nullptr));
        QVERIFY(!_create_graphic_item_from_model(
            TextModel::create({{"id", "a"}, {"position", Json::array({0, 0})}})));
    }

    void items_are_found_by_record_id_in_the_order_added() {
        QGraphicsScene scene;
        scene.addRect(0, 0, 10, 10); // not a plan item
        // Both walls have the id "w". The lookup must return the one added first, so a search that
        // starts from the topmost item would fail here.
        WallItem* first = add<WallItem>(scene, wall({0, 0}, {100, 0}));
        add<WallItem>(scene, wall({0, 50}, {100, 50}));
        DoorItem* door_item = add<DoorItem>(scene, door({50, 0}, {{"id", "porte"}}));
        QCOMPARE(find_plan_item_by_model_id(scene, QStringLiteral("w")), first);
        QCOMPARE(find_plan_item_by_model_id(scene, QStringLiteral("porte")), door_item);
        QVERIFY(!find_plan_item_by_model_id(scene, QStringLiteral("absent")));
    }

    // Half the thickness of 8 puts the long sides at y 16 and 24. The corners run along the
    // smaller y from p1 to p2 and back along the other side. The bounds are the box of the
    // polygon, (10, 16, 100, 8), grown by 10 on every side.
    void wall_polygon_and_degenerate_wall() {
        const WallItem item(wall({10, 20}, {110, 20}, {{"thickness", 8.0}}));
        const QPolygonF polygon = item._get_polygon();
        QCOMPARE(polygon.size(), 4);
        QVERIFY(near(polygon[0], {10, 16}));
        QVERIFY(near(polygon[1], {110, 16}));
        QVERIFY(near(polygon[2], {110, 24}));
        QVERIFY(near(polygon[3], {10, 24}));
        QCOMPARE(item.boundingRect(), QRectF(0, 6, 120, 28));

        // A length of 0.0005 already counts as none. Such a wall has no direction to lay its
        // thickness across, so polygon, shape and bounds are all empty instead of holding invalid
        // numbers.
        const WallItem point_wall(wall({50, 50}, {50.0005, 50}));
        QVERIFY(point_wall._get_polygon().isEmpty());
        QVERIFY(point_wall.shape().isEmpty());
        QVERIFY(point_wall.boundingRect().isEmpty());
        QCOMPARE(handle_name(point_wall.get_handle_at({60, 50})), QStringLiteral("none"));
    }

    void thick_wall_bounds_cover_its_round_ends() {
        QGraphicsScene scene;
        WallItem* item = add<WallItem>(scene, wall({100, 100}, {200, 100}, {{"thickness", 30.0}}));
        // With a thickness of 30 the round ends have a radius of 15 and reach x 85 and x 215.
        // Anything painted outside boundingRect() would leave traces behind when the item moves,
        // so the bounds must cover them.
        QVERIFY(item->boundingRect().contains(QPointF(85.5, 100)));
        QVERIFY(item->boundingRect().contains(QPointF(214.5, 100)));
        const QImage image = render(scene, QRectF(0, 0, 300, 200));
        // The round ends reach 15 units beyond the end points.
        QVERIFY(!is_white(image.pixel(88, 100)));
        QVERIFY(!is_white(image.pixel(212, 100)));
        QVERIFY(is_white(image.pixel(80, 100)));
    }

    void wall_handles_data() {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("expected");
        // Wall (0, 0) → (100, 0), thickness 8: width handles at (50, 4) and (50, -4).
        QTest::newRow("first end") << QPointF(1, 1) << "p1_handle";
        // The point lies on the body too, 3 units from the axis, so this row also shows that an
        // end handle is tried before the body.
        QTest::newRow("second end") << QPointF(99, -3) << "p2_handle";
        QTest::newRow("body") << QPointF(30, 2) << "body";
        QTest::newRow("3 beside the long side") << QPointF(50, 7) << "width_handle";
        // The middle of the body moves the wall: the handles reach a quarter of it from the faces.
        QTest::newRow("the body's middle is the body") << QPointF(50, 1) << "body";
        // A quarter of the thickness is 2, so the handle's zone starts 2 units off the axis: y 1
        // is still body, y 2.5 is handle.
        QTest::newRow("near the face") << QPointF(50, 2.5) << "width_handle";
        QTest::newRow("other side") << QPointF(52, -9) << "width_handle";
        // The width handle is centred at (50, 4), so y 12 is 8 units out. The limit itself does
        // not count as a hit.
        QTest::newRow("exactly 8 away") << QPointF(50, 12) << "none";
        QTest::newRow("empty space") << QPointF(30, 20) << "none";
    }
    void wall_handles() {
        QFETCH(QPointF, at);
        QFETCH(QString, expected);
        const WallItem item(wall({0, 0}, {100, 0}));
        QCOMPARE(handle_name(item.get_handle_at(at)), expected);
    }

    // The nearest handle does not win. Point (2, 3) is about 1.4 from the width handle at (3, 4)
    // and about 3.6 from p1, yet p1 is found. On a short wall the ends would otherwise be hard to
    // grab.
    void end_point_wins_over_width_handle() {
        // A short wall: its width handles at (3, ±4) lie within reach of the end squares.
        const WallItem item(wall({0, 0}, {6, 0}));
        QCOMPARE(handle_name(item.get_handle_at({2, 3})), QStringLiteral("p1_handle"));
        QCOMPARE(handle_name(item.get_handle_at({5, 3})), QStringLiteral("p2_handle"));
    }

    void wall_follows_its_record() {
        QGraphicsScene scene;
        WallItem* item = add<WallItem>(scene, wall({0, 0}, {100, 0}));
        // The wall now runs down from (0, 0) to (0, 100) with sides at x -10 and 10. (5, 30)
        // therefore falls inside it, and (50, 0), once its middle, is empty.
        item->model()->set_point("p2", {0, 100});
        item->model()->set_real("thickness", 20);
        item->update();
        QCOMPARE(handle_name(item->get_handle_at({5, 30})), QStringLiteral("body"));
        QCOMPARE(handle_name(item->get_handle_at({50, 0})), QStringLiteral("none"));
        QCOMPARE(item->width_handle_positions().size(), 2);
        // The first handle lies on the side (-dy, dx) of the direction from p1 to p2. Here the
        // direction is (0, 1), so the side is (-1, 0), and half the thickness of 20 gives (-10,
        // 50).
        QVERIFY(near(item->width_handle_positions()[0], {-10, 50}));
    }

    void classic_leaf_data() {
        QTest::addColumn<int>("hinge_side");
        QTest::addColumn<int>("swing_side");
        QTest::addColumn<QPointF>("hinge");
        QTest::addColumn<QPointF>("free_end");
        // The open leaf is as long as the door is wide and stands at 45 degrees, so it covers 80 ×
        // 0.7071 = 56.57 on each axis. By default it runs from (40, 0) to about (-16.57, 56.57).
        const double reach = 80 * std::sqrt(0.5); // 56.57
        // Scene y grows downwards, so a swing_side of -1 opens the leaf towards the bottom of the
        // screen, and a hinge_side of 1 puts the hinge at the right end.
        QTest::newRow("defaults") << 1 << -1 << QPointF(40, 0) << QPointF(40 - reach, reach);
        QTest::newRow("hinge mirrored") << -1 << -1 << QPointF(-40, 0) << QPointF(-40 + reach, reach);
        QTest::newRow("swing mirrored") << 1 << 1 << QPointF(40, 0) << QPointF(40 - reach, -reach);
        QTest::newRow("both mirrored") << -1 << 1 << QPointF(-40, 0) << QPointF(-40 + reach, -reach);
    }
    void classic_leaf() {
        QFETCH(int, hinge_side);
        QFETCH(int, swing_side);
        QFETCH(QPointF, hinge);
        QFETCH(QPointF, free_end);
        const DoorItem item(door({0, 0}, {{"hinge_side", hinge_side}, {"swing_side", swing_side}}));
        const QLineF leaf = item.classic_leaf();
        QVERIFY(near(leaf.p1(), hinge));
        QVERIFY(near(leaf.p2(), free_end));
        // The pickable outline follows the leaf.
        const QPointF middle = (hinge + free_end) / 2;
        QVERIFY(item.shape().contains(middle));
        // The default leaf has its middle near (11.7, 28.3), and the point mirrored to x -11.7
        // must miss. A plain box around the door and its swing would accept both.
        QVERIFY(!item.shape().contains(QPointF(-middle.x(), middle.y())));
    }

    // Half the depth is 8, hence the probes at 7 and 9. They have negative y, the side away from
    // the default leaf, so only the strip of the opening itself can contain them.
    void classic_door_shape_is_16_deep_whatever_the_thickness() {
        const DoorItem thin(door({0, 0}, {{"thickness", 4.0}}));
        QVERIFY(thin.shape().contains(QPointF(-30, -7)));
        QVERIFY(!thin.shape().contains(QPointF(-30, -9)));
        const DoorItem thick(door({0, 0}, {{"thickness", 30.0}}));
        QVERIFY(!thick.shape().contains(QPointF(-30, -9)));
    }

    void door_mirroring() {
        const RecordPtr record = door({0, 0});
        // Returns only the one field that changes and leaves the record as it is: the
        // mirror_door() calls further down still start from the default sides.
        QVERIFY(door_mirror_properties(*record, DoorMirror::Horizontal) == (Json{{"hinge_side", -1}}));
        QVERIFY(door_mirror_properties(*record, DoorMirror::Vertical) == (Json{{"swing_side", 1}}));

        QGraphicsScene scene;
        DoorItem* item = add<DoorItem>(scene, record);
        // Taken before any mirroring, because the checks below reflect this original point, near
        // (11.7, 28.3).
        const QPointF on_leaf = item->classic_leaf().center();
        mirror_door(*record, DoorMirror::Horizontal);
        QCOMPARE(record->integer("hinge_side"), -1LL);
        QCOMPARE(record->integer("swing_side"), -1LL);
        item->update();
        QVERIFY(near(item->classic_leaf().p1(), {-40, 0}));
        QVERIFY(item->shape().contains(QPointF(-on_leaf.x(), on_leaf.y())));
        QVERIFY(!item->shape().contains(on_leaf));

        mirror_door(*record, DoorMirror::Vertical);
        QCOMPARE(record->integer("swing_side"), 1LL);
        item->update();
        // After both mirrorings the leaf's middle has changed sign on both axes, to about (-11.7,
        // -28.3).
        QVERIFY(item->shape().contains(QPointF(-on_leaf.x(), -on_leaf.y())));
        // Mirroring twice gives the door back.
        mirror_door(*record, DoorMirror::Horizontal);
        mirror_door(*record, DoorMirror::Vertical);
        // Compares the whole record, so mirroring twice may not leave a change in any other field
        // either.
        QVERIFY(*record == *door({0, 0}));
    }

    // Commands replace the record an item shows with another object: the item then draws that
    // one and leaves the old one alone.
    void items_follow_a_swapped_record() {
        QGraphicsScene scene;
        const RecordPtr before = door({100, 100});
        DoorItem* item = add<DoorItem>(scene, before);
        // The copy must be deep. If the two records shared storage, the edits below would show in
        // `before`, which is still expected to be a classic door.
        const RecordPtr after = before->deep_copy();
        after->set_text("door_style", QStringLiteral("garage"));
        after->set_real("x", 300);
        item->set_model(after);
        item->update();
        QCOMPARE(item->door_style(), QStringLiteral("garage"));
        QCOMPARE(item->pos(), QPointF(300, 100));
        // The door has moved 200 units to the right, so nothing may be found at its old place.
        QCOMPARE(handle_name(item->get_handle_at({100, 100})), QStringLiteral("none"));
        QCOMPARE(before->text("door_style"), QStringLiteral("classic"));
        // And back, as an undo does.
        item->set_model(before);
        item->update();
        QCOMPARE(item->pos(), QPointF(100, 100));
        // The point is 5 units below the centre: inside the classic strip, which reaches 8, but
        // outside the garage outline, which reaches 4. A hit shows that the outline went back
        // along with the position.
        QCOMPARE(handle_name(item->get_handle_at({100, 105})), QStringLiteral("body"));

        RoomItem* room_item = add<RoomItem>(scene, room({{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
        // The room's label is built from the record's name, so it has to be rebuilt as well when
        // the record is exchanged.
        const RecordPtr renamed = room_item->model()->deep_copy();
        renamed->set_text("name", QStringLiteral("Bureau"));
        room_item->set_model(renamed);
        room_item->update();
        QVERIFY(room_item->label().toPlainText().startsWith(QStringLiteral("Bureau")));
    }

    void door_styles_and_their_outlines() {
        const DoorItem pocket(door({0, 0}, {{"door_style", "pocket"}}));
        // The door itself spans -40 to 40, and the pocket adds half a door width on the left, from
        // -80 to -40.
        QCOMPARE(pocket.shape().boundingRect(), QRectF(-80, -6, 120, 12));
        const DoorItem garage(door({0, 0}, {{"door_style", "garage"}, {"width", 240.0}}));
        QCOMPARE(garage.shape().boundingRect(), QRectF(-120, -4, 240, 8));
        // A style written by something else is drawn and picked as a classic door.
        const RecordPtr odd = door({0, 0});
        odd->set_text("door_style", QStringLiteral("revolving"));
        const DoorItem odd_item(odd);
        // door_style() on the item gives the style in use, not the text in the record, which still
        // says "revolving".
        QCOMPARE(odd_item.door_style(), QStringLiteral("classic"));
        QCOMPARE(odd_item.shape(), DoorItem(door({0, 0})).shape());
    }

    void pocket_door_erases_twice_its_width_of_wall() {
        QGraphicsScene scene;
        // The wall is added before the door. Items of equal z are painted in that order, and a
        // door painted first could not cover the wall.
        add<WallItem>(scene, wall({0, 100}, {400, 100}, {{"color_hex", "#000000"}}));
        add<DoorItem>(scene, door({200, 100}, {{"door_style", "pocket"}}));
        const QRectF area(0, 0, 400, 200);
        const QImage image = render(scene, area);
        // The erased stretch is twice 80 and centred on x 200, so it runs from 120 to 280. The
        // probes at 286 and 113 keep a few units clear of its edges to avoid blended pixels.
        QVERIFY(is_white(pixel_at(image, area, {270, 100}))); // erased, right of the door
        QVERIFY(is_white(pixel_at(image, area, {200, 100}))); // the door's own rectangle
        QVERIFY(is_dark(pixel_at(image, area, {286, 100})));  // wall beyond the erased stretch
        QVERIFY(is_dark(pixel_at(image, area, {113, 100})));  // wall beyond the pocket
        const QRgb pocket_fill = pixel_at(image, area, {150, 100});
        // The pocket part, local x -80 to -40, has a fill of its own that is neither the
        // background nor the black wall.
        QVERIFY(!is_white(pocket_fill) && !is_dark(pocket_fill));
    }

    void openings_mask_with_the_scene_background() {
        QGraphicsScene scene;
        scene.setBackgroundBrush(QColor("#FFFF00"));
        add<WallItem>(scene, wall({0, 100}, {400, 100}, {{"color_hex", "#000000"}}));
        add<WindowItem>(scene, window_record({100, 100}));
        add<DoorItem>(scene, door({300, 100}, {{"door_style", "garage"}}));
        add<DoorItem>(scene, door({200, 100})); // classic: does not mask
        // Needs no white fill, unlike render(): the scene's background brush covers the whole
        // image first.
        QImage image(400, 200, QImage::Format_ARGB32);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 400, 200), QRectF(0, 0, 400, 200));
        painter.end();
        // Local point (20, 1) lies well away from the line across the middle of the window. White
        // here would mean that the mask ignores the background brush.
        QCOMPARE(QColor(image.pixel(120, 101)), QColor("#FFFF00")); // inside the window frame
        QCOMPARE(QColor(image.pixel(310, 101)), QColor("#FFFF00")); // between garage cross lines
        QVERIFY(is_dark(image.pixel(220, 103)));                    // under the classic door
        QVERIFY(is_dark(image.pixel(50, 100)));
    }

    void window_geometry_and_look() {
        QGraphicsScene scene;
        add<WallItem>(scene, wall({0, 100}, {300, 100}, {{"color_hex", "#000000"}}));
        WindowItem* item =
            add<WindowItem>(scene, window_record({150, 100}, {{"width", 100.0}, {"color_hex", "#FF0000"}}));
        QCOMPARE(item->shape().boundingRect(), QRectF(-50, -4, 100, 8));
        QCOMPARE(item->pos(), QPointF(150, 100));
        const QRectF area(0, 0, 300, 200);
        // At 4 pixels per unit the thin lines cover whole pixels, so their colour can be read
        // without too much blending.
        const QImage image = render(scene, area, 4);
        QVERIFY(is_white(pixel_at(image, area, {130, 101}, 4)));   // wall erased inside the frame
        QVERIFY(is_white(pixel_at(image, area, {130, 105.8}, 4))); // and just outside it
        const QColor middle(pixel_at(image, area, {150, 101}, 4));
        // The line crosses the window at local x 0. The point at x 130 has the same height and is
        // white, while the one at x 150 is red.
        QVERIFY(middle.red() > 200 && middle.green() < 80); // the middle line
        const QColor frame(pixel_at(image, area, {130, 96}, 4));
        QVERIFY(frame.red() > 200 && frame.green() < 80);
        QVERIFY(is_dark(pixel_at(image, area, {95, 100}, 4)));
    }

    void opening_rotation_handle_turns_with_it() {
        QGraphicsScene scene;
        // The outline's top is at -4, so the handle's centre is at local (0, -24), scene (200,
        // 76). It is tested apart from the outline, which does not reach that far.
        WindowItem* item = add<WindowItem>(scene, window_record({200, 100}));
        // Shape (-40, -4, 80, 8): the handle is centred 20 above its top edge.
        QCOMPARE(item->_rotation_handle_bounds(), QRectF(-40, -4, 80, 8));
        QCOMPARE(handle_name(item->get_handle_at({200, 76})), QStringLiteral("rotation_handle"));
        QCOMPARE(handle_name(item->get_handle_at({230, 102})), QStringLiteral("body"));
        QCOMPARE(handle_name(item->get_handle_at({200, 60})), QStringLiteral("none"));
        // Openings have no corner handles.
        QCOMPARE(handle_name(item->get_handle_at({157, 93})), QStringLiteral("none"));
        item->model()->set_real("angle", 90);
        item->update();
        // A turn of 90 degrees takes local (0, -24) to (24, 0), since y points down. The handle is
        // therefore at (224, 100), and (200, 76) now falls on the body.
        QCOMPARE(handle_name(item->get_handle_at({224, 100})), QStringLiteral("rotation_handle"));
        QCOMPARE(handle_name(item->get_handle_at({176, 100})), QStringLiteral("none"));
        // The window now runs down the screen.
        QCOMPARE(handle_name(item->get_handle_at({200, 76})), QStringLiteral("body"));
        QCOMPARE(handle_name(item->get_handle_at({202, 130})), QStringLiteral("body"));
    }

    void opening_bounds_cover_what_it_paints() {
        const DoorItem pocket(door({0, 0}, {{"door_style", "pocket"}}));
        // The bounds must cover the erased stretch, 160 wide, and not just the pickable outline,
        // which ends at x 40.
        QVERIFY(pocket.boundingRect().contains(QRectF(-80, -9, 160, 18)));
        // The outline's top less 35: the rotation handle is centred 20 above it, and the other 15
        // leave room for the disc. The classic door follows the same rule from its own top at -8.
        QCOMPARE(pocket.boundingRect().top(), -6 - 35.0);
        const WindowItem thick(window_record({0, 0}, {{"thickness", 30.0}}));
        QVERIFY(thick.boundingRect().contains(QRectF(-40, -31, 80, 62)));
        const DoorItem classic(door({0, 0}));
        QCOMPARE(classic.boundingRect().top(), -8 - 35.0);
    }

    void room_area_data() {
        QTest::addColumn<QList<QPointF>>("points");
        QTest::addColumn<QString>("area");
        // 50 units are one metre, so an area in square units is divided by 2500: 100 × 50 / 2500 =
        // 2.
        QTest::newRow("2 by 1 metres") << QList<QPointF>{{0, 0}, {100, 0}, {100, 50}, {0, 50}} << "2,00";
        // The same corners in the opposite order. The signed area changes its sign, but the label
        // must not show a minus.
        QTest::newRow("clockwise") << QList<QPointF>{{0, 0}, {0, 50}, {100, 50}, {100, 0}} << "2,00";
        QTest::newRow("collinear") << QList<QPointF>{{0, 0}, {50, 0}, {100, 0}} << "0,00";
        QTest::newRow("triangle") << QList<QPointF>{{0, 0}, {50, 0}, {0, 50}} << "0,50";
        // 200 × 100 plus 100 × 100 is 30000 square units, and 30000 / 2500 = 12. The area of the
        // bounding box would give 16.
        QTest::newRow("L shape") << QList<QPointF>{{0, 0},     {200, 0},   {200, 100},
                                                   {100, 100}, {100, 200}, {0, 200}}
                                 << "12,00";
        // 312.5 / 2500 is 0.125, which a double holds exactly, so this is a true tie and the even
        // digit wins.
        QTest::newRow("tie goes to even") << QList<QPointF>{{0, 0}, {25, 0}, {0, 25}} << "0,12";
        QTest::newRow("just below a tie")
            << QList<QPointF>{{0, 0}, {100.25, 0}, {100.25, 50}, {0, 50}} << "2,00";
        // 62.5 / 2500 is 0.025, whose double lies slightly above the tie and so rounds up. The row
        // before gives 2.005, whose double lies slightly below.
        QTest::newRow("just above a tie") << QList<QPointF>{{0, 0}, {12.5, 0}, {12.5, 5}, {0, 5}} << "0,03";
    }
    void room_area() {
        QFETCH(QList<QPointF>, points);
        QFETCH(QString, area);
        const RoomItem item(room(points, {{"name", "Cuisine"}}));
        const QString label = item.label().toPlainText();
        // Only the start and the end of the label are fixed, so the layout between name and area
        // is free to change.
        QVERIFY2(label.startsWith(QStringLiteral("Cuisine")), qPrintable(label));
        QVERIFY2(label.endsWith(area + QStringLiteral(" m²")), qPrintable(label));
    }

    void room_label_shows_the_name_as_typed() {
        // The label is rich text, so the name must be escaped. If it were taken as markup, the
        // tags would vanish from the plain text and the comparison would fail.
        const RoomItem item(room({{0, 0}, {100, 0}, {100, 100}}, {{"name", "<i>Cellier</i> & cave"}}));
        QVERIFY(item.label().toPlainText().startsWith(QStringLiteral("<i>Cellier</i> & cave")));
        QVERIFY(item.label().toHtml().contains(QStringLiteral("font-weight")));
    }

    void room_look_and_label_position() {
        QGraphicsScene scene;
        RoomItem* item = add<RoomItem>(scene, room({{0, 0}, {300, 0}, {300, 100}, {0, 100}}));
        // The record's colour is used twice, with opacity 60 for the fill and 200 for outline and
        // text, so what lies under a room stays visible.
        QCOMPARE(item->brush().color(), QColor(46, 204, 113, 60));
        QCOMPARE(item->pen().color(), QColor(46, 204, 113, 200));
        QCOMPARE(item->pen().style(), Qt::DashLine);
        QCOMPARE(item->pen().widthF(), 2.0);
        QCOMPARE(item->label().defaultTextColor(), QColor(46, 204, 113, 200));
        QCOMPARE(item->label().font().family(), QStringLiteral("Arial"));
        QCOMPARE(item->label().font().pointSize(), 12);
        // The label is a child of the room and has its own coordinates, so its box is mapped to
        // the parent before the centres are compared.
        const QRectF label = item->label().mapRectToParent(item->label().boundingRect());
        QVERIFY(near(label.center(), item->boundingRect().center()));
        QVERIFY(!item->offers_handles());
        // The point is inside the room, yet the answer is "none" and not "body": rooms take no
        // part in handle picking.
        QCOMPARE(handle_name(item->get_handle_at({150, 50})), QStringLiteral("none"));

        // A colour and shape change shows at once.
        item->model()->set_text("color_hex", QStringLiteral("#ff0000"));
        // Now 100 by 100 units, 10000 / 2500 = 4. The label is expected to have both its new text
        // and its new centre after a single update().
        item->model()->set_points("points", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        item->update();
        QCOMPARE(item->brush().color(), QColor(255, 0, 0, 60));
        QCOMPARE(item->pen().color(), QColor(255, 0, 0, 200));
        QCOMPARE(item->label().defaultTextColor(), QColor(255, 0, 0, 200));
        QVERIFY(item->label().toPlainText().endsWith(QStringLiteral("4,00 m²")));
        QVERIFY(near(item->label().mapRectToParent(item->label().boundingRect()).center(),
                     item->boundingRect().center()));
    }

    void stairs_steps_data() {
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QList<double>>("treads"); // distances from p1
        QTest::addColumn<double>("arrow");
        // There is one step per full 20 units, and the steps share the length equally: 110 / 20
        // gives 5 steps of 22 each. Treads are drawn only between steps, hence one fewer than the
        // steps. The arrow takes half the length but at most 40.
        QTest::newRow("100 long") << 100.0 << 5 << QList<double>{20, 40, 60, 80} << 40.0;
        QTest::newRow("110 long") << 110.0 << 5 << QList<double>{22, 44, 66, 88} << 40.0;
        QTest::newRow("60 long") << 60.0 << 3 << QList<double>{20, 40} << 30.0;
        QTest::newRow("40 long") << 40.0 << 2 << QList<double>{20} << 20.0;
        // Under 40 units only one step fits, so there is no tread to draw; the arrow remains, at
        // half the length.
        QTest::newRow("39 long") << 39.0 << 1 << QList<double>{} << 19.5;
        QTest::newRow("no length") << 0.0 << 0 << QList<double>{} << 0.0;
    }
    void stairs_steps() {
        QFETCH(double, length);
        QFETCH(int, steps);
        QFETCH(QList<double>, treads);
        QFETCH(double, arrow);
        // Going up the screen from (50, 300), 70 wide.
        const StairsItem item(stairs({50, 300}, {50, 300 - length}));
        QCOMPARE(item.step_count(), steps);
        const QList<QLineF> lines = item.treads();
        QCOMPARE(lines.size(), treads.size());
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY(near(lines[i].center(), {50, 300 - treads[i]}));
            QVERIFY(std::abs(lines[i].length() - 70) < 1e-9);
            QVERIFY(std::abs(lines[i].dy()) < 1e-9);
        }
        QVERIFY(std::abs(item.arrow_shaft().length() - arrow) < 1e-9);
        // Stairs without length have no direction, so there is no arrow head to check. The counts
        // above still hold, at zero.
        if (length > 0) {
            QVERIFY(near(item.arrow_shaft().center(), {50, 300 - length / 2}));
            // Pointing at p2, head 8 long and 8 wide.
            const QPolygonF head = item.arrow_head();
            // The shaft is centred on the stairs and its tip is half the shaft towards p2: for a
            // length of 100 that is y 300 - 50 - 20 = 230.
            QVERIFY(near(head[0], {50, 300 - length / 2 - arrow / 2}));
            // Either side of the head may come first in the polygon. The next check then requires
            // the third corner to mirror the second about the shaft.
            QVERIFY(near(head[1], head[0] + QPointF(-4, 8)) || near(head[1], head[0] + QPointF(4, 8)));
            QVERIFY(near(head[2], QPointF(2 * head[0].x() - head[1].x(), head[1].y())));
        }
    }

    void stairs_handles_data() {
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("expected");
        // Stairs (0, 0) → (200, 0), width 70: width handles at (100, 35) and (100, -35).
        QTest::newRow("p1") << QPointF(2, -2) << "p1_handle";
        QTest::newRow("p2") << QPointF(198, 3) << "p2_handle";
        QTest::newRow("body") << QPointF(60, 20) << "body";
        QTest::newRow("width inside") << QPointF(100, 31) << "width_handle";
        QTest::newRow("width outside") << QPointF(103, -39) << "width_handle";
        // The long side is at y 35, so a point at 40 and away from the middle is outside both the
        // body and the width handles.
        QTest::newRow("beyond") << QPointF(60, 40) << "none";
    }
    void stairs_handles() {
        QFETCH(QPointF, at);
        QFETCH(QString, expected);
        const StairsItem item(stairs({0, 0}, {200, 0}));
        QCOMPARE(handle_name(item.get_handle_at(at)), expected);
        // The box of the two end points grown by 80 on every side, well beyond the half width of
        // 35, which leaves room for the handles.
        QCOMPARE(item.boundingRect(), QRectF(-80, -80, 360, 160));
    }

    void stairs_without_length_draw_nothing() {
        QGraphicsScene scene;
        StairsItem* item = add<StairsItem>(scene, stairs({100, 100}, {100, 100}));
        item->setSelected(true);
        QVERIFY(item->shape().isEmpty());
        QVERIFY(ink_box(render(scene, QRectF(0, 0, 200, 200))).isEmpty());
        // With both ends on one spot p1 is found first. The item stays within reach of the pointer
        // although it paints nothing, not even when selected.
        QCOMPARE(handle_name(item->get_handle_at({100, 100})), QStringLiteral("p1_handle"));
    }

    void stairs_look() {
        QGraphicsScene scene;
        add<StairsItem>(scene, stairs({50, 100}, {150, 100}, {{"color_hex", "#000000"}, {"width", 40.0}}));
        const QRectF area(0, 0, 200, 200);
        const QImage image = render(scene, area, 4);
        // A width of 40 puts the side at y 80. The 0.1 keeps the probe in the first pixel row
        // below that edge, clear of a rounding step.
        QVERIFY(is_dark(pixel_at(image, area, {100, 80.1}, 4))); // long side
        QVERIFY(is_dark(pixel_at(image, area, {70, 90}, 4)));    // a tread
        QVERIFY(is_white(pixel_at(image, area, {60, 90}, 4)));   // between treads
        // The 40-long shaft ends at x 120 and the head begins at 112. At x 117 the head is only
        // 1.5 units high on each side, so y 104 is already white.
        QVERIFY(is_dark(pixel_at(image, area, {117, 100}, 4)));  // arrow head
        QVERIFY(is_white(pixel_at(image, area, {117, 104}, 4))); // beside the head
    }

    void furniture_symbol_geometry() {
        const FurnitureItem wc(furniture("wc", {0, 0}, {{"width", 30.0}, {"height", 50.0}}));
        // The tank takes 90 % of the width and 30 % of the height, 27 by 15, at the top. The bowl
        // takes 80 % of the width, 24, and the remaining height down to the lower edge.
        QCOMPARE(wc.wc_tank(), QRectF(-13.5, -25, 27, 15));
        QCOMPARE(wc.wc_bowl(), QRectF(-12, -10, 24, 35));
        const FurnitureItem sink(furniture("sink", {0, 0}, {{"width", 60.0}, {"height", 40.0}}));
        // The basin is 60 % of each side and centred, so 60 by 40 gives 36 by 24.
        QCOMPARE(sink.sink_basin(), QRectF(-18, -12, 36, 24));
        const FurnitureItem bathtub(furniture("bathtub", {0, 0}, {{"width", 170.0}, {"height", 70.0}}));
        // The inner tub is set in by a fixed 5 units, not by a share of the size: at 50 wide its
        // edge is at 20, as the bathtub rows of the next table expect.
        QCOMPARE(bathtub.bathtub_inner(), QRectF(-80, -30, 160, 60));
        const FurnitureItem plain(furniture("armoire", {0, 0}));
        QCOMPARE(plain.shape().boundingRect(), QRectF(-25, -25, 50, 50));
        // 5 units are added at the sides and below, and 35 above, where the rotation handle
        // stands.
        QCOMPARE(plain.boundingRect(), QRectF(-30, -60, 60, 90));
    }

    void furniture_symbols_data() {
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QPointF>("at"); // local point of a 50 by 50 symbol
        QTest::addColumn<bool>("inked");
        QTest::newRow("rectangle edge") << "armoire" << QPointF(25, 0) << true;
        QTest::newRow("rectangle inside") << "armoire" << QPointF(10, 5) << false;
        QTest::newRow("shower crossing") << "shower" << QPointF(0, 0) << true;
        QTest::newRow("shower diagonal") << "shower" << QPointF(12, 12) << true;
        QTest::newRow("shower off diagonal") << "shower" << QPointF(12, 0) << false;
        QTest::newRow("sink basin") << "sink" << QPointF(15, 0) << true;
        QTest::newRow("sink edge") << "sink" << QPointF(25, 10) << true;
        QTest::newRow("sink centre") << "sink" << QPointF(0, 0) << false;
        // The basin of a 50 wide sink reaches 15 units from the centre, 60 % of 25, so its left
        // edge passes through this point.
        QTest::newRow("kitchen sink basin") << "kitchen_sink" << QPointF(-15, 0) << true;
        QTest::newRow("bathtub inner") << "bathtub" << QPointF(20, 0) << true;
        QTest::newRow("bathtub between") << "bathtub" << QPointF(22.5, 0) << false;
        // 30 % of 50 is 15, so the tank runs from -25 to -10, and the bowl starts at the same
        // height.
        QTest::newRow("wc tank bottom") << "wc" << QPointF(0, -10) << true;
        QTest::newRow("wc bowl bottom") << "wc" << QPointF(0, 25) << true;
        QTest::newRow("wc has no outer box") << "wc" << QPointF(25, 0) << false;
    }
    void furniture_symbols() {
        QFETCH(QString, symbol);
        QFETCH(QPointF, at);
        QFETCH(bool, inked);
        QGraphicsScene scene;
        add<FurnitureItem>(scene, furniture(symbol, {100, 100}, {{"color_hex", "#000000"}}));
        const QRectF area(0, 0, 200, 200);
        const QImage image = render(scene, area, 4);
        // The table gives points relative to the symbol's centre. The symbol is not turned, so
        // adding its position is enough to get scene points.
        QCOMPARE(!is_white(pixel_at(image, area, QPointF(100, 100) + at, 4)), inked);
    }

    void furniture_handles_data() {
        QTest::addColumn<double>("angle");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QString>("expected");
        // 50 by 50 centred on (100, 100).
        QTest::newRow("top left") << 0.0 << QPointF(77, 73) << "top_left_handle";
        QTest::newRow("top right") << 0.0 << QPointF(125, 75) << "top_right_handle";
        QTest::newRow("bottom left") << 0.0 << QPointF(75, 125) << "bottom_left_handle";
        QTest::newRow("bottom right") << 0.0 << QPointF(128, 128) << "bottom_right_handle";
        QTest::newRow("rotation") << 0.0 << QPointF(100, 55) << "rotation_handle";
        QTest::newRow("rotation edge") << 0.0 << QPointF(105, 50) << "rotation_handle";
        QTest::newRow("body") << 0.0 << QPointF(110, 110) << "body";
        QTest::newRow("nothing") << 0.0 << QPointF(100, 160) << "none";
        // The point is 7 above the top edge and 13 below the handle's centre at y 55: the gap
        // between the two belongs to neither.
        QTest::newRow("between") << 0.0 << QPointF(100, 68) << "none";
        // Turned 90° clockwise: the top-left corner is now at the top right, the handle on the right.
        QTest::newRow("turned top left") << 90.0 << QPointF(125, 75) << "top_left_handle";
        QTest::newRow("turned bottom left") << 90.0 << QPointF(75, 75) << "bottom_left_handle";
        QTest::newRow("turned rotation") << 90.0 << QPointF(145, 100) << "rotation_handle";
        // Where the handle was before the turn. Picking must use the item's rotation, not an
        // upright box.
        QTest::newRow("turned above") << 90.0 << QPointF(100, 55) << "none";
    }
    void furniture_handles() {
        QFETCH(double, angle);
        QFETCH(QPointF, at);
        QFETCH(QString, expected);
        QGraphicsScene scene;
        FurnitureItem* item = add<FurnitureItem>(scene, furniture("wc", {100, 100}, {{"angle", angle}}));
        QCOMPARE(handle_name(item->get_handle_at(at)), expected);
    }

    void furniture_follows_its_record() {
        QGraphicsScene scene;
        FurnitureItem* item = add<FurnitureItem>(scene, furniture("sink", {100, 100}));
        item->model()->set_real("width", 100);
        item->model()->set_real("x", 200);
        item->model()->set_real("angle", 180);
        // One update() takes in all three edits: size, position and rotation.
        item->update();
        QCOMPARE(item->pos(), QPointF(200, 100));
        QCOMPARE(item->rotation(), 180.0);
        // The top-left corner (local (-50, -25)) is now at the bottom right on screen.
        QCOMPARE(handle_name(item->get_handle_at({250, 125})), QStringLiteral("top_left_handle"));
    }

    void dimension_label_data() {
        QTest::addColumn<QPointF>("p2");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("angle");
        // At 50 units to the metre, 170 / 50 = 3.40, written with a decimal comma. The angle is
        // that of the direction from p1 to p2 in degrees, growing clockwise because y points down.
        QTest::newRow("170 across") << QPointF(170, 0) << "3,40 m" << 0.0;
        QTest::newRow("100 down") << QPointF(0, 100) << "2,00 m" << 90.0;
        QTest::newRow("oblique") << QPointF(30, 40) << "1,00 m" << 53.130102354155978;
        // The angle is not turned round to keep the text upright: a line drawn leftwards has its
        // label at 180 degrees.
        QTest::newRow("leftwards") << QPointF(-100, 0) << "2,00 m" << 180.0;
        QTest::newRow("upwards") << QPointF(0, -25) << "0,50 m" << -90.0;
        // Without length the direction is undefined, and the angle must be 0 and not an invalid
        // number.
        QTest::newRow("no length") << QPointF(0, 0) << "0,00 m" << 0.0;
    }
    void dimension_label() {
        QFETCH(QPointF, p2);
        QFETCH(QString, label);
        QFETCH(double, angle);
        const DimensionLineItem item(dimension({0, 0}, p2));
        QCOMPARE(item.label(), label);
        QVERIFY(std::abs(item.label_angle() - angle) < 1e-9);
    }

    void dimension_line_picking() {
        const DimensionLineItem item(dimension({0, 0}, {100, 0}));
        QCOMPARE(item.boundingRect(), QRectF(-30, -30, 160, 60));
        // The whole box can be picked, not just the thin line, so a point 25 units beside the line
        // is still body. The box ends 30 units out.
        QCOMPARE(item.shape().boundingRect(), item.boundingRect());
        QCOMPARE(handle_name(item.get_handle_at({1, 1})), QStringLiteral("p1_handle"));
        QCOMPARE(handle_name(item.get_handle_at({100, -3})), QStringLiteral("p2_handle"));
        QCOMPARE(handle_name(item.get_handle_at({50, 25})), QStringLiteral("body"));
        QCOMPARE(handle_name(item.get_handle_at({50, 35})), QStringLiteral("none"));
    }

    void dimension_label_runs_along_the_line() {
        // Horizontal: the label is wider than tall and lies above the line.
        {
            QGraphicsScene scene;
            add<DimensionLineItem>(scene, dimension({50, 100}, {250, 100}, {{"color_hex", "#000000"}}));
            const QImage image = render(scene, QRectF(0, 0, 300, 200));
            // Leaves out the rows 98 to 102, where the line at y 100 is drawn, so that the box
            // measures the label alone.
            const QRect text = ink_box(image, QRect(0, 98, 300, 5));
            QVERIFY(!text.isEmpty());
            QVERIFY(text.width() > text.height());
            QVERIFY(text.bottom() < 100);
            // The middle of 50 and 250. The 3 pixels allow for fonts whose ink is not quite
            // centred in its box.
            QVERIFY(std::abs(text.center().x() - 150) <= 3);
        }
        // Vertical, drawn downwards: the label runs down the line, on its right.
        {
            QGraphicsScene scene;
            add<DimensionLineItem>(scene, dimension({100, 50}, {100, 250}, {{"color_hex", "#000000"}}));
            const QImage image = render(scene, QRectF(0, 0, 200, 300));
            const QRect text = ink_box(image, QRect(98, 0, 5, 300));
            QVERIFY(!text.isEmpty());
            QVERIFY(text.height() > text.width());
            // Turning the label clockwise with the line takes "above the line" to "right of the
            // line".
            QVERIFY(text.left() > 100);
            QVERIFY(std::abs(text.center().y() - 150) <= 3);
        }
    }

    void plan_text_geometry_and_handles() {
        QGraphicsScene scene;
        PlanTextItem* item = add<PlanTextItem>(scene, plan_text({100, 100}, QStringLiteral("Cuisine")));
        QCOMPARE(item->pos(), QPointF(100, 100));
        QCOMPARE(item->toPlainText(), QStringLiteral("Cuisine"));
        QCOMPARE(item->font().family(), QStringLiteral("Arial"));
        QCOMPARE(item->font().pointSize(), 20);
        QCOMPARE(item->defaultTextColor(), QColor("#000000"));
        const QRectF box = item->text_rect();
        // Text turns about the centre of its box grown by 5 on three sides and 25 below, so the
        // pivot lies 10 units under the centre of the text itself.
        QCOMPARE(item->transformOriginPoint(), box.adjusted(-5, -5, 5, 25).center());
        QVERIFY(item->boundingRect().contains(box.adjusted(-5, -5, 5, 25)));
        QVERIFY(item->boundingRect().contains(item->rotation_handle_rect(box)));
        const QPointF handle = QPointF(100, 100) + QPointF(box.center().x(), box.top() - 15);
        QCOMPARE(handle_name(item->get_handle_at(handle)), QStringLiteral("rotation_handle"));
        QCOMPARE(handle_name(item->get_handle_at(handle - QPointF(0, 11))), QStringLiteral("none"));
        QCOMPARE(handle_name(item->get_handle_at(QPointF(100, 100) + box.center())), QStringLiteral("body"));
        // A point 3 units outside the text's corner misses: the grown box is used for the pivot
        // and the bounds, not for picking.
        QCOMPARE(handle_name(item->get_handle_at(QPointF(100, 100) + box.bottomRight() + QPointF(3, 3))),
                 QStringLiteral("none"));

        item->model()->set_real("angle", 90);
        item->model()->set_text("text", QStringLiteral("Séjour"));
        item->model()->set_integer("font_size", 12);
        item->update();
        QCOMPARE(item->toPlainText(), QStringLiteral("Séjour"));
        QCOMPARE(item->font().pointSize(), 12);
        // Read again, because the new text and the smaller font change the size of the box and
        // with it the place of the handle.
        const QRectF turned_box = item->text_rect();
        const QPointF turned_handle =
            item->mapToScene(QPointF(turned_box.center().x(), turned_box.top() - 15));
        // After a quarter turn the handle stands to the right of the text. Its distance from the
        // centre is half the box height plus 15, so more than 10 whatever the font.
        QVERIFY(turned_handle.x() > item->mapToScene(turned_box.center()).x() + 10);
        QCOMPARE(handle_name(item->get_handle_at(turned_handle)), QStringLiteral("rotation_handle"));
    }

    void rotation_handles_look() {
        // Plan text: a blue disc 15 above the box; furniture: a white disc 20 above its box.
        QGraphicsScene scene;
        PlanTextItem* text = add<PlanTextItem>(scene, plan_text({50, 100}, QStringLiteral("Texte")));
        FurnitureItem* fitting = add<FurnitureItem>(scene, furniture("shower", {250, 150}));
        text->setSelected(true);
        fitting->setSelected(true);
        const QRectF area(0, 0, 400, 300);
        const QImage image = render(scene, area, 2);
        const QRectF box = text->text_rect();
        const QColor text_handle(
            pixel_at(image, area, QPointF(50, 100) + QPointF(box.center().x(), box.top() - 15), 2));
        QCOMPARE(text_handle, QColor("#0078D4"));
        // The symbol's upper edge is at 150 - 25 = 125, and the handle's centre 20 above that, at
        // y 105.
        const QColor furniture_handle(pixel_at(image, area, {250, 150 - 25 - 20}, 2));
        QCOMPARE(furniture_handle, QColor("white"));
        // Six units from the centre is the rim of the disc. The wide colour limits allow for
        // blending with the white on both sides.
        const QColor furniture_ring(pixel_at(image, area, {250 + 6, 150 - 25 - 20}, 2));
        QVERIFY(furniture_ring.blue() > 150 && furniture_ring.red() < 100);
        // The text's handle is drawn whole.
        QVERIFY(ink_box(image).top() <= (100 + box.top() - 21) * 2);
        // The corner squares of the fitting: blue outline around a white middle.
        QCOMPARE(QColor(pixel_at(image, area, {225, 125}, 2)), QColor("white"));
        // The square reaches 4 units from the corner at x 225, so its left outline is at 221.
        const QColor corner_edge(pixel_at(image, area, {221, 125}, 2));
        QVERIFY(corner_edge.blue() > 150 && corner_edge.red() < 100);
    }

    void selected_line_items_show_their_handles() {
        QGraphicsScene scene;
        WallItem* item = add<WallItem>(scene, wall({50, 100}, {250, 100}, {{"color_hex", "#000000"}}));
        const QRectF area(0, 0, 300, 200);
        // The unselected wall is dark at its end point, so the white found there later can only
        // come from the handle.
        QVERIFY(is_dark(pixel_at(render(scene, area, 4), area, {50, 100}, 4)));
        item->setSelected(true);
        const QImage image = render(scene, area, 4);
        // White middles of the end squares and of the width squares, blue edges.
        QCOMPARE(QColor(pixel_at(image, area, {50, 100}, 4)), QColor("white"));
        QCOMPARE(QColor(pixel_at(image, area, {250, 100}, 4)), QColor("white"));
        QCOMPARE(QColor(pixel_at(image, area, {150, 104}, 4)), QColor("white"));
        QCOMPARE(QColor(pixel_at(image, area, {150, 96}, 4)), QColor("white"));
        // The width square is centred on the wall's face at y 104 and reaches 4 units, so x 154 is
        // on its right outline.
        QCOMPARE(QColor(pixel_at(image, area, {154, 104}, 4)), QColor("#0078D4"));
    }

    void two_decimals_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << "2,00";
        // Rounding must work on the exact binary value. 0.125 is a real tie and goes to the even
        // digit, while 2.675 is stored just below its tie and 0.025 just above. Multiplying by 100
        // first would turn 0.025 into exactly 2.5 and give 0,02.
        QTest::newRow("exact tie") << 0.125 << "0,12";
        QTest::newRow("below half") << 2.675 << "2,67";
        QTest::newRow("above half") << 0.025 << "0,03";
        QTest::newRow("large") << 1234.567 << "1234,57";
    }
    void two_decimals() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(format_two_decimals(value), text);
    }
};

// The moc file included after this line must stay: the test class is declared in a .cpp file, so
// its meta-object code has to be compiled here, where the class is visible.
RELEVIO_TEST_MAIN(TestPlanItems)
#include "test_plan_items.moc"
