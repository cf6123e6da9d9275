/*
 * Builds small items on top of the rotation and width handle mix-ins and compares the handle found
 * at given points with worked-out positions. Rotation checks pass scene points through an item's
 * position, rotation and scale, while width checks need just a record's end points and width. The
 * resolvers return an optional identifier, which a helper turns into text for comparison. Each
 * test builds its own items, so the order of tests does not matter.
 */
#include "support/test_support.h"

#include "core/handle_type.h"
#include "core/records/record.h"
#include "core/rotation_handle_mixin.h"
#include "core/width_handle_mixin.h"
#include "core/records/plan_models.h"

#include <QGraphicsRectItem>
#include <QPen>

using namespace relevio;

namespace {

// A plain rectangle item with the rotation handle the annotation items use (offset 30).
class BoxItem : public QGraphicsRectItem, public RotationHandleMixin {
public:
    // With a pen, Qt grows the item's bounds and shape by half the pen width, which would shift
    // the handle and body edges expected below.
    explicit BoxItem(const QRectF& rect) : QGraphicsRectItem(rect) { setPen(Qt::NoPen); }
    qreal rotation_handle_offset() const override { return 30; }

protected:
    const QGraphicsItem& handle_item() const override { return *this; }
};

// Not a graphics item: the width mix-in works from the record alone and takes the point in the
// record's own coordinates.
class StairsLike : public WidthHandleMixin {
public:
    explicit StairsLike(RecordPtr record) : record_(std::move(record)) {}

protected:
    const Record& width_handle_record() const override { return *record_; }

private:
    RecordPtr record_;
};

// Both mix-ins and one handle size for the two.
class BigHandleStairs : public QGraphicsRectItem, public RotationHandleMixin, public WidthHandleMixin {
public:
    explicit BigHandleStairs(RecordPtr record) : record_(std::move(record)) {}
    // Overrides the default of 8 used by the other fixtures: width handles then reach 12 and the
    // rotation handle's side becomes 1.5 × 12 = 18.
    qreal handle_size() const override { return 12; }

protected:
    const QGraphicsItem& handle_item() const override { return *this; }
    const Record& width_handle_record() const override { return *record_; }

private:
    RecordPtr record_;
};

// The default width of 70 puts the width handles 35 to either side of the midpoint.
RecordPtr stairs(QPointF p1, QPointF p2, double width = 70) {
    return StairsModel::create(Json{{"id", "s"},
                                    {"p1", Json::array({p1.x(), p1.y()})},
                                    {"p2", Json::array({p2.x(), p2.y()})},
                                    {"width", width}});
}

// The length is passed along because a string view need not end in a null character. An empty
// result reads "none", which matches no identifier.
QString name(FoundHandle handle) {
    return handle ? QString::fromLatin1(handle->data(), qsizetype(handle->size())) : QStringLiteral("none");
}

} // namespace

class TestHandles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handle_identifiers() {
        QCOMPARE(HandleType::BODY, std::string_view("body"));
        QCOMPARE(HandleType::START, std::string_view("start_handle"));
        QCOMPARE(HandleType::END, std::string_view("end_handle"));
        QCOMPARE(HandleType::P1, std::string_view("p1_handle"));
        QCOMPARE(HandleType::P2, std::string_view("p2_handle"));
        QCOMPARE(HandleType::WIDTH, std::string_view("width_handle"));
        QCOMPARE(HandleType::ROTATION, std::string_view("rotation_handle"));
        QCOMPARE(HandleType::TOP_LEFT, std::string_view("top_left_handle"));
        QCOMPARE(HandleType::TOP_RIGHT, std::string_view("top_right_handle"));
        QCOMPARE(HandleType::BOTTOM_LEFT, std::string_view("bottom_left_handle"));
        QCOMPARE(HandleType::BOTTOM_RIGHT, std::string_view("bottom_right_handle"));
    }

    void rotation_handle_geometry() {
        BoxItem item(QRectF(-20, -10, 40, 20));
        // Side 1.5 × 8, centred 30 above the top of the shape's bounds.
        QCOMPARE(item.rotation_handle_rect(), QRectF(-6, -46, 12, 12));
        // Centre x is 5 and centre y is 0 - 30 = -30; half the side of 12 is taken off each.
        QCOMPARE(item.rotation_handle_rect(QRectF(0, 0, 10, 10)), QRectF(-1, -36, 12, 12));

        item.setPos(100, 100);
        // Scene (100, 60) is local (0, -40), the handle's centre. (105, 65) is 5 off on both axes
        // and still inside the half side of 6; (107, 60) is 7 off and outside.
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(100, 60))),
                 QStringLiteral("rotation_handle"));
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(105, 65))),
                 QStringLiteral("rotation_handle"));
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(107, 60))), QStringLiteral("none"));
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(110, 95))), QStringLiteral("body"));
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(130, 100))), QStringLiteral("none"));
        // An explicit outline and reference rectangle replace the item's own.
        QPainterPath small;
        small.addRect(QRectF(-1, -1, 2, 2));
        QVERIFY(!item.body_hit(QPointF(110, 95), small));
        // The reference rectangle's top is 30, so the handle's centre moves to local y 0, which is
        // scene (100, 100). The former place at (100, 60) then misses.
        QVERIFY(item.rotation_handle_hit(QPointF(100, 100), QRectF(-20, 30, 40, 20)));
        QVERIFY(!item.rotation_handle_hit(QPointF(100, 60), QRectF(-20, 30, 40, 20)));
    }

    void rotation_handle_turns_with_the_item() {
        BoxItem item(QRectF(-20, -10, 40, 20));
        item.setPos(100, 100);
        item.setRotation(90);
        // The side that was the top now faces right; the handle is 30 beyond it.
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(140, 100))),
                 QStringLiteral("rotation_handle"));
        QVERIFY(!item.rotation_handle_hit(QPointF(100, 60)));
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(100, 60))), QStringLiteral("none"));
        // The offset (5, 15) turns back to local (15, -5), inside the 40 × 20 box. Unrotated, y 15
        // would lie below its bottom edge at 10.
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(105, 115))), QStringLiteral("body"));
    }

    void degenerate_transform_hits_nothing() {
        BoxItem item(QRectF(-20, -10, 40, 20));
        // Scale 0 cannot be inverted, and QTransform then returns the identity as inverse. Mapping
        // alone would put (0, 0) inside the body, so this case has to be told apart.
        item.setScale(0);
        QCOMPARE(name(item.resolve_rotation_or_body_handle(QPointF(0, 0))), QStringLiteral("none"));
    }

    void width_handle_positions() {
        // The order in the list counts: for a direction (dx, dy) the handle on the (-dy, dx) side
        // comes first, here (0, 1) and so y +35.
        QCOMPARE(StairsLike(stairs({0, 0}, {100, 0})).width_handle_positions(),
                 (QList<QPointF>{QPointF(50, 35), QPointF(50, -35)}));
        QCOMPARE(StairsLike(stairs({0, 0}, {0, 200})).width_handle_positions(),
                 (QList<QPointF>{QPointF(-35, 100), QPointF(35, 100)}));
        // Equal end points give no direction to offset along, so the list is empty.
        QVERIFY(StairsLike(stairs({5, 5}, {5, 5})).width_handle_positions().isEmpty());
        // A record without the width field has both handles on the midpoint.
        const RecordPtr wall = WallModel::create(Json::parse(R"({"id": "w", "p1": [0, 0], "p2": [10, 0]})"));
        QCOMPARE(StairsLike(wall).width_handle_positions(), (QList<QPointF>{QPointF(5, 0), QPointF(5, 0)}));
    }

    void width_handle_resolution() {
        const StairsLike item(stairs({0, 0}, {100, 0}));
        const FoundHandle none;
        // Manhattan distance strictly below the handle size.
        QCOMPARE(name(item.resolve_width_handle(QPointF(54, 38.9), none)), QStringLiteral("width_handle"));
        QCOMPARE(name(item.resolve_width_handle(QPointF(54, 39), none)), QStringLiteral("none"));
        // A body hit found earlier gives way to a width handle in reach, here 4 + 3 = 7 from (50,
        // -35). With none in reach the earlier result comes back unchanged.
        QCOMPARE(name(item.resolve_width_handle(QPointF(46, -32), HandleType::BODY)),
                 QStringLiteral("width_handle"));
        QCOMPARE(name(item.resolve_width_handle(QPointF(200, 0), HandleType::BODY)), QStringLiteral("body"));
        // An end point found first wins over a width handle in reach.
        QCOMPARE(name(item.resolve_width_handle(QPointF(50, 35), HandleType::P1)),
                 QStringLiteral("p1_handle"));
        // Coinciding points have no width handles.
        const StairsLike flat(stairs({5, 5}, {5, 5}));
        QCOMPARE(name(flat.resolve_width_handle(QPointF(5, 5), none)), QStringLiteral("none"));
        QCOMPARE(name(flat.resolve_width_handle(QPointF(5, 5), HandleType::BODY)), QStringLiteral("body"));
    }

    void width_handles_use_the_item_handle_size() {
        const BigHandleStairs item(stairs({0, 0}, {100, 0}));
        // The distance from (50, 35) is 6 + 5 = 11, a hit with size 12 that size 8 would miss.
        QCOMPARE(name(item.resolve_width_handle(QPointF(56, 40), std::nullopt)),
                 QStringLiteral("width_handle"));
        QCOMPARE(item.rotation_handle_rect(QRectF(0, 0, 10, 10)).width(), 18.0);
    }
};

RELEVIO_TEST_MAIN(TestHandles)
#include "test_handles.moc"
