/*
 * Checks the ZIP reader and writer with archives built in three ways: through ZipWriter, through
 * libzip directly, and byte by byte from RawEntry values. The byte builders exist for archives
 * whose headers lie, overlap or repeat a name; they chain from stored_entry through local_header
 * and archive_bytes to write_bytes. Each refusal test expects a std::runtime_error, and several
 * then look at the disk to see what was left behind. Order matters in the fixtures: an archive or
 * source file has to be closed before it is read back.
 */
#include "support/test_support.h"

#include "project/zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>
#include <zip.h>

using namespace relevio;

namespace {
// Writes an archive with raw entry names, the way a hostile tool could.
void write_raw_archive(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& entries) {
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    QVERIFY(archive);
    // zip_source_buffer is given 0 as its last argument, so libzip neither copies nor frees the
    // bytes, and they must stay alive until zip_close reads them. Growing the vector moves the
    // QByteArray objects but not the character data they point to, so earlier sources stay valid.
    static std::vector<QByteArray> keep;
    for (const auto& [name, content] : entries) {
        keep.push_back(content);
        zip_source_t* source = zip_source_buffer(archive, keep.back().constData(), keep.back().size(), 0);
        QVERIFY(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);
}

// Emits the lowest byte first and drops whatever lies above `count` bytes: little_endian(20, 2)
// gives 14 00 in hex. `count` must not exceed 8, or the shift would go past the width of the
// value.
QByteArray little_endian(quint64 value, int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// Bitwise form of the CRC-32 that ZIP uses, so that sound fixtures pass the reader's checksum.
// Empty input gives 0, since the starting value is all ones and is inverted on return.
quint32 crc32_of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without the unsigned cast, a byte of 0x80 or more could be sign-extended and flip the
        // upper 24 bits too.
        crc ^= static_cast<unsigned char>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // 0u - 1u is all ones and 0u - 0u is zero, so the polynomial is applied only when the
            // bit shifted out is set.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// One entry as a hand-made tool writes it: `stored` is the data as it lies in the archive
// (raw deflate when `method` is 8), `size` the size it declares once inflated.
struct RawEntry {
    QByteArray name;
    QByteArray stored;
    // Independent of stored.size(), which lets a test declare a false inflated size.
    quint64 size;
    quint32 crc;
    int method = 0;
};

// The 26 bytes that the local header and the directory record have in common, in the order the
// format fixes. Building both from one place keeps them in agreement, so a refusal can't come from
// a mismatch between them.
QByteArray entry_header(const RawEntry& entry) {
    return little_endian(20, 2) + little_endian(0, 2) + little_endian(entry.method, 2) + little_endian(0, 4) +
           little_endian(entry.crc, 4) + little_endian(entry.stored.size(), 4) +
           little_endian(entry.size, 4) + little_endian(entry.name.size(), 2) + little_endian(0, 2);
}

// Takes 30 bytes plus the name, so "project.json" gives 42. Tests add this size to that of the
// stored data to find the offset of the next entry.
QByteArray local_header(const RawEntry& entry) {
    return "PK\x03\x04" + entry_header(entry) + entry.name;
}

// An archive whose central directory lists `entries` at the given offsets into `body`.
QByteArray archive_bytes(const QByteArray& body, const std::vector<std::pair<RawEntry, quint64>>& entries) {
    QByteArray directory;
    for (const auto& [entry, offset] : entries) {
        // Offsets are written as given and never checked against `body`, which is what allows two
        // entries to overlap.
        directory += "PK\x01\x02" + little_endian(20, 2) + entry_header(entry) + little_endian(0, 2) +
                     little_endian(0, 2) + little_endian(0, 2) + little_endian(0, 4) +
                     little_endian(offset, 4) + entry.name;
    }
    // The directory follows the body directly, so body.size() serves as its offset in the closing
    // record.
    return body + directory + "PK\x05\x06" + little_endian(0, 4) + little_endian(entries.size(), 2) +
           little_endian(entries.size(), 2) + little_endian(directory.size(), 4) +
           little_endian(body.size(), 4) + little_endian(0, 2);
}

// An honest entry: kept uncompressed, with a size and checksum that match its content. `method`
// keeps its default of 0.
RawEntry stored_entry(const QByteArray& name, const QByteArray& content) {
    return RawEntry{name, content, static_cast<quint64>(content.size()), crc32_of(content)};
}

// The QFile destructor flushes and closes on return, so a reader opened afterwards sees the whole
// content.
void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Paths are relative to `folder` and sorted, because QDirIterator promises no order. Hidden files
// are included so that a stray one can't go unnoticed; empty folders don't show up.
QStringList files_below(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << QDir(folder).relativeFilePath(it.next());
    }
    files.sort();
    return files;
}
} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// one it is named after. Tests that touch the disk each make their own QTemporaryDir, so none
// depends on what another wrote.
class TestZipArchive : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void entry_names_are_confined_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "project.json" << "project.json";
        QTest::newRow("sub folder") << "images/a.png" << "images/a.png";
        QTest::newRow("parent") << "../../etc/passwd" << "etc/passwd";
        QTest::newRow("absolute") << "/tmp/evil.sh" << "tmp/evil.sh";
        QTest::newRow("windows drive") << "C:\\Windows\\evil.dll" << "Windows/evil.dll";
        // The parent step is dropped, not resolved: resolving it would give "../b", which leaves
        // the folder.
        QTest::newRow("inner parent") << "a/../../b" << "a/b";
        // Nothing usable remains, so the result is an empty name.
        QTest::newRow("only dots") << "../.." << "";
    }
    void entry_names_are_confined() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(confined_entry_name(name), expected);
    }

    void round_trip_keeps_order_and_bytes() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.rvproj"));
        const QString image = dir.filePath(QStringLiteral("photo.jpg"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const QByteArray image_bytes(300000, '\x7f');
        file.write(image_bytes);
        file.close();
        ZipWriter writer(path);
        writer.add_bytes(QStringLiteral("project.json"), "{\"version\": \"x\"}");
        writer.add_file(QStringLiteral("background_image.jpg"), image, 1);
        writer.add_bytes(QStringLiteral("stored.png"), image_bytes, ZipWriter::kStored);
        writer.commit();

        ZipReader reader(path);
        QCOMPARE(reader.entry_names(), (QStringList{"project.json", "background_image.jpg", "stored.png"}));
        QCOMPARE(reader.read_entry(QStringLiteral("stored.png"), 1 << 20), image_bytes);
        QVERIFY(reader.has_entry(QStringLiteral("project.json")));
        QVERIFY(!reader.has_entry(QStringLiteral("Project.json")));
        QCOMPARE(reader.read_entry(QStringLiteral("background_image.jpg"), 1 << 20), image_bytes);
        // Reopened with libzip because getting the right bytes back doesn't show how they were
        // stored. Indexes 1 and 2 follow the order in which the entries were added.
        zip_t* raw = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
        zip_stat_t stat;
        QCOMPARE(zip_stat_index(raw, 1, 0, &stat), 0);
        QCOMPARE(stat.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
        QCOMPARE(zip_stat_index(raw, 2, 0, &stat), 0);
        QCOMPARE(stat.comp_method, zip_uint16_t(ZIP_CM_STORE));
        // An uncompressed entry takes exactly its content size, here 300000 bytes.
        QCOMPARE(stat.comp_size, zip_uint64_t(image_bytes.size()));
        zip_discard(raw);
    }

    void hostile_names_stay_inside_the_folder() {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("evil.zip"));
        write_raw_archive(archive, {{"../outside.txt", "x"}, {"/abs/inside.txt", "y"}, {"ok/project.json", "{}"}});
        const QString folder = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(folder);
        ZipReader(archive).extract_all(folder);
        QCOMPARE(files_below(folder), (QStringList{"abs/inside.txt", "ok/project.json", "outside.txt"}));
        // This is where "../outside.txt" would land if it were joined to the "out" folder
        // unchanged.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("outside.txt"))));
    }

    void oversized_content_is_refused() {
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("bomb.zip"));
        write_raw_archive(archive, {{"a.bin", QByteArray(5000, 'a')}, {"b.bin", QByteArray(5000, 'b')}});
        ExtractionLimits per_entry;
        per_entry.max_entry_bytes = 4000;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZipReader(archive).extract_all(dir.filePath("one"), per_entry));
        ExtractionLimits total;
        // Each entry of 5000 bytes fits on its own, but the second brings the sum to 10000, over
        // the limit of 8000. Hence b.bin must not exist afterwards.
        total.max_total_bytes = 8000;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZipReader(archive).extract_all(dir.filePath("two"), total));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("two/b.bin"))));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZipReader(archive).read_entry(QStringLiteral("a.bin"), 100));
    }

    void failed_write_keeps_the_previous_file() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.rvproj"));
        {
            ZipWriter writer(path);
            writer.add_bytes(QStringLiteral("project.json"), "ancien");
            writer.commit();
        }
        const QString vanishing = dir.filePath(QStringLiteral("image.png"));
        QFile file(vanishing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();
        {
            ZipWriter writer(path);
            writer.add_bytes(QStringLiteral("project.json"), "nouveau");
            writer.add_file(QStringLiteral("background_image.png"), vanishing);
            QVERIFY(QFile::remove(vanishing)); // the source disappears before the archive is closed
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, writer.commit());
        }
        QCOMPARE(ZipReader(path).read_entry(QStringLiteral("project.json"), 100), QByteArray("ancien"));
        // Checked once the failed writer is destroyed: the old archive must be the only file left,
        // with no temporary one beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.rvproj")});
    }

    void hand_made_archives_read_like_ours() {
        // The fixtures below are refused for what they do, not for being made by hand.
        QTemporaryDir dir;
        const RawEntry first = stored_entry("project.json", "{}");
        const RawEntry second = stored_entry("notes.txt", "bonjour");
        const QByteArray body = local_header(first) + first.stored + local_header(second) + second.stored;
        const QString path = dir.filePath(QStringLiteral("fait-main.zip"));
        // The 2 is the length of "{}", so the second entry starts at 42 + 2 = 44.
        write_bytes(path, archive_bytes(body, {{first, 0}, {second, local_header(first).size() + 2}}));
        ZipReader reader(path);
        reader.extract_all(dir.filePath(QStringLiteral("out")));
        QCOMPARE(files_below(dir.filePath(QStringLiteral("out"))),
                 (QStringList{"notes.txt", "project.json"}));
    }

    void overlapping_entries_are_refused_before_anything_is_written() {
        // The outer entry's data holds the inner entry whole: both headers agree with the
        // directory, and each entry on its own is sound.
        QTemporaryDir dir;
        const RawEntry inner = stored_entry("background_image.png", QByteArray(1000, 'x'));
        const QByteArray inner_bytes = local_header(inner) + inner.stored;
        const RawEntry outer = stored_entry("project.json", inner_bytes);
        const QByteArray body = local_header(outer) + inner_bytes;
        const QString path = dir.filePath(QStringLiteral("chevauchement.rvproj"));
        // The inner offset is 42, exactly where the outer entry's data begins. The outer entry
        // spans bytes 0 to 1092 and the inner one 42 to 1092, so the same bytes would be unpacked
        // twice.
        write_bytes(path, archive_bytes(body, {{outer, 0}, {inner, local_header(outer).size()}}));
        try {
            ZipReader reader(path);
            QFAIL("overlapping entries were accepted");
        } catch (const std::runtime_error& failure) {
            // Matching the message proves that the overlap caused the refusal, since other
            // failures throw the same type.
            QVERIFY(QString::fromUtf8(failure.what()).contains(QStringLiteral("chevauchent")));
        }
    }

    // Both names of a row come down to the same path once confined. Except in the first row the
    // raw names differ, so comparing them as written would miss the clash.
    void colliding_names_are_refused_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::newRow("twice the same") << QByteArray("project.json") << QByteArray("project.json");
        QTest::newRow("parent folder") << QByteArray("project.json") << QByteArray("../project.json");
        QTest::newRow("backslash") << QByteArray("img/a.png") << QByteArray("img\\a.png");
        QTest::newRow("dot folder") << QByteArray("./project.json") << QByteArray("/project.json");
    }
    void colliding_names_are_refused() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("double.rvproj"));
        // Written by hand: the archive library itself refuses to write a name twice.
        const RawEntry one = stored_entry(first, "{\"premier\": 1}");
        const RawEntry two = stored_entry(second, "{\"second\": 2}");
        const QByteArray body = local_header(one) + one.stored + local_header(two) + two.stored;
        write_bytes(path,
                    archive_bytes(body, {{one, 0}, {two, local_header(one).size() + one.stored.size()}}));
        // Braces are needed: ZipReader(path) alone as a statement would declare a variable called
        // `path` instead of opening the archive.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZipReader{path});
    }

    void absurd_ratio_is_refused_before_writing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zeros.rvproj"));
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        QVERIFY(archive);
        // Must outlive zip_close, which is when libzip reads and compresses it.
        const QByteArray zeros(8 * 1024 * 1024, '\0');
        zip_source_t* source = zip_source_buffer(archive, zeros.constData(), zeros.size(), 0);
        const zip_int64_t index = zip_file_add(archive, "background_image.png", source, 0);
        QVERIFY(index >= 0);
        QCOMPARE(zip_set_file_compression(archive, index, ZIP_CM_DEFLATE, 9), 0);
        QCOMPARE(zip_close(archive), 0);
        // Guards the fixture itself: 8388608 bytes packed into fewer than 20000 is a ratio above
        // 419.
        QVERIFY(QFileInfo(path).size() < 20000);
        const QString folder = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(folder);
        try {
            ZipReader(path).extract_all(folder);
            QFAIL("the bomb was unpacked");
        } catch (const std::runtime_error& failure) {
            QVERIFY(QString::fromUtf8(failure.what()).contains(QStringLiteral("bombe")));
        }
        QVERIFY(files_below(folder).isEmpty());
    }

    void entry_inflating_past_its_declared_size_is_cut() {
        QTemporaryDir dir;
        const QByteArray content(200000, 'a');
        // Raw deflate: the zlib stream without its two-byte header and four-byte checksum.
        const QByteArray zlib = qCompress(content, 9).mid(4);
        // The checksum covers just the first 1000 bytes, so a reader that stopped quietly at the
        // declared size would find everything in order. Only noticing that more data follows
        // exposes the entry. mid(4) above has already removed the length that qCompress puts in
        // front.
        const RawEntry liar{"project.json", zlib.mid(2, zlib.size() - 6), 1000, crc32_of(content.left(1000)),
                            8};
        const QString path = dir.filePath(QStringLiteral("menteur.rvproj"));
        write_bytes(path, archive_bytes(local_header(liar) + liar.stored, {{liar, 0}}));
        const QString folder = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(folder);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZipReader(path).extract_all(folder));
        QVERIFY(files_below(folder).isEmpty());
        // The limit of 1048576 is well above the real 200000 bytes, so it can't be what causes the
        // refusal.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ZipReader(path).read_entry(QStringLiteral("project.json"), 1 << 20));
    }

    void not_an_archive_is_a_reading_failure() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("faux.rvproj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ceci n'est pas une archive");
        file.close();
        // Opening alone must fail, with the same exception type as the other refusals, so a caller
        // needs just one handler.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZipReader{path});
    }
};

// The moc output is included after this because the Q_OBJECT class is declared in a .cpp file, and
// the generated code needs its full definition.
RELEVIO_TEST_MAIN(TestZipArchive)
#include "test_zip_archive.moc"
