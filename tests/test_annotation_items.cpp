/*
 * Tests the graphics items that draw annotation records: their geometry, the handle found under a
 * point, the colours they derive and the pixels they paint. A test makes a record from JSON,
 * builds its item directly or through the factory, then questions the item or renders a scene and
 * reads the image. Records that link to others are looked up in a project that is new for each
 * test, so the linked ones must be in it before the item is built. After changing a record a test
 * calls the item's update() before looking again. Most expected numbers are worked out from sizes
 * and margins, so changing a margin or a handle distance makes comparisons here fail.
 */
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item.h"
#include "annotator/items/annotation_item_factory.h"
#include "core/records/annotation_models.h"
#include "annotator/items/group_item.h"
#include "annotator/items/highlight_item.h"
#include "annotator/items/legend_item.h"
#include "annotator/items/logo_item.h"
#include "annotator/items/shape_figures.h"
#include "annotator/items/shape_item.h"
#include "annotator/items/text_item.h"
#include "annotator/items/zone_item.h"
#include "annotator/items/zpso_item.h"
#include "base/embedded_assets.h"
#include "project/project_manager.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <cmath>
#include <typeinfo>

using namespace relevio;

namespace {

// Records keep a point as a two-number array, x first.
Json point(double x, double y) {
    return Json::array({x, y});
}

// Makes a sampling record from its id and the two ends of its line. The extra fields are merged
// last, so a key given there wins over the same key set here. Fields in neither place are left to
// the model, which is how the tests reach its defaults.
RecordPtr probe(const QString& id, QPointF start, QPointF end, Json extra = Json::object()) {
    Json values{{"id", id.toStdString()},
                {"start_pos", point(start.x(), start.y())},
                {"end_pos", point(end.x(), end.y())}};
    values.update(extra);
    return AnnotationModel::create(values);
}

// The same merge as for probes, but a shape has one position, its centre, and gets no id here. A
// test that needs the id reads it from the record.
RecordPtr shape(const QString& type, QPointF position, Json extra = Json::object()) {
    Json values{{"position", point(position.x(), position.y())}, {"shape_type", type.toStdString()}};
    values.update(extra);
    return ShapeModel::create(values);
}

// A picture in the form the logo records store it: a PNG file in base64 text.
QString png_b64(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Turns the result of a hit test into text, so that a failing comparison prints the handle's name.
// No handle becomes "none", which lets the case tables below list misses and hits in the same way.
QString handle_name(FoundHandle handle) {
    return handle ? QString::fromLatin1(handle->data(), qsizetype(handle->size())) : QStringLiteral("none");
}

// Renders the scene rectangle at `scale` pixels per scene unit onto white.
QImage render(QGraphicsScene& scene, const QRectF& rect, double scale = 1) {
    // The image is white before the scene is drawn, so a white pixel later means that nothing was
    // painted there, or something white. The painter is ended before the image is returned, as an
    // image should not be handed on while it is being painted.
    QImage image((rect.size() * scale).toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene.render(&painter, QRectF(QPointF(0, 0), rect.size() * scale), rect);
    painter.end();
    return image;
}

// The two pixel tests leave a wide gap between them: a grey of 60 to 235 is neither dark nor
// white. A pixel blended at an antialiased edge therefore fails both, and the tests below sample
// points well inside or outside a figure, or on a line.
bool is_dark(QRgb pixel) {
    return qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}
bool is_white(QRgb pixel) {
    return qRed(pixel) > 235 && qGreen(pixel) > 235 && qBlue(pixel) > 235;
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data is not a test itself: it
// supplies the rows for the slot of the same name, which then runs once for each row.
class TestAnnotationItems : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test and each data row. The tests append records to the project and some
    // find them again by index, so one left over from an earlier row would shift those indexes and
    // could change a linked colour.
    void init() { project_ = std::make_unique<ProjectManager>(nullptr); }
    // Runs after the test function has returned, when its local scenes and items are already gone,
    // so no item outlives the project it was given.
    void cleanup() { project_.reset(); }

    // Every record kind and every shape, selected and not, in one picture to look at.
    void render_every_kind() {
        QGraphicsScene scene;
        scene.setSceneRect(0, 0, 1440, 760);
        QList<QGraphicsItem*> selected;
        // Puts the record in the project before its item is built, because linked probes are
        // looked up there. The scene takes over the released item. Selection is only noted here
        // and applied once the scene is full.
        const auto add = [&](const RecordPtr& record, bool select = false) {
            project_->annotations.push_back(record);
            QGraphicsItem* item = create_annotation_item(record, project_.get()).release();
            QVERIFY(item);
            scene.addItem(item);
            if (select) {
                selected << item;
            }
        };

        // The order of the first four records matters: they become annotations 0 to 3, and the
        // colour checks at the end read numbers 2 and 3. A record added ahead of them would move
        // both.
        const RecordPtr positive = probe("p1", {60, 70}, {140, 130}, {{"result", "Positif"}});
        add(positive);
        const RecordPtr negative = probe("p2", {220, 70}, {300, 70},
                                         {{"number", "2"},
                                          {"result", "Négatif"},
                                          {"line_style", "Tirets"},
                                          {"arrowhead_style", "Ouvert"}});
        add(negative, true);
        add(probe("sv", {400, 70}, {400, 150},
                  {{"probe_type", "sv"},
                   {"number", "SV: 1, 2"},
                   {"arrowhead_style", "Point"},
                   {"linked_probe_ids", Json::array({"p1", "p2"})}}),
            true);
        add(probe("sd", {520, 70}, {600, 110},
                  {{"probe_type", "sd"},
                   {"number", "SD: 2"},
                   {"linked_probe_ids", Json::array({"p2"})},
                   {"line_style", "Pointillés"},
                   {"show_number", false}}));
        add(ZPSOModel::create({{"position", point(700, 70)},
                               {"start_pos", point(700, 70)},
                               {"end_pos", point(780, 140)},
                               {"text", "ZPSO: 1, 2"},
                               {"linked_probe_ids", Json::array({"p1", "p2"})}}));
        add(ZPSOModel::create({{"position", point(880, 70)},
                               {"start_pos", point(880, 70)},
                               {"end_pos", point(960, 70)},
                               {"text", "ZPSO: 2"},
                               {"linked_probe_ids", Json::array({"p2"})},
                               {"has_box_background", false}}),
            true);
        add(LegendModel::create({{"position", point(1040, 30)},
                                 {"entries", Json::array({Json::array({"Amiante", "#FF0000"}),
                                                          Json::array({"Sans amiante", "#22c55e"})})}}));
        add(LegendModel::create({{"position", point(1240, 30)}, {"scale", 0.8}, {"entries", Json::array()}}),
            true);

        add(TextModel::create({{"id", "t1"}, {"position", point(90, 220)}, {"text", "Texte simple"}}));
        add(TextModel::create({{"id", "t2"},
                               {"position", point(330, 220)},
                               {"text", "Cadre et fond\nsur deux lignes"},
                               {"font_size", 18},
                               {"is_bold", true},
                               {"has_background", true},
                               {"background_color", "#FFF3B0"},
                               {"has_border", true},
                               {"border_color", "#0000FF"},
                               {"color_hex", "#aa0000"}}),
            true);
        add(TextModel::create({{"id", "t3"},
                               {"position", point(560, 230)},
                               {"text", "Tourné de 20° et mis à la ligne à 120"},
                               {"font_size", 14},
                               {"is_italic", true},
                               {"angle", 20.0},
                               {"text_wrap_width", 120}}),
            true);
        add(LogoModel::create(
            {{"id", "l1"}, {"position", point(760, 230)}, {"width", 90}, {"image_b64", LOGO_AMIANTE_B64}}));
        add(LogoModel::create({{"id", "l2"},
                               {"position", point(920, 230)},
                               {"width", 90},
                               {"angle", 15.0},
                               {"image_b64", LOGO_AMIANTE_B64}}),
            true);
        // The picture text is not an image. The factory must still return an item, and painting it
        // while selected must not fail.
        add(LogoModel::create({{"id", "l3"}, {"position", point(1060, 230)}, {"image_b64", "pas une image"}}),
            true);

        // One column for each shape type, 80 apart: the filled figure stands at y 360 and the
        // outlined one, selected, at 470. The fourth outlined one (i = 3) is also turned by 30°,
        // so its handles are drawn rotated.
        for (std::size_t i = 0; i < SHAPE_TYPES.size(); ++i) {
            const QString type = QString::fromUtf8(SHAPE_TYPES[i].data(), qsizetype(SHAPE_TYPES[i].size()));
            const double x = 50 + 80.0 * double(i);
            add(shape(type, {x, 360}, {{"color_hex", i % 2 ? "#1e40af" : "#000000"}}));
            add(shape(type, {x, 470}, {{"is_filled", false}, {"angle", i == 3 ? 30.0 : 0.0}}), true);
        }

        add(ZoneModel::create({{"points", {point(40, 560), point(260, 560), point(260, 700), point(40, 700)}},
                               {"name", "Cuisine"}}));
        add(ZoneModel::create(
                {{"points", {point(300, 560), point(480, 580), point(420, 710)}}, {"name", "Séjour"}}),
            true);
        // Built directly rather than with add(), because the second constructor argument is needed
        // here. The record therefore stays out of the project and only the scene knows it.
        scene.addItem(
            new ZoneItem(ZoneModel::create({{"points", {point(510, 560), point(600, 560), point(600, 700)}},
                                            {"name", "Aperçu"}}),
                         true));
        add(HighlightModel::create(
            {{"id", "h1"},
             {"points", {point(640, 570), point(720, 560), point(740, 700), point(650, 690)}}}));
        add(HighlightModel::create(
                {{"id", "h2"},
                 {"shape_mode", "rectangle"},
                 {"color_hex", "#00AA00"},
                 {"points", {point(760, 570), point(840, 570), point(840, 690), point(760, 690)}}}),
            true);
        add(HighlightModel::create({{"id", "h3"},
                                    {"shape_mode", "ellipse"},
                                    {"color_hex", "#0000FF"},
                                    {"alpha", 120},
                                    {"points", {point(860, 570), point(960, 690)}}}));
        scene.addItem(
            new HighlightItem(HighlightModel::create({{"id", "preview"},
                                                      {"shape_mode", "ellipse"},
                                                      {"points", {point(980, 570), point(1060, 690)}}}),
                              true));

        // Children are handed over as JSON, so the group makes its own records from them. The
        // probe, text and shape built here are temporary and are not the ones drawn.
        const RecordPtr group = GroupModel::create(
            {{"child_models",
              {probe("g1", {1120, 590}, {1190, 640}, {{"number", "7"}})->to_json(),
               TextModel::create({{"id", "g2"}, {"position", point(1200, 690)}, {"text", "Dans le groupe"}})
                   ->to_json(),
               shape("étoile", {1340, 600}, {{"color_hex", "#d97706"}})->to_json()}}});
        add(group, true);

        for (QGraphicsItem* item : selected) {
            item->setSelected(true);
        }
        const QImage image = render(scene, scene.sceneRect());
        // The picture is rendered on each run, so painting is exercised even when the variable is
        // unset and nothing is saved. When it is set, its value is the file to write, and the
        // close-ups add their own ending to that name.
        const QString out = qEnvironmentVariable("RELEVIO_ITEMS_PNG");
        if (!out.isEmpty()) {
            QVERIFY(image.save(out));
            // Close-ups of the leader boxes and of the shapes.
            QVERIFY(render(scene, QRectF(20, 30, 600, 140), 3).save(out + QStringLiteral(".probes.png")));
            QVERIFY(render(scene, QRectF(0, 320, 700, 190), 2).save(out + QStringLiteral(".shapes.png")));
        }
        // The positive link turns the SV red and the lone negative one turns the SD green.
        QCOMPARE(project_->annotations[2]->text("color_hex"), QStringLiteral("#FF0000"));
        QCOMPARE(project_->annotations[3]->text("color_hex"), QStringLiteral("#22c55e"));
    }

    // The leader box is at least 25 by 25, centred on the item's origin, which puts its corner at
    // -12.5. A longer label widens it to the text's advance plus 10, while the height stays 25. A
    // label 80 wide would thus give a box of 90 by 25.
    void probe_box_font_and_width() {
        const AnnotationItem plain(probe("p", {0, 0}, {100, 0}), nullptr);
        QCOMPARE(plain.leader_box().font().pointSize(), 11);
        QVERIFY(plain.leader_box().font().bold());
        QCOMPARE(plain.leader_box().box(), QRectF(-12.5, -12.5, 25, 25));

        const AnnotationItem labelled(probe("p", {0, 0}, {100, 0}, {{"number", "SV: 1, 2, 3"}}), nullptr);
        const double advance = QFontMetricsF(labelled.leader_box().font()).horizontalAdvance("SV: 1, 2, 3");
        // Makes sure the label is wider than the smallest box allows. Otherwise a font with narrow
        // digits would leave the box at 25 and the next comparison would not test the growth.
        QVERIFY(advance + 10 > 25);
        QCOMPARE(labelled.leader_box().box().width(), advance + 10);
        QCOMPARE(labelled.leader_box().box().height(), 25.0);
    }

    void probe_exit_point_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<bool>("show_number");
        QTest::addColumn<QString>("expected"); // "right", "bottom" or "origin"
        QTest::newRow("straight right, wide box") << "SV: 1, 2, 3" << QPointF(100, 0) << true << "right";
        QTest::newRow("straight below") << "1" << QPointF(0, 100) << true << "bottom";
        QTest::newRow("diagonal, square box") << "1" << QPointF(100, 100) << true << "bottom";
        QTest::newRow("diagonal, wide box leaves through the bottom")
            << "SV: 1, 2, 3" << QPointF(100, 100) << true << "bottom";
        QTest::newRow("shallow, wide box leaves through the side")
            << "SV: 1, 2, 3" << QPointF(100, 10) << true << "right";
        QTest::newRow("box hidden") << "1" << QPointF(100, 0) << false << "origin";
        QTest::newRow("end on the centre") << "1" << QPointF(0, 0) << true << "origin";
    }
    // The line leaves the box where the ray from its centre to the end point crosses the outline.
    // The expected point is the unit direction stretched until one coordinate reaches half the
    // box. For an end at (100, 100) and a 25 square, the direction is about (0.707, 0.707),
    // stretched by 12.5 / 0.707, which gives (12.5, 12.5).
    void probe_exit_point() {
        QFETCH(QString, number);
        QFETCH(QPointF, end);
        QFETCH(bool, show_number);
        QFETCH(QString, expected);
        const AnnotationItem item(probe("p", {300, 200}, QPointF(300, 200) + end,
                                        {{"number", number.toStdString()}, {"show_number", show_number}}),
                                  nullptr);
        const LeaderBox& box = item.leader_box();
        const QRectF rect = box.box_rect();
        const double length = std::hypot(end.x(), end.y());
        // Stays at the origin for the two "origin" rows: a hidden box has no outline to leave, and
        // an end on the centre has length 0, which must not be divided by.
        QPointF exit(0, 0);
        if (expected == "right") {
            // Leaving through the side: x reaches half the width and y keeps its share. With an
            // end at (100, 10) and a box 90 wide, the point is (45, 4.5), still above the bottom
            // edge at 12.5.
            exit = end / length * (rect.width() / 2) / (end.x() / length);
        } else if (expected == "bottom") {
            // Leaving through the bottom: y reaches half the height. On the diagonal of a wide box
            // this comes first, since at y = 12.5 the x is also 12.5, short of the side. On a
            // square box both edges are reached together, so either formula gives the same corner.
            exit = end / length * (rect.height() / 2) / (end.y() / length);
        }
        QCOMPARE(box.exit_point(), exit);
        QCOMPARE(box.line_end(), end);
        // The exit point lies on the box outline (or is the origin).
        if (expected != "origin") {
            QVERIFY(qFuzzyCompare(std::abs(exit.x()), rect.width() / 2) ||
                    qFuzzyCompare(std::abs(exit.y()), rect.height() / 2));
        }
    }

    // The line is drawn when the end lies outside the box. Half the smallest box is 12.5, so an
    // end 10 away has no line and one 12.6 away has. With the box hidden there is nothing to cover
    // the line, and 10 is enough.
    void probe_line_threshold() {
        const AnnotationItem shown(probe("p", {0, 0}, {10, 0}), nullptr);
        QVERIFY(!shown.leader_box().draws_line());
        const AnnotationItem hidden(probe("p", {0, 0}, {10, 0}, {{"show_number", false}}), nullptr);
        QVERIFY(hidden.leader_box().draws_line());
        const AnnotationItem beyond(probe("p", {0, 0}, {12.6, 0}), nullptr);
        QVERIFY(beyond.leader_box().draws_line());
    }

    // Both barbs start at the end point, run back along the line and open by 0.35 rad to each
    // side. With a length of 25 / 2.5 = 10 and a line to the right, they end at about (90.6, -3.4)
    // and (90.6, 3.4).
    void probe_arrow_barbs() {
        const AnnotationItem item(probe("p", {0, 0}, {100, 0}), nullptr);
        const auto [p1, p2] = item.leader_box().arrow_barbs();
        const double a = 25 / 2.5;
        QCOMPARE(p1, QPointF(100 - a * std::cos(0.35), -a * std::sin(0.35)));
        QCOMPARE(p2, QPointF(100 - a * std::cos(0.35), a * std::sin(0.35)));
    }

    void probe_handles_and_bounds() {
        AnnotationItem item(probe("p", {200, 100}, {300, 100}), nullptr);
        QCOMPARE(item.pos(), QPointF(200, 100));
        // The bounds keep 13 around the box and the line's end: the box starts at -12.5, so the
        // left edge is -25.5, and the end at 100 puts the right edge at 113. That makes 138.5 wide
        // and 2 × 25.5 = 51 high.
        QCOMPARE(item.boundingRect(), QRectF(-25.5, -25.5, 138.5, 51));
        const QRectF box = item.leader_box().box();
        // The start circle sits 5 inside the box's top-right corner, not on the centre: (12.5 - 5,
        // -12.5 + 5) = (7.5, -7.5), which is (207.5, 92.5) in the scene.
        const QPointF start = QPointF(200, 100) + QPointF(box.right() - 5, box.top() + 5);
        // The body is grabbed at the middle of the visible line, between the exit point and the
        // end: (12.5 + 100) / 2 = 56.25, so (256.25, 100) in the scene. The point (230, 100) below
        // is on the line but 26.25 from there, and finds nothing.
        const QPointF body = QPointF(200, 100) + (item.leader_box().exit_point() + QPointF(100, 0)) / 2;
        const struct {
            QPointF scene;
            const char* handle;
        } cases[] = {
            {start, "start_handle"},
            {start + QPointF(3, 4), "start_handle"}, // exactly the radius away: inclusive
            {QPointF(300, 100), "end_handle"},
            {QPointF(305, 100), "end_handle"},
            {QPointF(305.1, 100), "none"},
            {body, "body"},
            {QPointF(200, 100), "none"}, // inside the box, away from its corner circle
            {QPointF(230, 100), "none"}, // on the line, away from its middle
            {QPointF(0, 0), "none"},
        };
        for (const auto& c : cases) {
            QCOMPARE(handle_name(item.get_handle_at(c.scene)), QString::fromLatin1(c.handle));
        }

        // Without the box there is no start circle.
        AnnotationItem hidden(probe("p", {200, 100}, {300, 100}, {{"show_number", false}}), nullptr);
        QCOMPARE(handle_name(hidden.get_handle_at(start)), QStringLiteral("none"));
        // With the box hidden the line starts at the centre, so its middle moves from 56.25 to 50
        // along the line.
        QCOMPARE(handle_name(hidden.get_handle_at(QPointF(250, 100))), QStringLiteral("body"));
    }

    // The shape, which Qt uses for hit tests, takes in the whole square box up to its corners and
    // a band around the line. The band reaches 4 to each side, so a click at 3.5 finds the item
    // and one at 4.5 misses it.
    void probe_shape_covers_box_and_line() {
        const AnnotationItem item(probe("p", {0, 0}, {100, 0}), nullptr);
        const QPainterPath shape = item.shape();
        QVERIFY(shape.contains(QPointF(0, 0)));
        QVERIFY(shape.contains(QPointF(-11, -11)));
        QVERIFY(shape.contains(QPointF(60, 3.5))); // within (3 + 5) / 2 of the line
        QVERIFY(!shape.contains(QPointF(60, 4.5)));
    }

    // A pasted paragraph in a number is drawn cut, the record keeps it whole.
    void an_over_long_label_is_drawn_cut() {
        const QString paragraph(10000, QLatin1Char('7'));
        const RecordPtr record = probe("long", {0, 0}, {50, 0}, {{"number", paragraph.toStdString()}});
        AnnotationItem item(record, project_.get());
        const RecordPtr fifty = probe("fifty", {0, 0}, {50, 0}, {{"number", std::string(50, '7')}});
        AnnotationItem reference(fifty, project_.get());
        // The long label may be one ellipsis wider than a label of 50 digits, for which 25 is
        // allowed. Drawn whole, 10 000 digits would be about 200 times as wide as the reference.
        QVERIFY(item.boundingRect().width() < reference.boundingRect().width() + 25); // "…" for the rest
        QCOMPARE(record->text("number"), paragraph);
        const RecordPtr box =
            ZPSOModel::create({{"position", point(10, 10)}, {"text", paragraph.toStdString()}});
        ZPSOItem zpso(box, project_.get());
        // A loose upper limit of 5000 units: half a unit for each of the 10 000 digits, which the
        // uncut text would go far beyond.
        QVERIFY(zpso.boundingRect().width() < 200 * 25);
    }

    void probe_color_rule_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<QString>("expected");
        // p_pos is "Positif", p_neg "Négatif", p_none "Non analysé"; "gone" does not exist.
        QTest::newRow("negative then positive") << "sv" << QStringList{"p_neg", "p_pos"} << "#FF0000";
        QTest::newRow("positive then negative") << "sd" << QStringList{"p_pos", "p_neg"} << "#FF0000";
        // A sample still waiting for its result outranks a negative one.
        QTest::newRow("negative and unanalysed") << "sv" << QStringList{"p_neg", "p_none"} << "#000000";
        QTest::newRow("negative only") << "sd" << QStringList{"p_neg", "gone"} << "#22c55e";
        QTest::newRow("only deleted probes") << "sv" << QStringList{"gone"} << "#000000";
        QTest::newRow("unanalysed") << "sd" << QStringList{"p_none"} << "#000000";
        QTest::newRow("positive inside a group counts") << "sv" << QStringList{"p_grouped"} << "#FF0000";
        QTest::newRow("sv without links keeps its colour") << "sv" << QStringList{} << "#123456";
        QTest::newRow("sampling point keeps its colour")
            << "prelevement" << QStringList{"p_pos"} << "#123456";
    }
    // The rule looks up the linked records' results and writes the colour into the record itself.
    // A positive result gives red. Otherwise an unanalysed sample gives black, and green needs a
    // negative result with neither of those. A link whose record is gone is skipped, and if
    // nothing is found the colour is black. "sv" or "sd" without links, and sampling points, keep
    // the colour they had.
    void probe_color_rule() {
        QFETCH(QString, type);
        QFETCH(QStringList, links);
        QFETCH(QString, expected);
        // These become annotations 0 (p_pos), 1 (p_neg) and 2 (p_none), and the second half of the
        // test changes numbers 0 and 2 by index. They must also be there before the item is made,
        // since the colour is checked right after its construction.
        project_->annotations.push_back(probe("p_pos", {0, 0}, {1, 1}, {{"result", "Positif"}}));
        project_->annotations.push_back(probe("p_neg", {0, 0}, {1, 1}, {{"result", "Négatif"}}));
        project_->annotations.push_back(probe("p_none", {0, 0}, {1, 1}));
        project_->annotations.push_back(GroupModel::create(
            {{"child_models",
              Json::array({probe("p_grouped", {0, 0}, {1, 1}, {{"result", "Positif"}})->to_json()})}}));
        Json ids = Json::array();
        for (const QString& id : links) {
            ids.push_back(id.toStdString());
        }
        const RecordPtr record =
            probe("x", {0, 0}, {50, 0},
                  {{"probe_type", type.toStdString()}, {"color_hex", "#123456"}, {"linked_probe_ids", ids}});
        AnnotationItem item(record, project_.get());
        QCOMPARE(record->text("color_hex"), expected);

        // The rule runs again on every refresh: results entered later recolour the probe.
        if (type != "prelevement" && !links.isEmpty()) {
            // Swaps two results: p_none turns positive and p_pos becomes unanalysed. The row
            // linking p_neg and p_pos thus goes from red to black, and the one linking p_neg and
            // p_none from black to red.
            project_->annotations[2]->set_text("result", "Positif");
            project_->annotations[0]->set_text("result", "Non analysé");
            item.update();
            const bool positive = links.contains("p_none") || links.contains("p_grouped");
            // The order of these choices mirrors the rule after the swap. p_pos is asked for
            // before p_neg because it is now unanalysed, which outranks a negative. The last case
            // is the row whose only link does not exist, which stays black.
            QCOMPARE(record->text("color_hex"), positive                  ? QStringLiteral("#FF0000")
                                                : links.contains("p_pos") ? QStringLiteral("#000000")
                                                : links.contains("p_neg") ? QStringLiteral("#22c55e")
                                                                          : QStringLiteral("#000000"));
        }
    }

    void zpso_color_rule_data() {
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one positive among three")
            << QStringList{"Négatif", "Positif", "Non analysé"} << "#FF0000";
        QTest::newRow("negatives and unanalysed")
            << QStringList{"Négatif", "Non analysé", "Négatif"} << "#000000";
        QTest::newRow("negatives only") << QStringList{"Négatif", "Négatif"} << "#22c55e";
        QTest::newRow("no results") << QStringList{"Non analysé", "Non analysé", "Non analysé"} << "#000000";
        // Unlike an "sv" probe without links, which keeps its own colour, a ZPSO without links is
        // set to black.
        QTest::newRow("no links at all") << QStringList{} << "#000000";
    }
    // Makes one probe for each result, named p0, p1 and so on, and links them all. The record
    // starts as #123456, which no row expects, so a colour that was not rewritten fails the row.
    void zpso_color_rule() {
        QFETCH(QStringList, results);
        QFETCH(QString, expected);
        Json ids = Json::array();
        for (int i = 0; i < results.size(); ++i) {
            const QString id = QStringLiteral("p%1").arg(i);
            project_->annotations.push_back(
                probe(id, {0, 0}, {1, 1}, {{"result", results[i].toStdString()}}));
            ids.push_back(id.toStdString());
        }
        const RecordPtr record = ZPSOModel::create(
            {{"position", point(10, 10)}, {"color_hex", "#123456"}, {"linked_probe_ids", ids}});
        ZPSOItem item(record, project_.get());
        QCOMPARE(record->text("color_hex"), expected);
    }

    // The box stands at start_pos when there is one, and at position otherwise, and the item
    // writes the place it chose back into the record so that both fields agree.
    void zpso_position_rule() {
        // Legacy record: only a position; the line keeps the default end (50, 0).
        const RecordPtr legacy = ZPSOModel::create({{"position", point(100, 40)}});
        ZPSOItem legacy_item(legacy, project_.get());
        QCOMPARE(legacy_item.pos(), QPointF(100, 40));
        QCOMPARE(legacy->point("start_pos"), QPointF(100, 40));
        QCOMPARE(legacy_item.mapToScene(legacy_item.leader_box().line_end()), QPointF(50, 0));

        // An end at (0, 0) is taken as not set and replaced by the start moved 50 to the right:
        // (100, 40) becomes (150, 40). The legacy record above is different: its end is (50, 0),
        // so it is kept as a scene point.
        const RecordPtr no_end = ZPSOModel::create({{"position", point(100, 40)}, {"end_pos", point(0, 0)}});
        ZPSOItem no_end_item(no_end, project_.get());
        QCOMPARE(no_end->point("end_pos"), QPointF(150, 40));
        QCOMPARE(no_end_item.mapToScene(no_end_item.leader_box().line_end()), QPointF(150, 40));

        // Both fields are given and disagree: start_pos wins, and position is overwritten with
        // (30, 40).
        const RecordPtr placed = ZPSOModel::create(
            {{"position", point(1, 2)}, {"start_pos", point(30, 40)}, {"end_pos", point(90, 40)}});
        ZPSOItem placed_item(placed, project_.get());
        QCOMPARE(placed_item.pos(), QPointF(30, 40));
        QCOMPARE(placed->point("position"), QPointF(30, 40));
        QCOMPARE(handle_name(placed_item.get_handle_at({90, 40})), QStringLiteral("end_handle"));
        QVERIFY(placed_item.flags() & QGraphicsItem::ItemIsMovable);

        // The line goes straight down for 12 units, less than the box's half height of 12.5, so
        // the end is still inside the box and no line is drawn.
        const RecordPtr short_line = ZPSOModel::create(
            {{"position", point(0, 0)}, {"start_pos", point(30, 40)}, {"end_pos", point(30, 52)}});
        ZPSOItem short_item(short_line, project_.get());
        QVERIFY(!short_item.leader_box().draws_line());
    }

    void selected_zpso_shows_only_its_circles() {
        QGraphicsScene scene;
        const RecordPtr record = ZPSOModel::create(
            {{"position", point(100, 100)}, {"start_pos", point(100, 100)}, {"end_pos", point(200, 100)}});
        auto* item = new ZPSOItem(record, project_.get());
        scene.addItem(item);
        item->setSelected(true);
        // The image is one pixel per scene unit from (0, 0), so pixel coordinates are scene
        // coordinates. The box's top edge is at 100 - 12.5 = 87.5 and the column is checked down
        // to y = 85, stopping short of the box.
        const QImage image = render(scene, QRectF(0, 0, 300, 200));
        // Where a rotation handle would be (30 above the box) nothing is drawn.
        for (int y = 40; y < 86; ++y) {
            QVERIFY2(is_white(image.pixel(100, y)), qPrintable(QStringLiteral("y = %1").arg(y)));
        }
        // The end circle is there.
        const QRgb ring = image.pixel(200, 95);
        // Pixel (200, 95) is 5 above the line's end, on the edge of the circle around it. Asking
        // for blue to lead red by more than 60, instead of an exact colour, allows for blending
        // with the white behind.
        QVERIFY(qBlue(ring) > qRed(ring) + 60);
    }

    void shape_bounds_and_handles() {
        ShapeItem circle(shape("cercle", {200, 100}), nullptr);
        // A shape without a size is 50 across. Its bounds keep 38 on each side for the handles, so
        // 25 + 38 = 63 from the centre each way.
        QCOMPARE(circle.sceneBoundingRect(), QRectF(200 - 63, 100 - 63, 126, 126));
        QCOMPARE(circle.shape_rect(), QRectF(-25, -25, 50, 50));

        ShapeItem ellipse(shape("ellipse", {0, 0}, {{"size", 100}}), nullptr);
        // An ellipse is as wide as its size and 0.6 times as high: size 100 gives 100 by 60.
        QCOMPARE(ellipse.shape_rect(), QRectF(-50, -30, 100, 60));
        // The corner handles lie on the rectangle's corners, and the point (54.7, 34.7) is still
        // found 4.7 off on both axes. The rotation handle is 30 above the top edge, at -30 - 30 =
        // -60. The point (0, -35) lies between that edge and the handle and belongs to neither.
        const struct {
            QPointF scene;
            const char* handle;
        } cases[] = {
            {{-50, -30}, "top_left_handle"},
            {{50, -30}, "top_right_handle"},
            {{-50, 30}, "bottom_left_handle"},
            {{54.7, 34.7}, "bottom_right_handle"},
            {{0, -60}, "rotation_handle"},
            {{0, 0}, "body"},
            {{0, -35}, "none"},
            {{-50, -50}, "none"},
        };
        for (const auto& c : cases) {
            QCOMPARE(handle_name(ellipse.get_handle_at(c.scene)), QString::fromLatin1(c.handle));
        }

        // Turned by 45°, the corner handles follow the rotated corners.
        ShapeItem turned(shape("carré", {100, 100}, {{"angle", 45.0}}), nullptr);
        // Turned by 45° about its centre, the corner at (-25, -25) ends up straight above it, 25 ×
        // √2 or about 35.4 away, at scene (100, 64.6).
        const QPointF top_left = turned.mapToScene(QPointF(-25, -25));
        QCOMPARE(top_left.x(), 100.0);
        QVERIFY(qFuzzyCompare(top_left.y(), 100 - 25 * std::sqrt(2.0)));
        QCOMPARE(handle_name(turned.get_handle_at(top_left)), QStringLiteral("top_left_handle"));
        // Where the corner was before the turn, now outside the square and away from its handles.
        QCOMPARE(handle_name(turned.get_handle_at({75, 75})), QStringLiteral("none"));
        // The rotation handle, 30 above the top edge in item coordinates, ends up up and to the right.
        QCOMPARE(handle_name(turned.get_handle_at(turned.mapToScene(QPointF(0, -55)))),
                 QStringLiteral("rotation_handle"));
        // The place 55 above the centre is where the handle would be without the turn. With it,
        // the handle stands at about (138.9, 61.1).
        QCOMPARE(handle_name(turned.get_handle_at({100, 45})), QStringLiteral("none"));
    }

    void star_and_arrow_geometry() {
        const QPainterPath star =
            shape_figures::figure_path("étoile", shape_figures::shape_rect("étoile", 50));
        // QCOMPARE compares doubles relative to their size, so against 0 only an exact zero
        // passes: the first x may not be a tiny rounding remainder.
        QCOMPARE(star.elementAt(0).x, 0.0);
        QCOMPARE(star.elementAt(0).y, -25.0); // first point straight up
        for (int i = 0; i < 10; ++i) {
            const QPointF vertex = star.elementAt(i);
            // Even points are the tips at radius 25 and odd ones the notches at 10, or 0.4 of it.
            // The radius is rounded to nine decimals to drop the noise of the sines and cosines.
            QCOMPARE(std::round(std::hypot(vertex.x(), vertex.y()) * 1e9) / 1e9, i % 2 == 0 ? 25.0 : 10.0);
        }

        // The barbs do not simply grow with the arrow: at size 40 they are 8 long, a fifth of it,
        // but at size 100 they are 12 and not 20.
        for (const auto& [size, barb] : {std::pair{100.0, 12.0}, std::pair{40.0, 8.0}}) {
            const QPainterPath arrow =
                shape_figures::figure_path("flèche", shape_figures::shape_rect("flèche", size));
            // Strokes: the shaft, then the two barbs, each from the right end.
            QCOMPARE(arrow.elementCount(), 6);
            // The six elements are three pairs of move and line. Elements 1, 2 and 4 are all the
            // right end: where the shaft stops and where each barb starts.
            const QPointF end(size / 2, 0);
            QCOMPARE(QPointF(arrow.elementAt(1)), end);
            QCOMPARE(QPointF(arrow.elementAt(2)), end);
            QCOMPARE(QPointF(arrow.elementAt(4)), end);
            const QPointF upper = arrow.elementAt(3);
            const QPointF lower = arrow.elementAt(5);
            // The y axis points down, so taking the sine away gives the upper barb. For size 100
            // it ends at about (50 - 10.5, -5.8) = (39.5, -5.8), with the lower one mirrored below
            // the shaft.
            QCOMPARE(upper, end - QPointF(std::cos(0.5), std::sin(0.5)) * barb);
            QCOMPARE(lower, end - QPointF(std::cos(0.5), -std::sin(0.5)) * barb);
        }
    }

    void shape_pixels() {
        QGraphicsScene scene;
        const auto add = [&](const RecordPtr& record) { scene.addItem(new ShapeItem(record)); };
        add(shape("cercle", {100, 100}));                                            // default disc
        add(shape("triangle", {300, 100}, {{"is_filled", false}, {"size", 100}}));   // outlined
        add(shape("danger", {500, 100}, {{"size", 100}, {"color_hex", "#FF0000"}})); // filled, white mark
        add(shape("danger", {700, 100}, {{"size", 100}, {"is_filled", false}}));     // mark in its colour
        add(shape("croix", {900, 100}, {{"size", 100}}));                            // never filled
        const QImage image = render(scene, QRectF(0, 0, 1000, 200));

        // The default disc has radius 25: points 22 from the centre are dark to the right and
        // above, and one 30 away is past the edge. Nothing is selected here, so no handles can
        // disturb the samples.
        QVERIFY(is_dark(image.pixel(100, 100)));
        QVERIFY(is_dark(image.pixel(122, 100)));
        QVERIFY(is_dark(image.pixel(100, 78)));
        QVERIFY(!is_dark(image.pixel(130, 100)));
        QVERIFY(is_white(image.pixel(100, 40)));

        // Outlined triangle: empty inside, dark on its base (y = 100 + 43.3).
        QVERIFY(is_white(image.pixel(300, 110)));
        // An equilateral triangle of side 100 is 86.6 high and reaches 43.3 below its centre. Row
        // 143 is on the base line, while the point 10 below the centre is well inside.
        QVERIFY(is_dark(image.pixel(300, 143)));

        // Filled danger: red triangle, white bar and dot.
        const QRgb red = image.pixel(470, 130);
        QVERIFY(qRed(red) > 200 && qGreen(red) < 60 && qBlue(red) < 60);
        QVERIFY(is_white(image.pixel(500, 100))); // bar: y from -10 to 25
        QVERIFY(is_white(image.pixel(500, 137))); // dot: y from 30 to 44
        // Outlined danger: white triangle inside, black mark.
        QVERIFY(is_white(image.pixel(670, 130)));
        QVERIFY(is_dark(image.pixel(700, 105)));
        QVERIFY(is_dark(image.pixel(700, 137)));

        // Cross: the strokes, not the area between them.
        QVERIFY(is_dark(image.pixel(900, 100)));
        // The point is 30 to the right of the centre, on the level of the crossing, where the two
        // diagonal strokes are already far apart.
        QVERIFY(is_white(image.pixel(930, 100)));
    }

    void selected_shape_draws_its_handles() {
        QGraphicsScene scene;
        auto* item = new ShapeItem(shape("cercle", {100, 100}, {{"is_filled", false}}));
        scene.addItem(item);
        QImage before = render(scene, QRectF(0, 0, 200, 200));
        // Before selection the spot is white as well, so the white check after it shows just that
        // the handle's inside is not coloured. The blue ring is what proves that the handle was
        // drawn.
        QVERIFY(is_white(before.pixel(100, 45)));
        item->setSelected(true);
        const QImage after = render(scene, QRectF(0, 0, 200, 200));
        // Rotation handle: its white centre 30 above the top, its blue ring 6 further up.
        QVERIFY(is_white(after.pixel(100, 45)));
        const QRgb ring = after.pixel(100, 39);
        QVERIFY(qBlue(ring) > qRed(ring) + 60);
        // The line from the centre to the handle.
        const QRgb line = after.pixel(100, 60);
        QVERIFY(qBlue(line) > qRed(line) + 60);
        // A resize square on the top-left corner: blue outline, white inside.
        const QRgb square_edge = after.pixel(75, 70);
        // The corner of the figure's rectangle is at (75, 75) and the resize square reaches 5
        // around it, so its top edge passes through y = 70.
        QVERIFY(qBlue(square_edge) > qRed(square_edge) + 60);
    }

    void logo_geometry() {
        const RecordPtr record = LogoModel::create({{"id", "l"},
                                                    {"position", point(300, 200)},
                                                    {"image_b64", png_b64(800, 400, Qt::red).toStdString()}});
        LogoItem item(record);
        // A logo without a width is drawn 100 wide, and the height follows the picture's
        // proportions: 800 by 400 gives 100 by 50.
        QCOMPARE(item.picture_size(), QSizeF(100, 50));
        // The record's position is the logo's centre, while the item's own origin is its top-left
        // corner: (300 - 50, 200 - 25) = (250, 175).
        QCOMPARE(item.pos(), QPointF(250, 175));
        // The bounds add 38 on each side for the handles: 100 + 76 by 50 + 76.
        QCOMPARE(item.boundingRect().size(), QSizeF(176, 126));
        QCOMPARE(handle_name(item.get_handle_at({250, 175})), QStringLiteral("top_left_handle"));
        QCOMPARE(handle_name(item.get_handle_at({350, 225})), QStringLiteral("bottom_right_handle"));
        QCOMPARE(handle_name(item.get_handle_at({300, 145})), QStringLiteral("rotation_handle"));
        QCOMPARE(handle_name(item.get_handle_at({300, 200})), QStringLiteral("body"));
        // The bottom edge is at 225, so this point is 5 below the picture and under the middle,
        // far from both lower corner handles.
        QCOMPARE(handle_name(item.get_handle_at({300, 230})), QStringLiteral("none"));

        // Turned about the picture's centre, not its corner.
        record->set_real("angle", 90);
        item.update();
        QCOMPARE(item.mapToScene(item.picture_rect().center()), QPointF(300, 200));
        // The handle is 25 + 30 = 55 above the centre. A quarter turn clockwise carries it to the
        // right, to (300 + 55, 200).
        QCOMPARE(handle_name(item.get_handle_at({355, 200})), QStringLiteral("rotation_handle"));

        // Neither text gives a picture. Such a logo offers no handle, not even its body at its own
        // position, so the hit test cannot grab it.
        for (const char* broken : {"pas une image", "aGVsbG8="}) {
            LogoItem empty(
                LogoModel::create({{"id", "e"}, {"position", point(10, 10)}, {"image_b64", broken}}));
            QVERIFY(!empty.has_picture());
            QCOMPARE(handle_name(empty.get_handle_at({10, 10})), QStringLiteral("none"));
        }
    }

    void logo_records_cost_no_more_than_their_picture() {
        // One pixel, drawn 20 000 wide: the painter scales it, nothing of that size is allocated.
        const RecordPtr wide = LogoModel::create({{"id", "w"},
                                                  {"position", point(0, 0)},
                                                  {"width", 20000},
                                                  {"image_b64", png_b64(1, 1, Qt::red).toStdString()}});
        LogoItem item(wide);
        // The size follows from the record's width and the picture's 1:1 proportions. It is a
        // drawing size: the stored picture remains a single pixel.
        QCOMPARE(item.picture_size(), QSizeF(20000, 20000));
        QCOMPARE(item.source().size(), QSize(1, 1));
        QCOMPARE(item.boundingRect().width(), 20000.0 + 2 * LogoItem::HANDLE_MARGIN);
        // Drawn where it stands, in its colour.
        QImage drawn(100, 100, QImage::Format_ARGB32);
        drawn.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixel is read.
            QPainter painter(&drawn);
            // A local point p lands on pixel (p + 10000) × 0.005. Pixel 50 therefore covers local
            // 0 to 200, just inside the picture's top-left corner, and pixels below 50 are outside
            // it.
            painter.scale(0.005, 0.005);
            painter.translate(10000, 10000);
            // The item is painted without a style option or a widget, so its paint() must manage
            // with null for both.
            item.paint(&painter, nullptr, nullptr);
        }
        QCOMPARE(QColor(drawn.pixel(50, 50)), QColor(Qt::red));

        // A picture claiming 16 000² in a few kilobytes is not decoded: the logo draws nothing.
        const QByteArray huge = relevio::tests::blank_png(16000, 16000, 8, 0);
        // Shifts bind tighter than the comparison, so the limit is 4 MiB. Unpacked, the rows would
        // take 16 000 × 16 001 bytes, about 256 MB.
        QVERIFY(huge.size() < 4 << 20);
        LogoItem refused(LogoModel::create(
            {{"id", "h"}, {"position", point(0, 0)}, {"image_b64", huge.toBase64().toStdString()}}));
        QVERIFY(!refused.has_picture());
        QVERIFY(refused.source().isNull());
    }

    void legend_layout() {
        LegendItem empty(LegendModel::create({{"position", point(40, 50)}, {"entries", Json::array()}}));
        // Unlike shapes, texts and logos, a legend is placed by its top-left corner, so nothing is
        // taken off the position.
        QCOMPARE(empty.pos(), QPointF(40, 50));
        QCOMPARE(empty.boundingRect(), QRectF(0, 0, 100, 20));
        QVERIFY(!empty.offers_handles());

        LegendItem half(
            LegendModel::create({{"position", point(0, 0)}, {"scale", 0.5}, {"entries", Json::array()}}));
        QCOMPARE(half.title_font().pointSize(), 7);
        QVERIFY(half.title_font().bold());
        QCOMPARE(half.entry_font().pointSize(), 6);

        const RecordPtr record = LegendModel::create(
            {{"position", point(0, 0)},
             {"entries",
              Json::array({Json::array({"Amiante", "#FF0000"}),
                           Json::array({"Une entrée nettement plus longue que le titre", "#00FF00"})})}});
        LegendItem item(record);
        const QFontMetricsF title(item.title_font());
        const QFontMetricsF entry(item.entry_font());
        const double width = entry.horizontalAdvance("Une entrée nettement plus longue que le titre");
        // Makes sure the entry is the wider text, so that the width compared below has to come
        // from the entry and not from the title.
        QVERIFY(width > title.horizontalAdvance("LÉGENDE"));
        // The title, a gap of 5, then one line for each entry. With a title 20 high and entries of
        // 18, that is 20 + 5 + 36 = 61. The bounds add 5 on each side, making 71.
        const double height = title.height() + 5 + 2 * entry.height();
        QCOMPARE(item.boundingRect(), QRectF(-5, -5, width + 10, height + 10));
    }

    void text_placement() {
        const RecordPtr record =
            TextModel::create({{"id", "t"}, {"position", point(200, 100)}, {"text", "Bonjour"}});
        TextItem item(record);
        const auto centre_in_scene = [&] { return item.mapToScene(item.text_rect().center()); };
        // The record's position is the centre of the text. It must hold through each change below,
        // so a larger font grows the text to all sides and a turn does not shift it.
        QCOMPARE(centre_in_scene(), QPointF(200, 100));
        const QSizeF small = item.text_rect().size();

        record->set_integer("font_size", 64);
        item.update();
        QVERIFY(item.text_rect().width() > small.width());
        QCOMPARE(centre_in_scene(), QPointF(200, 100));

        record->set_real("angle", 90);
        item.update();
        QCOMPARE(centre_in_scene(), QPointF(200, 100));
        // Rotation handle 30 above the text rectangle's top, turned to its right.
        const double half_height = item.text_rect().height() / 2;
        // After the quarter turn, "above the text" points to the right in the scene, so the handle
        // is half the text's height plus 30 from the centre. The same distance to the left finds
        // nothing.
        QCOMPARE(handle_name(item.get_handle_at({200 + half_height + 30, 100})),
                 QStringLiteral("rotation_handle"));
        QCOMPARE(handle_name(item.get_handle_at({200, 100})), QStringLiteral("body"));
        QCOMPARE(handle_name(item.get_handle_at({200 - half_height - 30, 100})), QStringLiteral("none"));

        // In item coordinates, which the rotation does not change. The extra 38 at the top hold
        // the rotation handle: its centre is 30 up, leaving 8 for its circle. The other sides need
        // 5.
        QCOMPARE(item.boundingRect(), item.text_rect().adjusted(-5, -38, 5, 5));
    }

    void text_wrapping() {
        const RecordPtr record = TextModel::create(
            {{"id", "t"},
             {"position", point(0, 0)},
             {"font_size", 20},
             {"text", "Une phrase assez longue pour passer plusieurs fois à la ligne\nsuite"}});
        TextItem unwrapped(record);
        QCOMPARE(unwrapped.laid_out_document()->documentLayout()->documentSize().height() > 0, true);
        const int lines_unwrapped = unwrapped.laid_out_document()->lineCount();
        // With no wrap width, only the line break in the text starts a new line, however long the
        // first one is.
        QCOMPARE(lines_unwrapped, 2);

        record->set_integer("text_wrap_width", 200);
        TextItem wrapped(record);
        QCOMPARE(wrapped.text_rect().width(), 200.0);
        // The first item was not refreshed after the record changed, so its rectangle is still
        // that of two lines. The wrapped one must be more than twice as high, which needs more
        // than four lines at the same font.
        QVERIFY(wrapped.text_rect().height() > 2 * unwrapped.text_rect().height());
    }

    // A text item lays its document out on its first paint or event only: until then its geometry
    // comes from a measurement, and that must be the geometry the laid-out document has, or hit
    // tests, selection and the first picture would differ from what follows.
    void text_geometry_is_the_same_before_and_after_the_layout_data() {
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("plain") << QVariantMap{{"text", "Bonjour"}};
        QTest::newRow("two lines, big bold italic") << QVariantMap{
            {"text", "Plinthe bois\nLigne 2"}, {"font_size", 40}, {"is_bold", true}, {"is_italic", true}};
        QTest::newRow("wrapped") << QVariantMap{
            {"text", "Une phrase assez longue pour passer plusieurs fois à la ligne"},
            {"text_wrap_width", 120}};
        QTest::newRow("empty") << QVariantMap{{"text", ""}};
    }
    void text_geometry_is_the_same_before_and_after_the_layout() {
        QFETCH(QVariantMap, fields);
        // The angle of 30° makes the scene bounds depend on the size and on the centre the text
        // turns about, so a small difference in measuring would show in them too.
        Json json = {{"id", "t"}, {"position", point(300, 200)}, {"angle", 30.0}};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            const QVariant& value = it.value();
            const std::string key = it.key().toStdString();
            // The JSON value has to keep its type: true must go in as a boolean and 40 as a
            // number, not as text.
            if (value.typeId() == QMetaType::Bool) {
                json[key] = value.toBool();
            } else if (value.typeId() == QMetaType::Int) {
                json[key] = value.toInt();
            } else {
                json[key] = value.toString().toStdString();
            }
        }
        QGraphicsScene lazy_scene;
        // Both items come from the same JSON but have separate records. This one is not laid out
        // before the first render, so each check until then sees the measured geometry. Asking it
        // for its document earlier would defeat the test.
        auto* lazy = new TextItem(TextModel::create(json));
        lazy_scene.addItem(lazy);
        QGraphicsScene eager_scene;
        auto* eager = new TextItem(TextModel::create(json));
        // Lays the document out at once, then refreshes the item so that its geometry is taken
        // from the layout. This is the reference for the other one.
        eager->laid_out_document();
        eager->update();
        eager_scene.addItem(eager);

        const QRectF measured = lazy->text_rect();
        QCOMPARE(measured, eager->text_rect());
        QCOMPARE(lazy->sceneBoundingRect(), eager->sceneBoundingRect());
        // Hit test and rubber-band selection before anything was painted.
        const QPointF centre = lazy->mapToScene(measured.center());
        QCOMPARE(lazy_scene.items(centre), QList<QGraphicsItem*>{lazy});
        QPainterPath area;
        area.addRect(lazy->sceneBoundingRect().adjusted(-2, -2, 2, 2));
        // This mode selects an item when its whole shape is inside the area. The area is the scene
        // bounds grown by 2, so a shape reaching further than the bounds would leave the item
        // unselected.
        lazy_scene.setSelectionArea(area, Qt::ReplaceSelection, Qt::ContainsItemShape);
        QVERIFY(lazy->isSelected());
        // Deselected again, as its handles would otherwise make its picture differ from the other
        // scene's.
        lazy->setSelected(false);

        // The first picture is the laid-out one, shadow included, and nothing moves after it.
        const QRectF view(0, 0, 600, 400);
        // This render is the first paint of the lazy item, and so the moment its document is laid
        // out. The images must match pixel for pixel.
        QCOMPARE(render(lazy_scene, view), render(eager_scene, view));
        QCOMPARE(lazy->text_rect(), measured);
        QCOMPARE(lazy->laid_out_document()->toPlainText(),
                 QString::fromStdString(json["text"].get<std::string>()));
    }

    void text_editing_writes_on_focus_loss() {
        QGraphicsScene scene;
        const RecordPtr record =
            TextModel::create({{"id", "t"}, {"position", point(100, 100)}, {"text", "Avant"}});
        auto* item = new TextItem(record);
        scene.addItem(item);
        int commits = 0;
        // The hook receives the edited text and writes it itself (the application makes a command).
        TextItem::set_text_committed_hook([&](TextItem& committed, const QString& text) {
            // The hook is shared by all text items, so it is told which one was edited. It has to
            // store the text and refresh the item itself: with a hook set, the item leaves the
            // record to it.
            QCOMPARE(&committed, item);
            ++commits;
            committed.model()->set_text("text", text);
            committed.update();
        });

        // The event is made by hand because no view shows the scene. It carries the position in
        // item and in scene coordinates, both at the middle of the text.
        QGraphicsSceneMouseEvent double_click(QEvent::GraphicsSceneMouseDoubleClick);
        double_click.setButton(Qt::LeftButton);
        double_click.setPos(item->text_rect().center());
        double_click.setScenePos(item->mapToScene(item->text_rect().center()));
        scene.sendEvent(item, &double_click);
        QVERIFY(item->is_editing());

        // Stands in for typing: the item's document changes while the record keeps the old text
        // until the focus leaves.
        item->setPlainText(QStringLiteral("Après la saisie"));
        QCOMPARE(record->text("text"), QStringLiteral("Avant")); // not yet in the record

        QFocusEvent focus_out(QEvent::FocusOut, Qt::MouseFocusReason);
        scene.sendEvent(item, &focus_out);
        QVERIFY(!item->is_editing());
        QCOMPARE(record->text("text"), QStringLiteral("Après la saisie"));
        QCOMPARE(commits, 1);
        // The new text is longer, and the refresh has centred it on the record's position again.
        QCOMPARE(item->mapToScene(item->text_rect().center()), QPointF(100, 100));

        // Leaving without a change writes nothing and reports nothing.
        scene.sendEvent(item, &double_click);
        scene.sendEvent(item, &focus_out);
        QCOMPARE(commits, 1);
        // The hook outlives the test because it is static, yet it refers to this function's local
        // variables. It is removed before they go, which also prepares the case below.
        TextItem::set_text_committed_hook({});

        // Without a hook the item writes the record itself.
        scene.sendEvent(item, &double_click);
        item->setPlainText(QStringLiteral("Sans crochet"));
        scene.sendEvent(item, &focus_out);
        QCOMPARE(record->text("text"), QStringLiteral("Sans crochet"));
    }

    void text_frame_and_fill_pixels() {
        QGraphicsScene scene;
        // The text is all spaces: it gives the frame a width, but no letter can cover the pixel in
        // the middle where the fill is read.
        auto* item = new TextItem(TextModel::create({{"id", "t"},
                                                     {"position", point(100, 50)},
                                                     {"text", "       "},
                                                     {"has_background", true},
                                                     {"background_color", "#00FF00"},
                                                     {"has_border", true},
                                                     {"border_color", "#0000FF"}}));
        scene.addItem(item);
        const QImage image = render(scene, QRectF(0, 0, 200, 100));
        const QRgb fill = image.pixel(100, 50);
        QVERIFY(qGreen(fill) > 200 && qRed(fill) < 60 && qBlue(fill) < 60);
        const QPointF left = item->mapToScene(item->text_rect().topLeft());
        // The left edge of the text rectangle is where the border's line runs. It can fall between
        // two pixels and mix with the fill or the background, so the limits are looser than for
        // the fill.
        const QRgb border = image.pixel(int(left.x()), 50);
        QVERIFY(qBlue(border) > 150 && qRed(border) < 80);
    }

    void zone_and_highlight_geometry() {
        ZoneItem zone(ZoneModel::create({{"points", {point(10, 20), point(110, 20), point(60, 120)}}}));
        // The outline with its margin, and the default name, wider than this small zone.
        QVERIFY(zone.boundingRect().contains(QRectF(5, 15, 110, 110)));
        QVERIFY(zone.shape().contains(QPointF(60, 50)));
        // Inside the bounding rectangle but outside the triangle, which at y = 100 only spans x
        // from 50 to 70. A zone is hit by its outline.
        QVERIFY(!zone.shape().contains(QPointF(15, 100)));
        QVERIFY(!zone.offers_handles());
        // The points are scene coordinates, so the item itself stays at the origin.
        QCOMPARE(zone.pos(), QPointF(0, 0));

        HighlightItem ellipse(HighlightModel::create(
            {{"id", "h"}, {"shape_mode", "ellipse"}, {"points", {point(200, 150), point(100, 50)}}}));
        // The two corners are given in reverse, bottom right first, and must be put in order: a
        // rectangle with a negative size would contain nothing.
        QCOMPARE(ellipse.boundingRect(), QRectF(100, 50, 100, 100));
        HighlightItem invisible(HighlightModel::create(
            {{"id", "h"}, {"alpha", 0}, {"points", {point(0, 0), point(100, 0), point(0, 100)}}}));
        // An alpha of 0 is a real value and must not be taken for a missing one and replaced by a
        // default.
        QCOMPARE(invisible.fill_color().alpha(), 0);
        QCOMPARE(handle_name(invisible.get_handle_at({90, 90})),
                 QStringLiteral("body")); // in the bounding box
        // Unlike a zone's shape, a highlight's hit test goes by the bounding box. (90, 90) is
        // outside the triangle, where x + y is at most 100, but inside the box. This point is 1
        // past its edge.
        QCOMPARE(handle_name(invisible.get_handle_at({101, 50})), QStringLiteral("none"));
    }

    // A name grown for a large scan reaches past a narrow zone: the item covers it, so that it is
    // painted whole and repainted where it was.
    void a_wide_zone_name_is_inside_the_item() {
        ZoneItem corridor(
            ZoneModel::create({{"name", "Dégagement principal"},
                               {"name_size", 42},
                               {"points", {point(0, 0), point(40, 0), point(40, 400), point(0, 400)}}}));
        // The font the item uses for the name, rebuilt here to measure the text: same family, same
        // size, and bold.
        QFont font(QString::fromLatin1(ZoneItem::NAME_FONT_FAMILY));
        font.setPointSize(42);
        font.setBold(true);
        const double wide = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Dégagement principal"));
        // Makes sure the name is far wider than the corridor's 40, so that the outline alone could
        // not satisfy the next check.
        QVERIFY(wide > 200);
        QVERIFY2(corridor.boundingRect().width() >= wide,
                 qPrintable(QString::number(corridor.boundingRect().width())));
        // The name is centred on the zone, so the bounds grow equally to both sides and their
        // middle stays at x = 20.
        QCOMPARE(corridor.boundingRect().center().x(), 20.0);
        // Hidden, the name takes no room.
        ZoneItem unnamed(
            ZoneModel::create({{"name", "Dégagement principal"},
                               {"show_name", false},
                               {"name_size", 42},
                               {"points", {point(0, 0), point(40, 0), point(40, 400), point(0, 400)}}}));
        // Just the outline, 40 by 400, with its margin of 5 on each side.
        QCOMPARE(unnamed.boundingRect(), QRectF(-5, -5, 50, 410));
    }

    void highlight_pixels() {
        QGraphicsScene scene;
        scene.addItem(new HighlightItem(HighlightModel::create(
            {{"id", "r"},
             {"shape_mode", "rectangle"},
             {"color_hex", "#0000FF"},
             {"alpha", 255},
             {"points", {point(10, 10), point(90, 10), point(90, 90), point(10, 90)}}})));
        scene.addItem(
            new HighlightItem(HighlightModel::create({{"id", "e"},
                                                      {"shape_mode", "ellipse"},
                                                      {"color_hex", "#0000FF"},
                                                      {"alpha", 255},
                                                      {"points", {point(110, 10), point(190, 90)}}})));
        const QImage image = render(scene, QRectF(0, 0, 200, 100));
        // The highlights are fully opaque, so the exact colour can be compared: at a lower alpha
        // it would mix with the white behind. The pixel is 2 inside the rectangle's corner.
        QCOMPARE(image.pixel(12, 12), qRgb(0, 0, 255));
        QCOMPARE(image.pixel(150, 50), qRgb(0, 0, 255));
        // The ellipse has its centre at (150, 50) and a radius of 40. This pixel is 37 away on
        // both axes, about 52 from the centre, though still inside the enclosing square.
        QVERIFY(is_white(image.pixel(113, 13))); // outside the inscribed ellipse
    }

    void group_builds_and_refreshes_children() {
        const RecordPtr inner =
            GroupModel::create({{"child_models", Json::array({shape("carré", {0, 0})->to_json()})}});
        const RecordPtr group = GroupModel::create(
            {{"child_models",
              Json::array(
                  {probe("g1", {0, 0}, {50, 0})->to_json(),
                   TextModel::create({{"id", "g2"}, {"position", point(200, 0)}})->to_json(),
                   LogoModel::create({{"id", "g3"},
                                      {"position", point(400, 0)},
                                      {"image_b64", png_b64(20, 20, Qt::red).toStdString()}})
                       ->to_json(),
                   LegendModel::create({{"position", point(600, 0)}, {"entries", Json::array()}})->to_json(),
                   shape("cercle", {800, 300})->to_json(), inner->to_json()})}});
        GroupItem item(group, project_.get());
        // A reference to the item's own list, not a copy, so it changes with the group. The test
        // reads the list afresh after each later change.
        const auto& children = item.child_annotation_items();
        QCOMPARE(children.size(), std::size_t(6));
        QVERIFY(dynamic_cast<AnnotationItem*>(children[0]));
        QVERIFY(dynamic_cast<TextItem*>(children[1]));
        QVERIFY(dynamic_cast<LogoItem*>(children[2]));
        QVERIFY(dynamic_cast<LegendItem*>(children[3]));
        QVERIFY(dynamic_cast<ShapeItem*>(children[4]));
        auto* nested = dynamic_cast<GroupItem*>(children[5]);
        QVERIFY(nested);
        QCOMPARE(nested->child_annotation_items().size(), std::size_t(1));
        for (std::size_t i = 0; i < children.size(); ++i) {
            QCOMPARE(children[i]->parentItem(), &item);
            // Compares pointers, not contents: the items draw the records held by the group, so a
            // change made through group->children() reaches them.
            QVERIFY(as_annotation_item(children[i])->model() == group->children()[i]); // the very records
        }
        // The children keep scene coordinates in their records, so the group must stay at the
        // origin. Any offset of its own would be added to each child's place.
        QCOMPARE(item.pos(), QPointF(0, 0));
        // A child is placed as it would be alone.
        QCOMPARE(children[4]->scenePos(), QPointF(800, 300));

        // Empty space between the children is still the group's body.
        QCOMPARE(handle_name(item.get_handle_at({700, 200})), QStringLiteral("body"));
        QCOMPARE(handle_name(item.get_handle_at({-200, -200})), QStringLiteral("none"));

        // Changed in place: same items, refreshed.
        QGraphicsItem* const first = children[4];
        group->children()[4]->set_point("position", QPointF(820, 310));
        item.update();
        // The same item object after the refresh. Code that holds a pointer to a child item can
        // rely on it as long as the children are merely changed.
        QCOMPARE(item.child_annotation_items()[4], first);
        QCOMPARE(first->scenePos(), QPointF(820, 310));

        // The group record replaced by a copy: the items now draw the copy's children.
        const RecordPtr copy = group->deep_copy();
        // The copy has as many children of the same kinds, so the existing items are kept and
        // pointed at the copy's records. Both steps are needed here: the new record is set first,
        // then the refresh passes it on to the children.
        item.set_model(copy);
        item.update();
        QCOMPARE(item.child_annotation_items()[4], first);
        QVERIFY(as_annotation_item(first)->model() == copy->children()[4]);

        // A child removed: the items are rebuilt.
        copy->children().erase(copy->children().begin());
        item.update();
        // Five records no longer match six items. The rebuild replaces the child items, so
        // pointers taken before, such as first, are not used after it. The text has moved up to
        // index 0.
        QCOMPARE(item.child_annotation_items().size(), std::size_t(5));
        QVERIFY(dynamic_cast<TextItem*>(item.child_annotation_items()[0]));
    }

    void factory_table() {
        // One row for each record kind with the item class it must give. The type objects last for
        // the whole program, so the rows can hold references to them.
        const struct {
            RecordPtr record;
            const std::type_info& expected;
        } cases[] = {
            {probe("p", {0, 0}, {1, 1}), typeid(AnnotationItem)},
            {ZPSOModel::create({{"position", point(1, 1)}}), typeid(ZPSOItem)},
            {TextModel::create({{"id", "t"}, {"position", point(0, 0)}}), typeid(TextItem)},
            {LogoModel::create({{"id", "l"}, {"position", point(0, 0)}, {"image_b64", ""}}),
             typeid(LogoItem)},
            {HighlightModel::create({{"id", "h"}, {"points", {point(0, 0), point(1, 1)}}}),
             typeid(HighlightItem)},
            {ZoneModel::create({{"points", {point(0, 0), point(1, 1)}}}), typeid(ZoneItem)},
            {LegendModel::create({{"position", point(0, 0)}, {"entries", Json::array()}}),
             typeid(LegendItem)},
            {shape("cercle", {0, 0}), typeid(ShapeItem)},
            {GroupModel::create({{"child_models", Json::array()}}), typeid(GroupItem)},
        };
        for (const auto& c : cases) {
            const std::unique_ptr<QGraphicsItem> item = create_annotation_item(c.record, project_.get());
            QVERIFY(item);
            // Compares the item's exact run-time type, where a dynamic_cast would also accept a
            // class derived from the expected one.
            QVERIFY2(typeid(*item) == c.expected, typeid(*item).name());
            QCOMPARE(as_annotation_item(item.get())->model(), c.record);
        }
        // A ZPSO record has an item of its own but not as a child of a group: there the answer is
        // null, and callers have to allow for it.
        QVERIFY(!create_group_child_item(ZPSOModel::create({{"position", point(1, 1)}}), project_.get()));
        QVERIFY(create_group_child_item(shape("cercle", {0, 0}), project_.get()));
        // A null record gives a null item instead of a crash.
        QVERIFY(!create_annotation_item(nullptr, project_.get()));
    }

    void lookup_by_id_and_layer_visibility() {
        QGraphicsScene scene;
        scene.addRect(0, 0, 10, 10); // a background-like item without a record
        const RecordPtr on_hidden = shape("cercle", {0, 0}, {{"layer_id", "hidden"}});
        const RecordPtr on_missing = shape("cercle", {0, 0}, {{"layer_id", "gone"}});
        const RecordPtr on_default = shape("cercle", {0, 0});
        const RecordPtr grouped = shape("carré", {0, 0}, {{"layer_id", "hidden"}});
        const RecordPtr group = GroupModel::create({{"child_models", Json::array({grouped->to_json()})}});
        // The factory's items are handed over to the scene, which deletes them. The plain
        // rectangle added first must be passed over by the lookup and by the visibility update.
        for (const RecordPtr& record : {on_hidden, on_missing, on_default, group}) {
            scene.addItem(create_annotation_item(record, project_.get()).release());
        }
        // The group made its own record from the JSON, so this finds the copy by the id it kept,
        // and shows that the search goes down into groups.
        QGraphicsItem* child = find_item_by_model_id(scene, grouped->id());
        QVERIFY(child);
        QVERIFY(child->parentItem());
        QVERIFY(!find_item_by_model_id(scene, "nobody"));

        const Json layers = Json::parse(
            R"([{"id": "default", "name": "Calque 1", "visible": true}, {"id": "hidden", "name": "B", "visible": false}])");
        update_scene_visibility(scene, layers);
        QVERIFY(!find_item_by_model_id(scene, on_hidden->id())->isVisible());
        // A layer that is not in the list does not hide its records, so an annotation whose layer
        // was deleted stays visible.
        QVERIFY(find_item_by_model_id(scene, on_missing->id())->isVisible());
        QVERIFY(find_item_by_model_id(scene, on_default->id())->isVisible());
        QVERIFY(find_item_by_model_id(scene, group->id())->isVisible());
        QVERIFY(!child->isVisible()); // hidden by its own layer inside a visible group

        // This list has no "default" layer at all, and "hidden" is visible now. What the first
        // update hid must be shown again, the child inside the group included.
        update_scene_visibility(scene, Json::parse(R"([{"id": "hidden", "name": "B", "visible": true}])"));
        QVERIFY(find_item_by_model_id(scene, on_hidden->id())->isVisible());
        QVERIFY(child->isVisible());
    }

private:
    // Holds the records that links are looked up in. It is null between tests.
    std::unique_ptr<ProjectManager> project_;
};

// Defines main(): the user folders are redirected before the QApplication is made, and the
// application exists before any test measures a font. The generated file included next holds the
// meta-object code of the class above, needed here because a Q_OBJECT class is declared in a
// source file.
RELEVIO_TEST_MAIN(TestAnnotationItems)
#include "test_annotation_items.moc"
