// The exported picture: its size rules, its content, the export command's questions and
// messages, its history file and the headless --export command.

#include "support/annotation_builders.h"
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item_factory.h"
#include "base/scripted_user_dialogs.h"
#include "project/export_history.h"
#include "project/export_options_dialog.h"
#include "project/export_service.h"
#include "project/image_adjuster.h"
#include "project/image_exporter.h"

#include <QComboBox>
#include <QFile>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>

using namespace relevio;
using namespace relevio::tests;

namespace {

// The defaults mark a file that could not be read as a PNG: sizes of 0 match no expected picture,
// and the colour type starts at -1 because 0 is a valid PNG colour type (greyscale).
struct PngHeader {
    int width = 0;
    int height = 0;
    int bit_depth = 0;
    int colour_type = -1;
};

// Reads the stored bytes instead of loading a QImage, because a decoder may convert the pixels and
// so hide the depth and colour type that were really written. The 8-byte signature is followed by
// the length and name of the IHDR chunk (bytes 8 to 15), so the width is at 16, the height at 20,
// the bit depth at 24 and the colour type at 25. That makes 26 bytes the shortest usable file.
PngHeader png_header(const QString& path) {
    const QByteArray bytes = read_file(path);
    PngHeader header;
    if (bytes.size() < 26 || !bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        return header;
    }
    header.width = static_cast<int>(qFromBigEndian<quint32>(bytes.constData() + 16));
    header.height = static_cast<int>(qFromBigEndian<quint32>(bytes.constData() + 20));
    header.bit_depth = static_cast<uchar>(bytes[24]);
    header.colour_type = static_cast<uchar>(bytes[25]);
    return header;
}

// The smallest project the tests need: one default layer, one annotation and no plan objects. The
// image name must match the one given to write_archive. Tests that need a drawn plan or no
// background overwrite "plan_objects" or "image_filename" in the returned value.
Json project_with_probe(const RecordPtr& probe) {
    return Json{{"version", "5.3_no_materials"},
                {"image_filename", "background_image.png"},
                {"layers", Json::array({LayerService::default_layer()})},
                {"annotations", Json::array({probe->to_json()})},
                {"plan_objects", Json::array()}};
}

// qRgb sets alpha to 255, so only an opaque white pixel matches; a transparent one does not count
// as white.
bool is_white(const QImage& image, int x, int y) {
    return image.pixel(x, y) == qRgb(255, 255, 255);
}

// Exactly 100 pixels of white on every side of the drawn content.
bool has_white_border_around_content(const QImage& image) {
    const int w = image.width();
    const int h = image.height();
    bool left = false, right = false, top = false, bottom = false;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // For w = 800 the border columns are 0 to 99 and 700 to 799, which leaves 100 as the
            // first content column and 699, that is w - 101, as the last.
            const bool border = x < 100 || y < 100 || x >= w - 100 || y >= h - 100;
            const bool white = is_white(image, x, y);
            if (border && !white) {
                return false;
            }
            // A clean border alone would also accept a margin wider than 100 pixels. Content must
            // therefore touch the first row or column inside each of the four borders; an entirely
            // white picture returns false.
            if (!white) {
                left = left || x == 100;
                right = right || x == w - 101;
                top = top || y == 100;
                bottom = bottom || y == h - 101;
            }
        }
    }
    return left && right && top && bottom;
}

// Options "Normal" or "Haute", then OK.
std::function<int(QDialog&)> choose_quality(const QString& quality) {
    // The quality is captured by value because the closure runs later, when the dialog is shown,
    // after this function has returned.
    return [quality](QDialog& dialog) {
        auto* options = qobject_cast<ExportOptionsDialog*>(&dialog);
        // Another kind of dialog, or a quality that the dialog does not accept, ends as Rejected.
        // The export then counts as cancelled and the calling test fails on its return value.
        return options && options->set_quality(quality) ? QDialog::Accepted : QDialog::Rejected;
    };
}

// The picture as the plain algorithm makes it: the adjusted background and the whole scene drawn
// by one painter on this thread, band after band, trimmed and laid on white. The export must give
// the same pixels. (The bands are the export's own: Qt chooses the source rows of a scaled picture
// from where the clip starts, so other bands would move a few rows by one source pixel.)
QImage plain_rendering(const ExportScene& parts, int upscale) {
    // The margin here is 100 scene units, so it grows with the scale. The final margin of 100
    // pixels is cut from it further down.
    const QRectF content = ExportService::content_rect(parts).adjusted(-100, -100, 100, 100);
    const QSize size = ExportService::render_size(content, upscale);
    const double width = content.width() * upscale;
    const double height = content.height() * upscale;
    // The upscale is lowered by the strictest of the limits on the two sides and on the pixel
    // count, and never raised. For 3200 x 2200 units at 5, the wanted size is 16000 x 11000: the
    // width allows 0.5, the height 0.73 and the pixel count 0.67, so the scale is 5 * 0.5 = 2.5
    // and the picture 8000 x 5500.
    const double scale =
        upscale * std::min({1.0, 8000.0 / width, 8000.0 / height, std::sqrt(80000000.0 / (width * height))});
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from full transparency also makes the trimming
    // possible, since alpha 0 then means that nothing was drawn there.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    ImageAdjuster adjuster;
    const QImage adjusted =
        parts.source_image.isNull() ? QImage() : adjuster.apply(parts.source_image, parts.adjustments);
    for (const QRect& band : ExportService::render_bands(size)) {
        // Each call replaces the previous clip, so the drawing below is repeated in full for every
        // band but only touches the rows of that band.
        painter.setClipRect(band);
        if (parts.background && !adjusted.isNull()) {
            // Scene units become canvas pixels relative to the corner of the content. With the
            // background at scene (0, 0), a content corner at (-100, -100) and a scale of 2.5, the
            // background starts at pixel (250, 250).
            const QPointF origin = (parts.background->scenePos() - content.topLeft()) * scale;
            painter.drawImage(QRectF(origin, parts.background->boundingRect().size() * scale), adjusted);
        }
        // The scene is drawn after the background of the same band, so that the items lie over it.
        parts.scene->render(&painter, QRectF(QPointF(), size), content, Qt::KeepAspectRatio);
    }
    painter.end();

    QRect opaque;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // Any alpha above 0 counts as drawn, so the faint pixels of antialiased edges stay
            // inside the trimmed area.
            if (qAlpha(row[x]) != 0) {
                opaque |= QRect(x, y, 1, 1);
            }
        }
    }
    // The margin is now 100 pixels whatever the scale. In an 8000-pixel-wide canvas at scale 2.5,
    // a 3000-unit background covers columns 250 to 7749, and the result keeps 150 to 7849, which
    // is 7700 columns. The intersection stops the margin at the canvas edge, and a canvas with
    // nothing drawn is kept whole.
    const QRect area =
        opaque.isEmpty() ? canvas.rect() : opaque.adjusted(-100, -100, 100, 100) & canvas.rect();
    QImage result(area.size(), QImage::Format_RGB888);
    for (int y = 0; y < area.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(canvas.constScanLine(area.top() + y)) + area.left();
        // The row address is asked for each time because QImage pads its rows to a multiple of 4
        // bytes, so they do not follow each other directly when three times the width is not such
        // a multiple.
        uchar* out = result.scanLine(y);
        for (int x = 0; x < area.width(); ++x) {
            // The canvas is premultiplied: its colours already carry their alpha, so laying them
            // on white only adds the uncovered share. Black at alpha 128 gives 0 + 127 = 127. A
            // premultiplied channel is at most its alpha, so the sum cannot pass 255.
            const int blank = 255 - qAlpha(in[x]);
            out[3 * x] = static_cast<uchar>(qRed(in[x]) + blank);
            out[3 * x + 1] = static_cast<uchar>(qGreen(in[x]) + blank);
            out[3 * x + 2] = static_cast<uchar>(qBlue(in[x]) + blank);
        }
    }
    return result;
}

// A background with detail in every pixel, so that any sampling difference shows.
QImage detailed_background(QSize size, bool translucent) {
    QImage image(size, translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // The translucent variant has alpha from 96 to 255, so no pixel is fully transparent
            // and the trimming still finds the whole background.
            image.setPixel(x, y,
                           qRgba((x * 7 + y) & 0xff, (x * y) & 0xff, (y * 5) & 0xff,
                                 translucent ? 96 + (x + y) % 160 : 255));
        }
    }
    return image;
}
} // namespace

// Qt Test calls init and cleanup around each test function and each data row, so every run has its
// own window and scripted dialogs. The temporary folder is shared by all of them, and files
// written by an earlier row are still there in the next.
class TestImageExport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<MainWindow> window;
    // Not owned: the object belongs to the installed dialogs from init on, and the pointer is
    // valid until cleanup puts the previous ones back.
    ScriptedUserDialogs* dialogs = nullptr;
    std::unique_ptr<UserDialogs> previous;

    ProjectManager& project() { return *window->context->project_manager; }

    // Sets the picture directly on the project, without an archive. The scene must be rebuilt
    // afterwards for the background item to follow the new picture, and this comes before a test
    // adds its own items.
    void set_background(QSize size, QColor color = QColor(200, 220, 240)) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        project().source_image = image;
        window->rebuild_scene_from_models();
    }

    // Goes straight to the rendering, without the options dialog, the file question or the
    // history.
    QImage render(int upscale) {
        return project().export_service.create_final_image(project().export_scene(), upscale);
    }

private Q_SLOTS:
    void init() {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The plain pointer has to be taken before the move, which leaves the local unique_ptr
        // empty.
        dialogs = scripted.get();
        previous = install_user_dialogs(std::move(scripted));
    }
    void cleanup() {
        // The window goes first, while the scripted dialogs are still installed, so a question
        // asked during its destruction would not open a real box. The next line then destroys the
        // scripted dialogs, which is why the pointer to them is cleared last.
        window.reset();
        install_user_dialogs(std::move(previous));
        dialogs = nullptr;
    }

    void sizes_through_the_command_line_data() {
        QTest::addColumn<QSize>("background");
        QTest::addColumn<QString>("quality");
        QTest::addColumn<QSize>("expected");
        // Normal enlarges by 3 and Haute by 5, and the border adds 100 pixels per side: 1000 * 3 +
        // 200 = 3200 and 800 * 3 + 200 = 2600.
        QTest::newRow("1000x800 Normal") << QSize(1000, 800) << "Normal" << QSize(3200, 2600);
        QTest::newRow("1000x800 Haute") << QSize(1000, 800) << "Haute" << QSize(5200, 4200);
        // Rendered at 8000 x 5500 (k = 0.5): the background's 7500 x 5000 plus the white border.
        QTest::newRow("3000x2000 Haute") << QSize(3000, 2000) << "Haute" << QSize(7700, 5200);
        // Without a quality, the background's own pixels: the scan plus the white border.
        QTest::newRow("3000x2000 by default") << QSize(3000, 2000) << "" << QSize(3200, 2200);
        // Beyond the caps of the other qualities, still one pixel for one.
        QTest::newRow("9000x500 Native") << QSize(9000, 500) << "Native" << QSize(9200, 700);
    }
    void sizes_through_the_command_line() {
        QFETCH(QSize, background);
        QFETCH(QString, quality);
        QFETCH(QSize, expected);
        const QString archive = dir.filePath(QStringLiteral("sizes.rvproj"));
        write_archive(archive, project_with_probe(make_probe({100, 100}, {200, 200})), "background_image.png",
                      png_bytes(background.width(), background.height()));
        const QString out = dir.filePath(QStringLiteral("sizes"));
        // The output path has no extension, so the checks on "sizes.png" below also show that the
        // command adds it.
        QStringList arguments = {QStringLiteral("--export=") + out, archive};
        if (!quality.isEmpty()) {
            arguments.prepend(QStringLiteral("--quality=") + quality);
        }
        // All rows write to the same name. Without this removal, a run that wrote nothing could be
        // judged by the picture of the row before.
        QFile::remove(out + QStringLiteral(".png"));
        QProcess process;
        process.start(QStringLiteral(RELEVIO_BINARY), arguments);
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitCode(), 0);
        const PngHeader header = png_header(out + QStringLiteral(".png"));
        QCOMPARE(QSize(header.width, header.height), expected);
        QCOMPARE(header.bit_depth, 8);
        QCOMPARE(header.colour_type, 2); // RGB, no alpha channel
    }

    // The plan drawn on the plan tab lies under the annotations: the headless export shows it as
    // the annotator does, whichever tab the last session ended on.
    void command_line_export_shows_the_drawn_plan() {
        // Any failure, whether a timeout, a non-zero exit code or an unreadable file, comes back
        // as an empty array. The && chain also makes sure that the file is opened only after the
        // process has ended.
        const auto export_of = [this](const Json& plan, const QString& name) {
            Json project = project_with_probe(make_probe({40, 40}, {80, 70}));
            project["plan_objects"] = plan;
            const QString archive = dir.filePath(name + QStringLiteral(".rvproj"));
            write_archive(archive, project, "background_image.png", png_bytes(400, 300, Qt::white));
            const QString out = dir.filePath(name + QStringLiteral(".png"));
            QProcess process;
            process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--export=") + out,
                                                           QStringLiteral("--quality=Normal"), archive});
            QFile file(out);
            return process.waitForFinished(120000) && process.exitCode() == 0 && file.open(QIODevice::ReadOnly)
                       ? file.readAll()
                       : QByteArray();
        };
        // A black wall on a white background, well inside its 400 x 300 area, so it changes the
        // pixels without widening the picture.
        const Json wall = {{"type", "wall"}, {"id", "w"},        {"p1", {50.0, 200.0}},
                           {"p2", {350.0, 200.0}}, {"thickness", 10.0}, {"color_hex", "#000000"}};
        const QByteArray with_plan = export_of(Json::array({wall}), QStringLiteral("with_plan"));
        const QByteArray without_plan = export_of(Json::array(), QStringLiteral("without_plan"));
        // Both results must hold data before they are compared: if only one export failed, its
        // empty array would differ from the other and the last check would pass for the wrong
        // reason.
        QVERIFY(!with_plan.isEmpty());
        QVERIFY(!without_plan.isEmpty());
        QVERIFY(with_plan != without_plan);
    }

    void command_line_refusals() {
        const QString archive = dir.filePath(QStringLiteral("refusals.rvproj"));
        write_archive(archive, project_with_probe(make_probe({10, 10}, {20, 20})), "background_image.png",
                      png_bytes(40, 30));
        // One QProcess serves every command in turn. It can only be started again once the
        // previous run has ended, so each start is preceded by a successful waitForFinished.
        QProcess process;
        process.start(QStringLiteral(RELEVIO_BINARY),
                      {QStringLiteral("--export=") + dir.filePath(QStringLiteral("q.png")),
                       "--quality=Moyenne", archive});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("q.png"))));
        // A folder that does not exist: the write error reaches standard error.
        process.start(QStringLiteral(RELEVIO_BINARY),
                      {QStringLiteral("--export=") + dir.filePath(QStringLiteral("absent/q.png")), archive});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("Impossible d'enregistrer l'image.")));
        // "Native" asks for a background the project does not have.
        Json drawn = project_with_probe(make_probe({10, 10}, {20, 20}));
        // The archive is also written without a picture, so neither the project nor the file
        // offers a background.
        drawn["image_filename"] = "";
        const QString plan_only = dir.filePath(QStringLiteral("plan_only.rvproj"));
        write_archive(plan_only, drawn);
        process.start(QStringLiteral(RELEVIO_BINARY),
                      {QStringLiteral("--export=") + dir.filePath(QStringLiteral("n.png")),
                       "--quality=Native", plan_only});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromUtf8(process.readAllStandardError())
                    .contains(QStringLiteral("Qualité Native indisponible")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("n.png"))));
        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(60000));
        QVERIFY(process.readAllStandardOutput().contains("--quality=Native|Normal|Haute"));
    }

    void written_png_reads_back_to_the_same_pixels_data() {
        // At 3 bytes per pixel these widths give rows of 111, 15 and 633 bytes. None is a multiple
        // of 4, so each row of the QImage ends in padding that must not reach the file.
        QTest::addColumn<QSize>("size");
        // One row, fewer rows than cores, and parts of unequal height.
        QTest::newRow("single row") << QSize(37, 1);
        QTest::newRow("few rows") << QSize(5, 3);
        QTest::newRow("tall") << QSize(211, 517);
    }

    void written_png_reads_back_to_the_same_pixels() {
        QFETCH(QSize, size);
        QImage rgb(size, QImage::Format_RGB888);
        // A fixed start value gives the same picture on every run, so a failure can be reproduced.
        quint32 state = 12345;
        for (int y = 0; y < size.height(); ++y) {
            uchar* row = rgb.scanLine(y);
            for (int x = 0; x < size.width() * 3; ++x) {
                // The unsigned arithmetic wraps at 32 bits by definition. Only the top byte is
                // used, because the low bits of such a generator repeat after short periods.
                state = state * 1664525u + 1013904223u;
                // Smooth areas and noise, so that both the filter and the deflate matter.
                row[x] = static_cast<uchar>(y % 7 == 0 ? state >> 24 : (x + y) & 0xff);
            }
        }
        const QString path = dir.filePath(QStringLiteral("round_trip.png"));
        QVERIFY(ExportService::write_png(rgb, path).isEmpty());
        QImage read(path);
        QCOMPARE(read.size(), size);
        QVERIFY(!read.hasAlphaChannel());
        // QImage equality also depends on the format, and the reader chooses its own, so the
        // picture is converted back before the comparison.
        QCOMPARE(read.convertToFormat(QImage::Format_RGB888), rgb);
    }

    void large_plan_is_reduced_to_the_caps() {
        QCOMPARE(ExportService::render_size(QRectF(0, 0, 3200, 2200), 5), QSize(8000, 5500));
        // The pixel-count cap: 7000 x 7000 units at 3 would be 21000 x 21000.
        const QSize capped = ExportService::render_size(QRectF(0, 0, 2000, 2000), 5);
        // The wanted 10000 x 10000 is reduced by 8000 / 10000 = 0.8, which gives 64 million
        // pixels.
        QCOMPARE(capped, QSize(8000, 8000));
        const QSize wide = ExportService::render_size(QRectF(0, 0, 4000, 4000), 3);
        QVERIFY(static_cast<double>(wide.width()) * wide.height() <= 80000000.0);
        // 0.1 of a pixel must not round down to 0: a QImage without width or height is null and
        // cannot be painted on.
        QCOMPARE(ExportService::render_size(QRectF(0, 0, 0.1, 0.1), 1), QSize(1, 1));

        set_background(QSize(3000, 2000));
        show_in_scene(*window, make_probe({100, 100}, {200, 200}));
        const QImage image = render(EXPORT_UPSCALE_HIGH);
        // The size before trimming is reported separately from the picture. The content is 3200 x
        // 2200 units and is rendered at 2.5; trimming then keeps the 7500 x 5000 background plus
        // 200 pixels each way.
        QCOMPARE(project().export_service.last_render_size(), QSize(8000, 5500));
        QCOMPARE(image.size(), QSize(7700, 5200));
    }

    // The background is painted on worker threads and the items over it on this one: the picture
    // must be the one the plain algorithm gives, pixel for pixel, whatever the scale and alpha.
    void threaded_rendering_matches_the_plain_algorithm_data() {
        QTest::addColumn<QSize>("background");
        QTest::addColumn<bool>("translucent");
        QTest::addColumn<QPointF>("outside");
        QTest::addColumn<int>("upscale");
        // An item beyond the edges gives the content rectangle, and so the scale, odd values.
        QTest::newRow("opaque, odd scale") << QSize(523, 311) << false << QPointF(-37.3, 121.7) << 5;
        QTest::newRow("translucent, odd scale") << QSize(317, 205) << true << QPointF(290.6, -41.9) << 3;
        QTest::newRow("opaque, scale one") << QSize(301, 157) << false << QPointF(12, 40) << 1;
        // The background and its margins alone ask for (1733 + 200) * 5 = 9665 pixels in width,
        // over the limit of 8000, so the effective scale is a fraction below 5.
        QTest::newRow("reduced to the cap") << QSize(1733, 1201) << false << QPointF(-20.5, 33.25) << 5;
    }

    void threaded_rendering_matches_the_plain_algorithm() {
        QFETCH(QSize, background);
        QFETCH(bool, translucent);
        QFETCH(QPointF, outside);
        QFETCH(int, upscale);
        project().source_image = detailed_background(background, translucent);
        window->rebuild_scene_from_models();
        show_in_scene(*window, make_shape(outside));
        show_in_scene(*window, make_probe({40, 30}, {90.5, 70.25}));
        show_in_scene(*window, make_text({background.width() / 2.0, background.height() - 20.0}));
        // Both pictures are made from the same unchanged scene, so the items must all be in place
        // before this line.
        const QImage expected = plain_rendering(project().export_scene(), upscale);
        const QImage image = render(upscale);
        // The sizes are compared first because this check prints both values, while the pixel
        // comparison only says that the pictures differ.
        QCOMPARE(image.size(), expected.size());
        QVERIFY(image == expected);
    }

    void annotation_outside_the_background_widens_the_picture() {
        set_background(QSize(1000, 800));
        QGraphicsItem* outside = show_in_scene(*window, make_shape({-50, 300}));
        // Checks the precondition: if the shape did not reach past the left edge, the width test
        // below would prove nothing.
        QVERIFY(outside->sceneBoundingRect().left() < -10);
        const QImage image = render(EXPORT_UPSCALE_NORMAL);
        // The background alone gives 1000 * 3 + 200 = 3200. The 90 further pixels stand for 30
        // units of the shape left of the background.
        QVERIFY2(image.width() > 3200 + 90, qPrintable(QString::number(image.width())));
        QCOMPARE(image.height(), 2600);
        QVERIFY(has_white_border_around_content(image));
        // Column w - 101 is the last one of the content and row 101 the second, so the background
        // still forms the top right corner and the picture has grown on the left only.
        QCOMPARE(image.pixel(image.width() - 101, 101), qRgb(200, 220, 240));
    }

    void annotations_without_background_export_on_white() {
        QGraphicsItem* item = show_in_scene(*window, make_shape({300, 300}, {{"color_hex", "#0000FF"}}));
        const QImage image = render(EXPORT_UPSCALE_NORMAL);
        QVERIFY(!image.isNull());
        QVERIFY(!image.hasAlphaChannel());
        QVERIFY(is_white(image, 0, 0));
        QVERIFY(is_white(image, image.width() - 1, image.height() - 1));
        QVERIFY(!is_white(image, image.width() / 2, image.height() / 2));
        QVERIFY(has_white_border_around_content(image));
        // Trimmed to the drawn shape, not to the 100-unit margin around it.
        QVERIFY(image.width() < static_cast<int>(item->sceneBoundingRect().width() * 3) + 260);
    }

    // Selection marks, handles, previews and the welcome text never reach the picture, and the
    // user's selection is what it was.
    void selection_and_previews_stay_out_of_the_picture() {
        set_background(QSize(400, 300));
        const RecordList records = {
            make_probe({50, 50}, {120, 90}), make_text({200, 40}), make_shape({300, 200}),
            make_zone({{10, 150}, {150, 150}, {150, 280}, {10, 280}}), make_logo({250, 120})};
        std::vector<QGraphicsItem*> items;
        for (const RecordPtr& record : records) {
            items.push_back(show_in_scene(*window, record));
        }
        // The deep copy keeps this reference independent of whatever the later renderings do.
        const QImage plain = render(EXPORT_UPSCALE_NORMAL).copy();

        QGraphicsScene& scene = *window->context->scene;
        for (QGraphicsItem* item : items) {
            item->setSelected(true);
        }
        // A bare Qt item stands for a preview, since it is not made from an annotation record. It
        // lies inside the background, so if it were drawn it would show as magenta pixels and not
        // as a change of size. The scene owns it once it is added.
        auto* preview = new QGraphicsRectItem(20, 20, 300, 200);
        preview->setPen(QPen(Qt::magenta, 6));
        scene.addItem(preview);
        // Created after the items were selected, so it counts only the changes made by the
        // rendering. Clearing and restoring the selection during the export would show up here,
        // even though the final selection is the same.
        QSignalSpy selection_changes(&scene, &QGraphicsScene::selectionChanged);
        const QImage selected = render(EXPORT_UPSCALE_NORMAL).copy();
        QCOMPARE(selected, plain);
        QCOMPARE(selection_changes.count(), 0);
        QCOMPARE(scene.selectedItems().size(), static_cast<qsizetype>(items.size()));
        QCOMPARE(preview->opacity(), 1.0);

        // The picture does hold the annotations: without them it is only the background.
        for (QGraphicsItem* item : items) {
            // Qt deselects an item when it is hidden, so this has to follow the checks on the
            // selection.
            item->setVisible(false);
        }
        QVERIFY(render(EXPORT_UPSCALE_NORMAL) != plain);
    }

    void empty_project_is_refused_before_any_question() {
        QVERIFY(!project().export_as_image());
        // The scripted dialogs record message boxes as well as questions. A single entry means
        // that neither the options nor a file name were asked for.
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Rien à exporter"));
        QCOMPARE(dialogs->asked[0].text, QStringLiteral("La scène est vide."));
    }

    void export_command_questions_file_name_and_history() {
        // The checks below count entries and read them by position, so they need an empty history
        // to start from.
        project().export_history.clear_history();
        set_background(QSize(200, 100));
        show_in_scene(*window, make_probe({60, 40}, {90, 60}));

        // Cancelling the options asks nothing more.
        QVERIFY(!project().export_as_image());
        // No answer has been prepared yet, and the scripted options dialog then ends as cancelled.
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked[0].kind, QStringLiteral("dialog"));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Options d'export"));

        const QString plain = dir.filePath(QStringLiteral("plan"));
        const QString upper = dir.filePath(QStringLiteral("PLAN2.PNG"));
        // Answers are used in order: the first export takes Normal and "plan", the second Haute
        // and "PLAN2.PNG".
        dialogs->dialog_answers = {choose_quality(QStringLiteral("Normal")),
                                   choose_quality(QStringLiteral("Haute"))};
        dialogs->file_answers = {plain, upper};
        QVERIFY(project().export_as_image());
        QVERIFY(project().export_as_image());
        // A name without an extension receives ".png", while "PLAN2.PNG" is kept as typed, so the
        // extension is recognised in capitals too.
        QVERIFY(QFileInfo::exists(plain + QStringLiteral(".png")));
        QVERIFY(QFileInfo::exists(upper));
        QCOMPARE(png_header(plain + QStringLiteral(".png")).width, 200 * 3 + 200);
        QCOMPARE(png_header(upper).width, 200 * 5 + 200);
        // The list still holds the cancelled dialog from above, so the file question is searched
        // by kind and not by position.
        const auto save_question =
            std::find_if(dialogs->asked.begin(), dialogs->asked.end(),
                         [](const auto& q) { return q.kind == QLatin1String("save_file"); });
        QCOMPARE(save_question->title, QStringLiteral("Enregistrer l'image sous..."));

        const Json history = project().export_history.get_history();
        QCOMPARE(history.size(), std::size_t(2));
        // The newest entry comes first, so the second export, in Haute, is at index 0.
        QCOMPARE(QString::fromStdString(history[0]["path"].get<std::string>()), upper);
        QCOMPARE(history[0]["template"].get<std::string>(), std::string("PNG - Haute qualité"));
        QCOMPARE(history[1]["template"].get<std::string>(), std::string("PNG - Normal qualité"));
        QCOMPARE(history[1]["filename"].get<std::string>(), std::string("plan.png"));
        QCOMPARE(history[1]["file_size"].get<qint64>(), QFileInfo(plain + QStringLiteral(".png")).size());

        // A write failure: the critical box, and the history is left alone.
        dialogs->asked.clear();
        dialogs->dialog_answers = {choose_quality(QStringLiteral("Normal"))};
        dialogs->file_answers = {dir.filePath(QStringLiteral("absent/plan.png"))};
        QVERIFY(!project().export_as_image());
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur d'Export")});
        QVERIFY(dialogs->asked.back().text.startsWith(
            QStringLiteral("Impossible d'enregistrer l'image.\nErreur: ")));
        QCOMPARE(project().export_history.get_history().size(), std::size_t(2));
    }

    // Over a 600-dpi scan the export proposes its own pixels: every one kept as it is, and the
    // resolution written, so that the plan prints at the scan's size.
    void native_export_keeps_every_pixel_and_the_resolution() {
        QImage scan = detailed_background(QSize(1500, 1000), false);
        // 600 dots per inch divided by 0.0254 metre per inch is 23622.05; QImage stores whole dots
        // per metre.
        constexpr int kDotsPerMetre = 23622; // 600 dpi
        scan.setDotsPerMeterX(kDotsPerMetre);
        scan.setDotsPerMeterY(kDotsPerMetre);
        project().source_image = scan;
        window->rebuild_scene_from_models();
        show_in_scene(*window, make_probe({100, 100}, {200, 200}));
        QStringList offered;
        QString proposed;
        // This answer only reads the dialog and accepts it untouched, so the export runs with the
        // quality proposed by default. The captures by reference hold because the dialog runs
        // inside export_as_image, while these locals still exist.
        dialogs->dialog_answers = {[&](QDialog& dialog) {
                                       auto* options = qobject_cast<ExportOptionsDialog*>(&dialog);
                                       auto* combo =
                                           dialog.findChild<QComboBox*>(QStringLiteral("quality_combo"));
                                       for (int i = 0; combo && i < combo->count(); ++i) {
                                           offered << combo->itemText(i);
                                       }
                                       proposed = options ? options->quality() : QString();
                                       return QDialog::Accepted;
                                   },
                                   choose_quality(QStringLiteral("Normal"))};
        const QString native = dir.filePath(QStringLiteral("native.png"));
        const QString normal = dir.filePath(QStringLiteral("normal.png"));
        dialogs->file_answers = {native, normal};
        QVERIFY(project().export_as_image());
        QCOMPARE(proposed, QStringLiteral("Native"));
        // The scan plus its border is 1700 x 1200, and three times that is 5100 x 3600. Five times
        // would be 8500 x 6000, so it is reduced by 8000 / 8500 and the height becomes 5647.
        QCOMPARE(offered, (QStringList{QStringLiteral("Native — 1700 × 1200 px"),
                                       QStringLiteral("Normal — 5100 × 3600 px"),
                                       QStringLiteral("Haute — 8000 × 5647 px")}));
        const QImage written(native);
        QCOMPARE(written.size(), QSize(1700, 1200));
        QCOMPARE(written.dotsPerMeterX(), kDotsPerMetre);
        QCOMPARE(written.dotsPerMeterY(), kDotsPerMetre);
        // Below the probe, row after row, the scan's own pixels.
        for (int y = 300; y < 1000; y += 7) {
            for (int x = 0; x < 1500; ++x) {
                // The white border shifts the scan by 100 pixels in both directions. Native has a
                // scale of 1, so no pixel is blended with its neighbours.
                QCOMPARE(written.pixel(100 + x, 100 + y), scan.pixel(x, y));
            }
        }
        // Enlarged three times, the picture says so: the same print size.
        QVERIFY(project().export_as_image());
        // Three times as many pixels over the same length need 3 * 23622 = 70866 dots per metre.
        QCOMPARE(QImage(normal).dotsPerMeterX(), 3 * kDotsPerMetre);
    }

    // A drawn plan has no pixels of its own to keep: "Native" is not offered, and a picture that
    // declares no resolution gets none written.
    void without_a_background_native_is_not_offered() {
        show_in_scene(*window, make_probe({100, 100}, {200, 200}));
        QStringList offered;
        QString proposed;
        dialogs->dialog_answers = {[&](QDialog& dialog) {
            auto* options = qobject_cast<ExportOptionsDialog*>(&dialog);
            auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("quality_combo"));
            for (int i = 0; combo && i < combo->count(); ++i) {
                // Reads the data behind each entry, not its label, because the label also contains
                // the pixel size.
                offered << combo->itemData(i).toString();
            }
            proposed = options ? options->quality() : QString();
            // The proposed quality is read before this call, which could change it. The dialog is
            // accepted only if "Native" is refused; otherwise the export is cancelled and the test
            // fails at its return value.
            return options && !options->set_quality(QStringLiteral("Native")) ? QDialog::Accepted
                                                                              : QDialog::Rejected;
        }};
        const QString path = dir.filePath(QStringLiteral("drawn.png"));
        dialogs->file_answers = {path};
        QVERIFY(project().export_as_image());
        QCOMPARE(offered, (QStringList{QStringLiteral("Normal"), QStringLiteral("Haute")}));
        QCOMPARE(proposed, QStringLiteral("Haute"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // pHYs is the name of the PNG chunk that stores the pixel density, so its absence from the
        // raw bytes shows that no resolution was written.
        QVERIFY(!file.readAll().contains("pHYs"));
    }

    void history_keeps_ten_newest_and_forgets_deleted_files() {
        QTemporaryDir folder;
        {
            // The inner scope ends the life of this object before the file is read, so the checks
            // that follow depend on what reached the disk.
            ExportHistory history(folder.path());
            // A path without a file behind it is not recorded.
            history.add_export(folder.filePath(QStringLiteral("absent.png")));
            QVERIFY(history.get_history().empty());
            // Eleven entries for ten places: é0 is pushed out, é10 ends up first and é1 last.
            for (int i = 0; i < 11; ++i) {
                const QString path = folder.filePath(QStringLiteral("é%1.png").arg(i));
                write_file(path, QByteArray(i + 1, 'x'));
                history.add_export(path, QStringLiteral("PNG"), QStringLiteral("PNG - Haute qualité"));
            }
        }
        const QByteArray text = read_file(folder.filePath(QStringLiteral("export_history.json")));
        QVERIFY(text.contains("\"path\": \""));
        QVERIFY(text.contains("é10.png")); // written as is, not escaped
        const Json stored = Json::parse(text.constBegin(), text.constEnd());
        QCOMPARE(stored.size(), std::size_t(10));
        std::vector<std::string> keys;
        for (const auto& [key, value] : stored[0].items()) {
            keys.push_back(key);
        }
        // The comparison covers the order of the keys too. It is the order of insertion, not the
        // alphabet, which would put "file_size" first.
        QCOMPARE(keys, (std::vector<std::string>{"path", "format", "template", "timestamp", "file_size",
                                                 "filename"}));
        QCOMPARE(stored[0]["filename"].get<std::string>(), std::string("é10.png"));
        QCOMPARE(stored[9]["filename"].get<std::string>(), std::string("é1.png"));

        ExportHistory reread(folder.path());
        // The file is deleted after the history has been loaded, so the count of 9 shows that
        // get_history looks at the files when it is called.
        QVERIFY(QFile::remove(folder.filePath(QStringLiteral("é5.png"))));
        QCOMPARE(reread.get_history().size(), std::size_t(9));
        QCOMPARE(ExportHistory(folder.path()).get_history().size(), std::size_t(9));
        QVERIFY(reread.get_entry_by_path(folder.filePath(QStringLiteral("é7.png"))).has_value());
        reread.remove_entry(folder.filePath(QStringLiteral("é7.png")));
        QVERIFY(!reread.get_entry_by_path(folder.filePath(QStringLiteral("é7.png"))).has_value());
        reread.clear_history();
        // A new object reads the folder again, which shows that the clearing was saved and not
        // only done in memory.
        QVERIFY(ExportHistory(folder.path()).get_history().empty());
    }
};

// The include that follows is needed because a class with Q_OBJECT is defined in a .cpp file:
// without its generated meta-object code the program would not link.
RELEVIO_TEST_MAIN(TestImageExport)
#include "test_image_export.moc"
