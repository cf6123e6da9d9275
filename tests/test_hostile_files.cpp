/*
 * Feeds the project reader oversized, forged or damaged input and checks that it refuses with a
 * reason or carries on without the bad part. The JSON tests compare two readers, one that builds a
 * whole tree and one that turns records into objects while parsing. The picture tests lower Qt's
 * global allocation limit for one read and put it back before checking. Others leave behind
 * sessions of an ended process, or build archives and open them through a real main window with
 * scripted dialogs. Each test works in its own temporary folder.
 */
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "core/picture_reading.h"
#include "core/records/record_schema.h"
#include "plan/plan_drawer_tab.h"
#include "project/image_adjuster.h"
#include "project/partial_files.h"
#include "project/project_file.h"
#include "project/project_manager.h"
#include "project/session_temp_folder.h"
#include "project/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTabBar>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

namespace {

// Turns a refusal into text: the message of the exception, or an empty string when the reading
// succeeds. Only std::runtime_error and its subclasses count as a refusal; another exception would
// escape and fail the test.
QString refusal_of(const std::function<void()>& reading) {
    try {
        reading();
    } catch (const std::runtime_error& failure) {
        return QString::fromUtf8(failure.what());
    }
    return QString();
}

// Builds a long list without writing it out: head "[", element "[]", count 3 and tail "]" give
// "[[],[],[]]". The comma goes before each element but the first, since JSON allows none at the
// end.
QByteArray repeated(const QByteArray& head, const QByteArray& element, int count, const QByteArray& tail) {
    QByteArray text = head;
    for (int i = 0; i < count; ++i) {
        text += (i ? "," : "") + element;
    }
    return text + tail;
}

// Writes the picture into memory, so that a test can alter the bytes or read them back without a
// file between.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A real JPEG whose frame header then claims another size: what a forged file looks like.
QByteArray jpeg_claiming(int width, int height) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QByteArray bytes = encoded(image, "JPEG");
    // Finds the baseline frame header. After the two marker bytes come two bytes of length and one
    // of precision, so the height starts at offset 5 and the width at 7. The height comes first in
    // the format.
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    // Two bytes each, high byte first: 16000 is 0x3E80 and is written as 3E 80. A size has to fit
    // in 16 bits. The compressed data stays that of 64 by 48 pixels.
    bytes[frame + 5] = static_cast<char>(height >> 8);
    bytes[frame + 6] = static_cast<char>(height & 0xFF);
    bytes[frame + 7] = static_cast<char>(width >> 8);
    bytes[frame + 8] = static_cast<char>(width & 0xFF);
    return bytes;
}

// A lock file that names a process which has ended, as a killed instance leaves it.
void write_dead_lock(const QString& lock_path) {
    QProcess ended;
    ended.start(QStringLiteral("true"));
    QVERIFY(ended.waitForStarted());
    // Asked for while the process object still knows it, since QProcess gives 0 once the process
    // has ended. Waiting for the end then makes sure that the number names no running process when
    // the lock is examined.
    const qint64 pid = ended.processId();
    QVERIFY(ended.waitForFinished());
    // One line each for the process number, the program and the machine. The name has to be this
    // machine's, because a process number says nothing about another computer.
    write_file(lock_path,
               QStringLiteral("%1\nrelevio\n%2\n").arg(pid).arg(QSysInfo::machineHostName()).toUtf8());
}

} // namespace

// A slot whose name ends in _data supplies the rows for the slot of the same name, which Qt Test
// then runs once for each row.
class TestHostileFiles : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString path(const QString& name) const { return dir->filePath(name); }

private Q_SLOTS:
    // Replacing the pointer deletes the folder of the previous test with all that it wrote.
    void init() { dir = std::make_unique<QTemporaryDir>(); }

    void json_costs_are_bounded_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("limit"); // which limit is lowered: 0 none, 1 values, 2 text, 3 tree
        QTest::addColumn<QString>("reason");
        // Two thousand tiny lists against a lowered limit of 1000 values: it is the number that is
        // refused, as the text itself is only a few kilobytes.
        QTest::newRow("values") << repeated("[", "[]", 2000, "]") << 1 << "trop d'éléments";
        // Runs with the default limits, unlike the other rows: 201 levels are too many as they
        // are.
        QTest::newRow("nesting") << QByteArray(201, '[') + QByteArray(201, ']') << 0 << "trop profonde";
        QTest::newRow("text") << QByteArray(R"({"a": "0123456789abcdef"})") << 2 << "texte trop long";
        // Sixteen bytes against a limit of ten, this time in a key, so that names are held to the
        // same bound as values.
        QTest::newRow("key") << QByteArray(R"({"0123456789abcdef": 1})") << 2 << "clé trop long";
        QTest::newRow("tree") << repeated(R"({"layers": [)", "{}", 2000, "]}") << 3 << "trop volumineux";
        // The objects sit in a list inside the list of records. They must still be charged to the
        // tree limit, although this part of the file is read as records.
        QTest::newRow("tree in records")
            << repeated(R"({"version": "1", "plan_objects": [[)", "{}", 2000, "]]}") << 3
            << "trop volumineux";
    }
    void json_costs_are_bounded() {
        QFETCH(QByteArray, text);
        QFETCH(int, limit);
        QFETCH(QString, reason);
        JsonLimits limits;
        // Lowers only the limit the row is about. The others keep their defaults, so the reason
        // given must come from the one under test.
        limits.max_values = limit == 1 ? 1000 : limits.max_values;
        limits.max_string_bytes = limit == 2 ? 10 : limits.max_string_bytes;
        limits.max_tree_bytes = limit == 3 ? 20000 : limits.max_tree_bytes;
        QVERIFY(refusal_of([&] { parse_json_text(text, limits); }).contains(reason));
        // The project reader must refuse the same content for the same reason. It is placed under
        // a key "x" because a project is an object at its top level, which makes it one level
        // deeper here.
        QVERIFY(refusal_of([&] { read_project_text("{\"x\": " + text + "}", limits); }).contains(reason));
    }

    void records_read_while_parsing_leave_no_tree_behind() {
        // Two thousand records cost more than the tree may hold, but never at once.
        const QByteArray probe = R"({"probe_type": "Sondage", "x": 1, "y": 2, "number": "S1"})";
        const QByteArray text = repeated(R"({"version": "5.3", "annotations": [)", probe, 2000, "]}");
        JsonLimits limits;
        limits.max_tree_bytes = 20000;
        // The control case: the reader that builds the whole tree must go over the lowered limit
        // with this very text. Otherwise the success of the other reader below would prove
        // nothing.
        QVERIFY(
            refusal_of([&] { parse_json_text(text, limits); }).contains(QStringLiteral("trop volumineux")));
        const ProjectText project = read_project_text(text, limits);
        // A record ends up either as an annotation or in the count of skipped ones. The sum shows
        // that none was lost on the way, whichever of the two happened.
        QCOMPARE(project.body.annotations.size() + std::size_t(project.body.skipped_records),
                 std::size_t(2000));
        // The records went straight into the body, so the list left in the tree is empty, while
        // the plain fields beside it are kept.
        QVERIFY(project.data["annotations"].empty());
        QCOMPARE(project.data["version"].get<std::string>(), std::string("5.3"));
    }

    void streamed_reading_matches_the_tree_data() {
        QTest::addColumn<QByteArray>("text");
        const QByteArray fixture = read_file(QStringLiteral(RELEVIO_FIXTURES_DIR "/all_kinds_project.json"));
        QTest::newRow("every kind") << fixture;
        // A repeated key replaces the earlier list, the way the tree reader takes the last value.
        QTest::newRow("repeated key")
            << QByteArray(fixture).insert(1, R"("annotations": [{"probe_type": "x"}], "plan_objects": 3,)");
        // Values that are not records at all: a list, a number, a null and an object of unknown
        // shape. Both readers have to treat them alike.
        QTest::newRow("lists in lists")
            << QByteArray(R"({"annotations": [[{"probe_type": "S"}], 4, null, {"entries": []}]})");
    }
    void streamed_reading_matches_the_tree() {
        QFETCH(QByteArray, text);
        // The tree reader sets the expected result. The streaming reader has to agree with it on
        // objects, skipped count, layers and adjustments.
        const ParsedProject tree = parse_project_body(parse_json_text(text));
        const ProjectText streamed = read_project_text(text);
        QCOMPARE(streamed.body.skipped_records, tree.skipped_records);
        QCOMPARE(streamed.body.annotations.size(), tree.annotations.size());
        QCOMPARE(streamed.body.plan_objects.size(), tree.plan_objects.size());
        for (std::size_t i = 0; i < tree.annotations.size(); ++i) {
            // Compares the objects themselves, not the pointers. The sizes were compared first,
            // and a mismatch there ends the test, so the index is valid in both lists.
            QVERIFY(*streamed.body.annotations[i] == *tree.annotations[i]);
        }
        for (std::size_t i = 0; i < tree.plan_objects.size(); ++i) {
            QVERIFY(*streamed.body.plan_objects[i] == *tree.plan_objects[i]);
        }
        QVERIFY(streamed.body.layers == tree.layers);
        QCOMPARE(streamed.body.adjustments.contrast, tree.adjustments.contrast);
    }

    void encoding_is_checked_data() {
        QTest::addColumn<QByteArray>("inside");
        QTest::addColumn<bool>("valid");
        QTest::newRow("accents") << QByteArray("Prélèvement") << true;
        QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x93\x8D") << true;
        // UTF-8 allows only the shortest form of a character, forbids the surrogate range and
        // stops at U+10FFFF. These rows break one rule each with bytes that otherwise look like
        // well-formed sequences.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF") << false;
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80") << false;
        QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
        // The lead byte announces a second byte, but the closing quote of the JSON string comes
        // next.
        QTest::newRow("cut short") << QByteArray("abc\xC3") << false;
        QTest::newRow("latin-1") << QByteArray("Pr\xE9l\xE8vement") << false;
    }
    void encoding_is_checked() {
        QFETCH(QByteArray, inside);
        QFETCH(bool, valid);
        const QByteArray text = "{\"name\": \"" + inside + "\"}";
        const QString refusal = refusal_of([&] { read_project_text(text); });
        // An empty refusal has to go together with a valid row, in both directions: good text must
        // pass and bad text must not.
        QCOMPARE(refusal.isEmpty(), valid);
        QVERIFY(valid || refusal.contains(QStringLiteral("UTF-8")));
    }

    void absurd_claimed_size_is_refused_before_decoding() {
        write_file(path("forge.jpg"), jpeg_claiming(16000, 16000));
        // Checks the forgery itself: Qt reads the claimed size from the header without decoding,
        // so the file does lie as intended.
        QCOMPARE(QImageReader(path("forge.jpg")).size(), QSize(16000, 16000));
        QElapsedTimer timer;
        timer.start();
        QImage image;
        QString reason;
        // 16000 by 16000 pixels at four bytes each would take about 1 GB, for a file that holds 64
        // by 48. The refusal names the claimed size and leaves the image null.
        QVERIFY(!read_picture(path("forge.jpg"), image, reason));
        QVERIFY(reason.contains(QStringLiteral("16000 × 16000")));
        QVERIFY(reason.contains(QStringLiteral("refusée")));
        QVERIFY(image.isNull());
        // A claim its file can hold is decoded as ever, as is a small picture whatever it claims.
        write_file(path("petit.jpg"), jpeg_claiming(64, 48));
        QVERIFY(read_picture(path("petit.jpg"), image, reason));
    }

    void a_picture_is_bounded_by_what_it_becomes_data() {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QString>("size");
        // 112 MB for the decoder at one bit a pixel, 3.6 GB once shown.
        QTest::newRow("1-bit 30 000²") << blank_png(30000, 30000, 1, 0) << QStringLiteral("30000 × 30000");
        // 289 MB for the decoder in grey levels, 1.2 GB once shown.
        QTest::newRow("grey 17 000²") << blank_png(17000, 17000, 8, 0) << QStringLiteral("17000 × 17000");
    }
    void a_picture_is_bounded_by_what_it_becomes() {
        QFETCH(QByteArray, png);
        QFETCH(QString, size);
        // Under one megabyte on disk, so the size of the file cannot be what gets it refused.
        QVERIFY(png.size() < 1 << 20);
        write_file(path("vide.png"), png);
        QImage image;
        QString reason;
        QVERIFY(!read_picture(path("vide.png"), image, reason));
        QVERIFY2(reason.contains(size) && reason.contains(QStringLiteral("mégapixels")), qPrintable(reason));
        QVERIFY(image.isNull());
        // Emptied so that the text of the first refusal cannot satisfy the check on the second.
        reason.clear();
        // The same bytes from memory must meet the same bound, as there are two ways into the
        // picture reader.
        QVERIFY(!read_picture_data(png, image, reason));
        QVERIFY2(reason.contains(size), qPrintable(reason));
    }

    void a_background_is_held_once_whatever_its_alpha_data() {
        QTest::addColumn<bool>("transparent");
        QTest::newRow("opaque with an alpha channel") << false;
        QTest::newRow("with transparent parts") << true;
    }
    void a_background_is_held_once_whatever_its_alpha() {
        QFETCH(bool, transparent);
        QImage decoded = allocate_picture(QSize(2048, 2048), QImage::Format_ARGB32); // a buffer of our own
        decoded.fill(QColor(200, 100, 50, 255));
        if (transparent) {
            // A single half-transparent pixel is enough to make the alpha channel count.
            decoded.setPixel(10, 10, qRgba(200, 100, 50, 128));
        }
        // The address is noted before the picture is moved away. constBits() does not copy,
        // whereas bits() could detach the buffer and spoil the comparison.
        const uchar* pixels = decoded.constBits();
        const QImage background = to_background_format(std::move(decoded));
        // Converted where it lies: no second buffer of the picture's size.
        QCOMPARE(background.constBits(), pixels);
        // An alpha channel that is opaque throughout is dropped and gives RGB32; one that is used
        // is kept in premultiplied form. Both have four bytes a pixel, which is what lets the
        // conversion stay in the same buffer.
        QCOMPARE(background.format(),
                 transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        // This pixel is opaque in both rows, so premultiplying must leave its colour as it was.
        QCOMPARE(QColor::fromRgba(background.pixel(5, 5)), QColor(200, 100, 50));
        // The screen draws that very buffer: its pixmap shares it.
        const QPixmap shown = QPixmap::fromImage(background);
        QCOMPARE(shown.toImage().constBits(), pixels);
    }

    void blank_scan_is_not_taken_for_a_forgery() {
        // A white page at one bit per pixel is the most a real picture packs in a byte.
        QImage page(4200, 4200, QImage::Format_Mono);
        // One single value over the whole page compresses extremely well: about 2.2 MB of bits
        // shrink to a small file. A test on the ratio of pixels to bytes must still accept it.
        page.fill(1);
        write_file(path("page.png"), encoded(page, "PNG"));
        // An empty reason means that the claimed size is plausible.
        QVERIFY(implausible_picture_reason(path("page.png")).isEmpty());
    }

    void deep_and_palette_scans_cost_four_bytes_a_pixel_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("16 bits") << int(QImage::Format_RGBA64);
        QTest::newRow("16-bit gray") << int(QImage::Format_Grayscale16);
        QTest::newRow("palette") << int(QImage::Format_Indexed8);
        QTest::newRow("8-bit colour") << int(QImage::Format_RGB32);
    }
    void deep_and_palette_scans_cost_four_bytes_a_pixel() {
        QFETCH(int, format);
        QImage source(700, 600, QImage::Format_ARGB32);
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                // The pattern has at most 7 times 5 colours, so it fits in a palette of 256
                // entries.
                source.setPixel(x, y,
                                qRgb(x % 7 * 30, y % 5 * 50, format == QImage::Format_Grayscale16 ? 0 : 200));
            }
        }
        QImage stored = source.convertToFormat(QImage::Format(format));
        // A 600 dpi scan: the export writes its resolution back, whichever decoder read it.
        stored.setDotsPerMeterX(23622);
        stored.setDotsPerMeterY(23622);
        write_file(path("scan.png"), encoded(stored, "PNG"));
        // The limit fits 4 bytes a pixel but not the 8 of a 16-bit decoding.
        const int previous = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(2);
        QImage image;
        QString reason;
        const bool read = read_picture(path("scan.png"), image, reason);
        // Put back before the checks, because a failed check leaves the function at once and the
        // tests after it would run with the low limit.
        QImageReader::setAllocationLimit(previous);
        QVERIFY2(read, qPrintable(reason));
        QCOMPARE(image.size(), source.size());
        QCOMPARE(image.depth(), 32);
        QCOMPARE(image.dotsPerMeterX(), 23622);
        QCOMPARE(image.dotsPerMeterY(), 23622);
        // Taken from the stored picture and not from the source, since the conversion to grey or
        // to a palette may already have changed the colours.
        const QImage expected = stored.convertToFormat(QImage::Format_RGB32);
        // Two opposite corners and two points inside. name() gives only red, green and blue, so
        // the unused fourth byte does not matter.
        for (const QPoint at : {QPoint(0, 0), QPoint(3, 4), QPoint(699, 599), QPoint(350, 123)}) {
            QCOMPARE(QColor(image.pixel(at)).name(), QColor(expected.pixel(at)).name());
        }
    }

    // Large pictures are decoded into a buffer of their own making: the pixels are the decoder's,
    // the allocation limit still holds, and a copy that is changed leaves the original alone.
    void large_pictures_decode_in_place_within_the_limit_data() {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("jpeg") << QByteArray("JPEG");
        QTest::newRow("palette png") << QByteArray("PNG");
    }
    void large_pictures_decode_in_place_within_the_limit() {
        QFETCH(QByteArray, format);
        QImage source(2400, 1800, QImage::Format_RGB32); // 17 MB at four bytes a pixel
        for (int y = 0; y < source.height(); ++y) {
            // A row of an RGB32 image is an array of 32-bit pixels, so it can be filled directly;
            // setPixel on over four million pixels would be slow.
            auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
            for (int x = 0; x < source.width(); ++x) {
                row[x] = qRgb(x / 10 % 256, y / 8 % 256, (x + y) / 20 % 256);
            }
        }
        const QImage stored =
            format == "PNG" ? source.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither) : source;
        write_file(path("large.img"), encoded(stored, format.constData()));
        // Decoded by Qt alone from the same encoded bytes. A JPEG does not give back the source
        // exactly, so the source could not serve as the expected picture.
        const QImage expected =
            QImage::fromData(encoded(stored, format.constData())).convertToFormat(QImage::Format_RGB32);

        QImage image;
        QString reason;
        QVERIFY2(read_picture(path("large.img"), image, reason), qPrintable(reason));
        QCOMPARE(image.size(), source.size());
        QCOMPARE(image.format(), QImage::Format_RGB32);
        QCOMPARE(image, expected);
        QImage copy = image;
        // Writing to the copy has to detach it first. This matters for a buffer made outside
        // QImage's own allocation, where a write could otherwise show through in the original.
        copy.setPixel(0, 0, qRgb(1, 2, 3));
        QCOMPARE(image.pixel(0, 0), expected.pixel(0, 0));

        const int previous = QImageReader::allocationLimit();
        // 2400 by 1800 pixels at four bytes are 17,280,000 bytes, just over the 16,777,216 of this
        // limit. A buffer allocated outside the decoder has to respect it as well.
        QImageReader::setAllocationLimit(16);
        QImage refused;
        const bool read = read_picture(path("large.img"), refused, reason);
        QImageReader::setAllocationLimit(previous);
        QVERIFY(!read);
        // A refusal must not hand over a half-filled picture.
        QVERIFY(refused.isNull());
        QVERIFY(!reason.isEmpty());
    }

    void a_start_spends_a_bounded_time_on_what_killed_sessions_left() {
        const QString parent = path("sessions");
        const QString stale = QDir(parent).filePath(QStringLiteral("session-12345-0123abcd"));
        QString deep = stale;
        // Two hundred nested folders, each of which has to be emptied before it can go, make a
        // tree that takes some time to remove.
        for (int i = 0; i < 200; ++i) {
            deep += QStringLiteral("/d");
        }
        QVERIFY(QDir().mkpath(deep));
        write_file(deep + QStringLiteral("/f"), "x");
        // The lock lies beside the folder, under the same name with .lock added. Its owner has
        // ended, which is what marks the session as stale.
        write_dead_lock(stale + QStringLiteral(".lock"));
        // No time at all: the start goes on at once and leaves the tree for later...
        SessionTempFolder::remove_stale_folders(parent, 0);
        QVERIFY(QFileInfo::exists(stale));
        // ...and the next start, with time, finishes it.
        SessionTempFolder::remove_stale_folders(parent);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(!QFileInfo::exists(stale + QStringLiteral(".lock")));
    }

    void stale_sessions_take_their_partial_saves_along() {
        const QString parent = path("sessions");
        const QString stale = QDir(parent).filePath(QStringLiteral("session-12345-0123abcd"));
        QVERIFY(QDir().mkpath(stale + QStringLiteral("/archive-1")));
        write_file(stale + QStringLiteral("/archive-1/project.json"), "{}");
        write_dead_lock(stale + QStringLiteral(".lock"));
        QVERIFY(QDir().mkpath(path("projets")));
        // The shape of an unfinished save: hidden by its leading dot, named after the target, then
        // eight characters and the .rvpart ending.
        const QString partial = path("projets/.chantier.rvproj.89abcdef.rvpart");
        write_file(partial, "PK");
        write_file(partial + QStringLiteral(".x7Gq2Z"), "PK"); // the archive library's own copy
        write_file(path("projets/chantier.rvproj"), "ancien");
        write_file(path("projets/notes.txt"), "à garder");
        // A list naming other files removes none of them.
        write_file(
            stale + QStringLiteral("/partial-files"),
            (partial + "\n" + path("projets/notes.txt") + "\n" + path("projets/chantier.rvproj")).toUtf8());
        // A session in use under the same parent. The cleanup must tell it from the stale one and
        // leave its folder alone, as the last check shows.
        SessionTempFolder live(parent);
        SessionTempFolder::remove_stale_folders(parent);
        QVERIFY(!QFileInfo::exists(stale));
        QVERIFY(!QFileInfo::exists(stale + QStringLiteral(".lock")));
        // QDir::Hidden is needed: the partial files begin with a dot, and a plain listing would
        // not show them even if they were still there. The listing is sorted by name.
        QCOMPARE(QDir(path("projets")).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"chantier.rvproj", "notes.txt"}));
        QVERIFY(QFileInfo(live.path()).isDir());
    }

    void a_save_writes_beside_its_target_and_leaves_nothing() {
        const QString target = path("plan.rvproj");
        write_file(target, "ancien");
        // Readable by owner and group only. The last check makes sure that the file put in its
        // place has not become readable by others.
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        ZipWriter writer(target);
        // The new archive is written in the target's own folder. Its name must be recognised as
        // partial, since the cleanup of dead sessions goes by that name.
        QCOMPARE(QFileInfo(writer.partial_path()).absolutePath(), QFileInfo(target).absolutePath());
        QVERIFY(is_partial_archive_name(QFileInfo(writer.partial_path()).fileName()));
        writer.add_bytes(QStringLiteral("project.json"), "{}");
        // Until commit() the old project stays as it was, so an interrupted save costs nothing.
        QCOMPARE(read_file(target), QByteArray("ancien"));
        writer.commit();
        // The hidden files are listed too, so a partial file left over would make the list longer
        // than one.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.rvproj"});
        QCOMPARE(ZipReader(target).read_entry(QStringLiteral("project.json"), 10), QByteArray("{}"));
        QVERIFY(!(QFile::permissions(target) & QFile::ReadOther));
    }

    // Every file under the folder, and the count of folders.
    static std::pair<QStringList, int> unpacked_under(const QString& folder) {
        // Not run as a test although it stands among the slots: Qt Test takes only slots without
        // arguments that return void.
        QStringList files;
        int folders = 0;
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileInfo().isDir()) {
                ++folders;
            } else {
                files << QDir(folder).relativeFilePath(it.filePath());
            }
        }
        files.sort();
        return {files, folders};
    }

    void only_what_the_project_uses_leaves_the_archive() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        install_user_dialogs(std::move(scripted));
        auto window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window->context->project_manager;
        Json data = read_fixture_json(QStringLiteral("all_kinds_project.json"));
        data["image_filename"] = "background_image.png";
        {
            // The block makes sure that the writer is finished and closed before the project is
            // opened.
            ZipWriter writer(path("rempli.rvproj"));
            const std::string text = data.dump();
            writer.add_bytes(QStringLiteral("project.json"), QByteArray::fromStdString(text));
            writer.add_bytes(QStringLiteral("background_image.png"), png_bytes(40, 30));
            // 300 entries 600 folders deep, and megabytes of zeros nobody asked for.
            QString deep;
            for (int i = 0; i < 600; ++i) {
                deep += QStringLiteral("d/");
            }
            // All of these entries share one chain of 600 folders, so a full extraction would
            // create each of those folders.
            for (int i = 0; i < 300; ++i) {
                writer.add_bytes(deep + QStringLiteral("f%1").arg(i), "x");
            }
            // Eight entries of 4 MB, 32 MB once unpacked, which compress to almost nothing in the
            // archive.
            for (int i = 0; i < 8; ++i) {
                writer.add_bytes(QStringLiteral("inutile-%1.bin").arg(i), QByteArray(4 << 20, '\0'));
            }
            writer.commit();
        }
        // Entries that the project does not name must not stand in the way: the archive opens, and
        // they are simply left inside.
        QVERIFY(project.validate_and_open_project(path("rempli.rvproj")));
        QVERIFY(!project.get_source_image().isNull());
        const auto [files, folders] = unpacked_under(project.temp_project_dir);
        QCOMPARE(files.filter(QStringLiteral("background_image.png")).size(), 1);
        QVERIFY(files.filter(QStringLiteral("inutile")).isEmpty());
        // Looks for two nested "d" folders anywhere in the paths. The list of files is printed
        // when the check fails.
        QVERIFY2(files.filter(QRegularExpression(QStringLiteral("(^|/)d/d/"))).isEmpty(),
                 qPrintable(files.join(' ')));
        // The list of files cannot show empty folders, so they are counted apart.
        QVERIFY2(folders < 10, qPrintable(QString::number(folders)));
        // From here on, project refers to an object that no longer exists and must not be used.
        window.reset();
    }

    void an_archive_naming_a_background_too_deep_is_refused() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        ScriptedUserDialogs* dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        auto window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        QString deep;
        for (int i = 0; i < 600; ++i) {
            deep += QStringLiteral("d/");
        }
        Json data = read_fixture_json(QStringLiteral("all_kinds_project.json"));
        // Here the project itself asks for the deep entry, so it cannot be passed over like the
        // unused ones in the test above. The archive really contains it, which leaves the depth as
        // the only ground for refusal.
        data["image_filename"] = (deep + QStringLiteral("plan.png")).toStdString();
        write_archive(path("profond.rvproj"), data, deep + QStringLiteral("plan.png"), png_bytes(40, 30));
        // The whole opening fails this time, and the last question recorded gives the depth as the
        // reason.
        QVERIFY(!window->context->project_manager->validate_and_open_project(path("profond.rvproj")));
        QVERIFY2(dialogs->asked.back().text.contains(QStringLiteral("dossiers plus bas")),
                 qPrintable(dialogs->asked.back().text));
        window.reset();
    }

    void an_archive_of_too_many_entries_is_refused_before_it_is_opened() {
        {
            ZipWriter writer(path("foule.rvproj"));
            // The bound is included, so there is one entry more than allowed: 10001 against a
            // maximum of 10000, as the message says. Empty stored entries keep the archive quick
            // to write.
            for (int i = 0; i <= ExtractionLimits().max_entries; ++i) {
                writer.add_bytes(QStringLiteral("e%1").arg(i), QByteArray(), ZipWriter::kStored);
            }
            writer.commit();
        }
        // Constructing the reader is enough to be refused; no entry is asked for.
        const QString refusal = refusal_of([this] { ZipReader reader(path("foule.rvproj")); });
        QVERIFY2(refusal.contains(QStringLiteral("trop d'entrées (10001)")), qPrintable(refusal));
    }

    void records_asking_for_too_much_are_refused_one_by_one() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        ScriptedUserDialogs* dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        auto window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window->context->project_manager;
        Json points = Json::array();
        // One point over the maximum, again because the bound is included. The points run along
        // rows of a thousand: number 2345 becomes (345, 2), so no two are equal.
        for (std::size_t i = 0; i <= MAX_OUTLINE_POINTS; ++i) {
            points.push_back(Json::array({double(i % 1000), double(i / 1000)}));
        }
        // Five records, of which one is acceptable. The outline with too many points appears as an
        // annotation and as a room, and a huge font size appears in a text of each kind. The text
        // "ok" with size 2000 has to survive beside them.
        Json data = {
            {"image_filename", ""},
            {"annotations", Json::array({{{"id", "z"}, {"name", "Immense"}, {"points", points}},
                                         {{"id", "t"},
                                          {"position", {10, 10}},
                                          {"text", "Énorme"},
                                          {"font_family", "Arial"},
                                          {"font_size", 100000000}},
                                         {{"id", "ok"},
                                          {"position", {10, 10}},
                                          {"text", "Salle"},
                                          {"font_family", "Arial"},
                                          {"font_size", 2000}}})},
            {"plan_objects",
             Json::array({{{"type", "room"}, {"id", "r"}, {"points", points}},
                          {{"type", "text"}, {"id", "pt"}, {"x", 0}, {"y", 0}, {"font_size", 5000}}})}};
        write_archive(path("demesure.rvproj"), data);
        // The project opens all the same: a refused record costs only itself.
        QVERIFY(project.validate_and_open_project(path("demesure.rvproj")));
        QCOMPARE(project.annotations.size(), std::size_t(1));
        QCOMPARE(project.annotations.front()->id(), QStringLiteral("ok"));
        QVERIFY(project.plan_objects.empty());
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Objets ignorés")});
        // Two annotations and two plan objects make four. They are reported in one message and not
        // in four.
        QVERIFY(dialogs->asked.back().text.startsWith(
            QStringLiteral("4 objets du projet n'ont pas pu être lus")));
        window.reset();
    }

    void archive_with_a_forged_background_opens_and_says_why() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        ScriptedUserDialogs* dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        auto window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window->context->project_manager;
        Json data = read_fixture_json(QStringLiteral("all_kinds_project.json"));
        data["image_filename"] = "background_image.jpg";
        write_archive(path("forge.rvproj"), data, QStringLiteral("background_image.jpg"),
                      jpeg_claiming(16000, 16000));
        QVERIFY(project.validate_and_open_project(path("forge.rvproj")));
        // The order matters: the picture is reported first, then the records of the fixture that
        // could not be read.
        QCOMPARE(dialogs->message_titles(),
                 (QStringList{QStringLiteral("Image illisible"), QStringLiteral("Objets ignorés")}));
        QVERIFY(dialogs->asked.front().text.contains(QStringLiteral("16000 × 16000")));
        QVERIFY(project.get_source_image().isNull());
        // Refused once, never read again by another way: the plan tab traces over no picture.
        window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        QVERIFY(!window->plan_drawer_tab_widget->reference_bg_item);
        // Leaves the plan tab and comes back, since each arrival is another occasion to load the
        // background. The picture must stay out and no second message may appear.
        window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        QVERIFY(!window->plan_drawer_tab_widget->reference_bg_item);
        QCOMPARE(dialogs->message_titles(), (QStringList{QStringLiteral("Image illisible"),
                                                         QStringLiteral("Objets ignorés")})); // said once
        // The file is still the project's: a save keeps it byte for byte.
        QVERIFY(project._perform_save(path("copie.rvproj")));
        // The forged bytes come out of the saved copy unchanged, so refusing to show a picture
        // does not remove it from the user's project.
        QCOMPARE(archive_entry(path("copie.rvproj"), QStringLiteral("background_image.jpg")),
                 jpeg_claiming(16000, 16000));
        window.reset();
    }
};

RELEVIO_TEST_MAIN(TestHostileFiles)
#include "test_hostile_files.moc"
