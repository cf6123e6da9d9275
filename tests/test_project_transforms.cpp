/*
 * Checks that a rotation, mirror or crop moves the picture and its records together, and that undo
 * and redo restore both. The first tests cover the plain mapping and image functions; the others
 * run TransformService on the project of a real window. There, load sets the picture and records
 * and then clears the history, so undo steps count from that state. Transforms put changed copies
 * into the project, so tests keep the records they loaded and find the present ones by id through
 * current.
 */
#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/transforms/project_transforms.h"
#include "core/transforms/transform_service.h"

#include <QDir>

using namespace relevio;
using namespace relevio::tests;

namespace {

// Every pixel different, so that any misplaced pixel shows.
QImage numbered_image(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixel (2, 1) of a 5-wide image gets red 14, green 11 and blue 2 + 5 = 7. Since 7 and
            // 11 are odd, red and green repeat only after 256 columns or rows. qRgb sets full
            // opacity, so the picture is opaque although its format has an alpha channel.
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x + y * width) % 256));
        }
    }
    return image;
}

// Comparing two QImages also compares their formats, so both sides are brought to one format when
// only the pixels matter.
QImage as_argb(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32);
}

// One record of every kind that a transform moves, with the angles the edge cases name.
struct Scene {
    RecordPtr probe = make_probe({100, 50}, {200, 80});
    RecordPtr zpso = make_zpso({300, 100}, {350, 120}, {{"angle", 10.0}});
    RecordPtr text = make_text({100, 50}, {{"angle", 15.0}});
    RecordPtr logo = make_logo({600, 400}, {{"angle", 0.0}});
    RecordPtr shape = make_shape({100, 50}, {{"angle", 30.0}});
    RecordPtr zone = make_zone({{0, 0}, {100, 0}, {100, 50}});
    RecordPtr highlight = make_highlight({{10, 10}, {20, 10}, {20, 20}});
    RecordPtr legend = make_legend({900, 10});
    // The children must be declared before the group, because members are initialised in the order
    // of their declaration.
    RecordPtr group_shape = make_shape({100, 50}, {{"angle", 30.0}});
    RecordPtr nested_text = make_text({10, 20});
    RecordPtr group = make_group({group_shape, make_group({nested_text})});

    // Lists top-level records alone; the children are reached through the group. Each call returns
    // the same record pointers, which lets tests check that undo restores the originals.
    RecordList all() const { return {probe, zpso, text, logo, shape, zone, highlight, legend, group}; }
};

} // namespace

class TestProjectTransforms : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // Built on the context of the window, so it must be released first. Declaring it after the
    // window gives that order on destruction too.
    std::unique_ptr<TransformService> service;

    ProjectManager& project() { return *window->context->project_manager; }
    HistoryManager& history() { return *window->context->history_manager; }

    void load(const QImage& image, const RecordList& records) {
        window->load_new_image_into_project(image, records);
        // Without this, anything loading left in the history would count as a step and can_undo
        // would not show that all transforms are undone.
        history().clear();
    }
    // Position of the record with that id in the project now.
    RecordPtr current(const RecordPtr& record) {
        // Matches by id, not by pointer, since a transform swaps in copies. Only top-level records
        // are searched, and a null result means that the record was dropped.
        for (const RecordPtr& held : project().annotations) {
            if (held->id() == record->id()) {
                return held;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    void init() {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        service = std::make_unique<TransformService>(*window->context);
    }
    void cleanup() {
        // The reverse of the order in init, so the service does not outlive the context it was
        // given.
        service.reset();
        window.reset();
    }

    void point_mappings() {
        // Takes the old size, the new size and the angle. A right turn sends (x, y) to (old height
        // - y, x): (100, 50) becomes (500 - 50, 100) = (450, 100).
        const PointMapping right = rotation_mapping(QSizeF(1000, 500), QSizeF(500, 1000), 90);
        QCOMPARE(right(QPointF(100, 50)), QPointF(450, 100));
        // The sizes change places for the way back: (450, 100) becomes (100, 500 - 450) = (100,
        // 50).
        const PointMapping left = rotation_mapping(QSizeF(500, 1000), QSizeF(1000, 500), -90);
        QCOMPARE(left(right(QPointF(100, 50))), QPointF(100, 50));
        const PointMapping half = rotation_mapping(QSizeF(1000, 500), QSizeF(1000, 500), 180);
        QCOMPARE(half(QPointF(100, 50)), QPointF(900, 450));
        QCOMPARE(flip_mapping(QSizeF(1000, 500), QStringLiteral("horizontal"))(QPointF(100, 50)),
                 QPointF(900, 50));
        QCOMPARE(flip_mapping(QSizeF(1000, 500), QStringLiteral("vertical"))(QPointF(100, 50)),
                 QPointF(100, 450));
        // A left-right mirror turns an angle a into 180 - a, so 30 gives 150; a top-bottom mirror
        // just changes its sign.
        QCOMPARE(flip_angle_mapping(QStringLiteral("horizontal"))(30), 150.0);
        QCOMPARE(flip_angle_mapping(QStringLiteral("vertical"))(30), -30.0);
        QCOMPARE(crop_mapping(QPointF(10, 20))(QPointF(15, 25)), QPointF(5, 5));
    }

    void image_operations_move_every_pixel_where_the_points_go() {
        const QImage image = numbered_image(5, 3);
        // The sides are unequal, so a mix-up of width and height would show in the size as well as
        // in the pixels.
        const QImage right = as_argb(rotate_image(image, 90));
        QCOMPARE(right.size(), QSize(3, 5));
        const QImage flipped_h = as_argb(flip_image(image, QStringLiteral("horizontal")));
        const QImage flipped_v = as_argb(flip_image(image, QStringLiteral("vertical")));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                // Pixel (x, y) covers the square from (x, y) to (x + 1, y + 1); its centre is mapped.
                QCOMPARE(right.pixel(3 - 1 - y, x), image.pixel(x, y));
                // Columns run from 0 to 4, so column 4 lands in column 0. Points use 5 - x
                // instead, since they lie on pixel edges and not on pixels.
                QCOMPARE(flipped_h.pixel(5 - 1 - x, y), image.pixel(x, y));
                QCOMPARE(flipped_v.pixel(x, 3 - 1 - y), image.pixel(x, y));
            }
        }
        QCOMPARE(as_argb(rotate_image(right, -90)), image);
        // Position and size are each rounded by themselves: 1.4, 0.6, 2.2, 1.8 give 1, 1, 2, 2.
        // Rounding the far edges, 3.6 and 2.4, would have given a size of 3 by 1.
        QCOMPARE(crop_pixel_rect(QRectF(1.4, 0.6, 2.2, 1.8)), QRect(1, 1, 2, 2));
        QCOMPARE(crop_image(image, QRect(1, 1, 2, 2)).pixel(0, 0), image.pixel(1, 1));
    }

    void rotate_right_then_left_returns_every_record_and_the_image() {
        Scene scene;
        const QImage image = numbered_image(1000, 500);
        load(image, scene.all());
        // Deep copies keep the starting values independent of whatever the transforms do to the
        // records.
        const RecordList before = deep_copies(scene.all());

        QVERIFY(service->rotate(90));
        QCOMPARE(project().source_image.size(), QSize(500, 1000));
        QCOMPARE(current(scene.probe)->point("start_pos"), QPointF(450, 100));
        QCOMPARE(current(scene.probe)->point("end_pos"), QPointF(420, 200));
        QCOMPARE(current(scene.zpso)->point("position"), QPointF(400, 300));
        QCOMPARE(current(scene.text)->point("position"), QPointF(450, 100));
        QCOMPARE(current(scene.zone)->points()[2], QPointF(450, 100));
        // Each angle grows by 90, including the logo's, which starts at 0.
        for (const auto& [record, angle] : std::vector<std::pair<RecordPtr, double>>{
                 {scene.text, 105}, {scene.logo, 90}, {scene.shape, 120}, {scene.zpso, 100}}) {
            QCOMPARE(current(record)->real("angle"), angle);
        }
        // Children hold picture coordinates of their own, not offsets from the group, so each is
        // mapped like a top-level record, at whatever depth.
        const RecordPtr group = current(scene.group);
        QCOMPARE(group->children()[0]->point("position"), QPointF(450, 100));
        QCOMPARE(group->children()[0]->real("angle"), 120.0);
        QCOMPARE(group->children()[1]->children()[0]->point("position"), QPointF(480, 10));
        // The transform works on copies: the records the project held are untouched.
        QCOMPARE(scene.probe->point("start_pos"), QPointF(100, 50));

        QVERIFY(service->rotate(-90));
        // After two transforms the project holds copies, so values are compared here; the
        // originals come back through undo alone.
        QVERIFY(same_values(project().annotations, before));
        QCOMPARE(as_argb(project().source_image), image);

        // Each rotation is one step; undoing both gives back the very records.
        history().undo();
        history().undo();
        QCOMPARE(project().annotations, scene.all());
        QCOMPARE(as_argb(project().source_image), image);
        QVERIFY(!history().can_undo());
        history().redo();
        QCOMPARE(current(scene.probe)->point("start_pos"), QPointF(450, 100));
    }

    void mirrors() {
        Scene scene;
        const QImage image = numbered_image(1000, 500);
        load(image, scene.all());

        QVERIFY(service->flip(QStringLiteral("horizontal")));
        QCOMPARE(current(scene.shape)->point("position"), QPointF(900, 50));
        QCOMPARE(current(scene.shape)->real("angle"), 150.0);
        QCOMPARE(current(scene.group)->children()[0]->point("position"), QPointF(900, 50));
        QCOMPARE(current(scene.group)->children()[0]->real("angle"), 150.0);
        QCOMPARE(current(scene.highlight)->points()[0], QPointF(990, 10));
        QCOMPARE(as_argb(project().source_image).pixel(999, 0), image.pixel(0, 0));
        // Returns to the loaded state, so that the next mirror is checked against the original
        // coordinates.
        history().undo();

        QVERIFY(service->flip(QStringLiteral("vertical")));
        QCOMPARE(current(scene.shape)->point("position"), QPointF(100, 450));
        QCOMPARE(current(scene.shape)->real("angle"), -30.0);
        // A top-bottom mirror in a picture 500 high takes y = 80 to 500 - 80 = 420 and leaves x
        // alone.
        QCOMPARE(current(scene.probe)->point("end_pos"), QPointF(200, 420));
        QCOMPARE(current(scene.group)->children()[1]->children()[0]->point("position"), QPointF(10, 480));
        QCOMPARE(as_argb(project().source_image).pixel(0, 499), image.pixel(0, 0));
        QCOMPARE(project().source_image.size(), QSize(1000, 500));

        // The same mirror twice must give back the start: y goes 50, 450, 50 and the angle 30,
        // -30, 30.
        QVERIFY(service->flip(QStringLiteral("vertical")));
        QCOMPARE(current(scene.shape)->point("position"), QPointF(100, 50));
        QCOMPARE(current(scene.shape)->real("angle"), 30.0);
        QCOMPARE(as_argb(project().source_image), image);
    }

    void crop_drops_what_lies_outside_and_undo_brings_it_back() {
        const RecordPtr inside = make_probe({150, 140}, {400, 400});   // only the box is inside
        const RecordPtr tip_inside = make_probe({10, 10}, {120, 130}); // only the tip is inside
        const RecordPtr outside = make_shape({20, 20});
        const RecordPtr zone_across = make_zone({{0, 0}, {150, 120}, {0, 300}});
        const RecordPtr zone_around = make_zone({{0, 0}, {500, 0}, {500, 500}}); // encloses, no vertex inside
        const RecordPtr group_child_inside = make_shape({110, 110});
        const RecordPtr group = make_group({make_text({5, 5}), group_child_inside});
        const RecordPtr group_outside = make_group({make_text({5, 5})});
        const RecordList all = {inside, tip_inside, outside, zone_across, zone_around, group, group_outside};
        const QImage image = numbered_image(400, 300);
        load(image, all);

        // Rounds to the pixel rectangle (100, 100, 100, 50), so the kept area runs from x 100 to
        // 200 and from y 100 to 150.
        QVERIFY(service->crop(QRectF(99.6, 100.4, 100, 50)));
        QCOMPARE(project().source_image.size(), QSize(100, 50));
        QCOMPARE(as_argb(project().source_image).pixel(0, 0), image.pixel(100, 100));
        // Of seven records, four stay: both probes, the zone with one vertex inside and the group
        // with one child inside.
        QCOMPARE(project().annotations.size(), std::size_t(4));
        // Points shift by the rounded corner, (150, 140) to (50, 40), not by 99.6 and 100.4.
        // Records therefore stay aligned with the pixels that were cut.
        QCOMPARE(current(inside)->point("start_pos"), QPointF(50, 40));
        // A record that is kept is kept whole, so its other end may lie outside the new picture.
        QCOMPARE(current(inside)->point("end_pos"), QPointF(300, 300));
        QCOMPARE(current(tip_inside)->point("end_pos"), QPointF(20, 30));
        QCOMPARE(current(zone_across)->points()[1], QPointF(50, 20));
        // A group is kept or dropped as a unit: its outside child stays too, at the negative
        // position 5 - 100 = -95.
        QCOMPARE(current(group)->children()[0]->point("position"), QPointF(-95, -95));
        QCOMPARE(current(group)->children()[1]->point("position"), QPointF(10, 10));
        QVERIFY(!current(outside));
        QVERIFY(!current(zone_around));
        QVERIFY(!current(group_outside));

        history().undo();
        QCOMPARE(project().annotations, all);
        QCOMPARE(as_argb(project().source_image), image);
        QCOMPARE(inside->point("start_pos"), QPointF(150, 140));
        history().redo();
        QCOMPARE(project().annotations.size(), std::size_t(4));
    }

    void quarter_turns_and_mirrors_undo_and_redo_to_the_exact_pixels() {
        Scene scene;
        // Without an alpha channel from the start, so that the format can be checked after the
        // transforms.
        const QImage image = numbered_image(31, 17).convertToFormat(QImage::Format_RGB32);
        load(image, scene.all());
        // Counts picture files in the session folder. The five transforms must not add any, so
        // undo cannot depend on a file written at each step.
        const auto pasted_copies = [this] {
            return QDir(project().temp_project_dir).entryList({QStringLiteral("pasted_image_*.png")}).size();
        };
        const qsizetype copies_before = pasted_copies();

        QVERIFY(service->rotate(90));
        QVERIFY(service->flip(QStringLiteral("horizontal")));
        QVERIFY(service->rotate(-90));
        QVERIFY(service->rotate(180));
        QVERIFY(service->flip(QStringLiteral("vertical")));
        const QImage transformed = project().source_image;
        const RecordList transformed_records = project().annotations;
        // Two of the five steps are quarter turns, which swap the sides twice and so restore the
        // original size.
        QCOMPARE(transformed.size(), QSize(31, 17));
        // An opaque picture stays in the form the view shows without a copy.
        QCOMPARE(transformed.format(), QImage::Format_RGB32);
        QCOMPARE(pasted_copies(), copies_before);

        for (int step = 0; step < 5; ++step) {
            history().undo();
        }
        // Compared without conversion, so the format must come back as well as the pixels.
        QCOMPARE(project().source_image, image);
        QCOMPARE(project().annotations, scene.all());
        for (int step = 0; step < 5; ++step) {
            history().redo();
        }
        QCOMPARE(project().source_image, transformed);
        QCOMPARE(project().annotations, transformed_records);
        history().undo();
        history().undo();
        QVERIFY(service->rotate(90)); // a new step after undoing starts from the picture shown
        // Two of the five steps were undone and one was added, which leaves four to undo before
        // the loaded picture is back.
        history().undo();
        history().undo();
        history().undo();
        history().undo();
        QCOMPARE(project().source_image, image);
    }

    void crop_past_the_picture_keeps_only_the_picture() {
        const RecordPtr probe = make_probe({350, 250}, {390, 290});
        load(numbered_image(400, 300), {probe});
        // Reaches from (300, 200) past the edges of a 400 by 300 picture, so only the 100 by 100
        // overlap remains.
        QVERIFY(service->crop(QRectF(300, 200, 500, 500)));
        QCOMPARE(project().source_image.size(), QSize(100, 100));
        QCOMPARE(current(probe)->point("start_pos"), QPointF(50, 50));
        // With no overlap at all there is nothing to keep, and the crop reports failure.
        QVERIFY(!service->crop(QRectF(1000, 1000, 50, 50)));
    }

    void nothing_happens_without_a_background() {
        const RecordPtr shape = make_shape({100, 50}, {{"angle", 30.0}});
        // Set directly, because load would also bring in a picture.
        project().annotations = {shape};
        QVERIFY(!service->rotate(90));
        QVERIFY(!service->flip(QStringLiteral("horizontal")));
        QVERIFY(!service->crop(QRectF(0, 0, 10, 10)));
        // A refused transform must not leave an empty step that the user would have to undo.
        QVERIFY(!history().can_undo());
        QCOMPARE(project().annotations, RecordList{shape});
        QCOMPARE(shape->real("angle"), 30.0);
    }
};

RELEVIO_TEST_MAIN(TestProjectTransforms)
#include "test_project_transforms.moc"
