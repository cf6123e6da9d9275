#include "support/test_support.h"

#include "project/zip_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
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
    static std::vector<QByteArray> keep;
    for (const auto& [name, content] : entries) {
        keep.push_back(content);
        zip_source_t* source = zip_source_buffer(archive, keep.back().constData(), keep.back().size(), 0);
        QVERIFY(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_RAW) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);
}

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
        QTest::newRow("inner parent") << "a/../../b" << "a/b";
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
        writer.commit();

        ZipReader reader(path);
        QCOMPARE(reader.entry_names(), (QStringList{"project.json", "background_image.jpg"}));
        QVERIFY(reader.has_entry(QStringLiteral("project.json")));
        QVERIFY(!reader.has_entry(QStringLiteral("Project.json")));
        QCOMPARE(reader.read_entry(QStringLiteral("background_image.jpg"), 1 << 20), image_bytes);
        zip_t* raw = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
        zip_stat_t stat;
        QCOMPARE(zip_stat_index(raw, 1, 0, &stat), 0);
        QCOMPARE(stat.comp_method, zip_uint16_t(ZIP_CM_DEFLATE));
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
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("p.rvproj")});
    }

    void not_an_archive_is_a_reading_failure() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("faux.rvproj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("ceci n'est pas une archive");
        file.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ZipReader{path});
    }
};

RELEVIO_TEST_MAIN(TestZipArchive)
#include "test_zip_archive.moc"
