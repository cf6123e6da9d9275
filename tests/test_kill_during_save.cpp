/*
 * Starts the real program as a child process, kills it at moments spread over a save or an export,
 * and checks that the target holds either the whole old content or the whole new one. Each test
 * first times one undisturbed run, and that duration sets the moments of the kills. After the
 * kills, one more full run must leave the folder without leftovers. All children share one
 * temporary root, which stands in for home, runtime and temporary folders. The save test needs the
 * projects folder to itself, so it has to run before the export test, which adds a subfolder
 * there.
 */
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "project/project_file.h"
#include "project/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

using namespace relevio;
using namespace relevio::tests;

namespace {

// Builds a project of count records on the single layer "default". The records stand in rows of
// 500, four units apart: i = 501 starts at (4, 4) and ends at (34, 24). An empty image_entry gives
// a project without a picture.
Json project_with_probes(int count, const QString& image_entry) {
    Json data = Json::object();
    data["version"] = "5.3_no_materials";
    data["image_filename"] = image_entry.toStdString();
    data["image_adjustments"] = {{"brightness", 1.0}, {"contrast", 1.0}, {"grayscale", false}};
    data["layers"] = Json::array({{{"id", "default"}, {"name", "Calque 1"}, {"visible", true}}});
    data["plan_objects"] = Json::array();
    Json annotations = Json::array();
    for (int i = 0; i < count; ++i) {
        annotations.push_back({{"id", "p-" + std::to_string(i)},
                               {"probe_type", "prelevement"},
                               {"number", std::to_string(i + 1)},
                               {"start_pos", {i % 500 * 4, i / 500 * 4}},
                               {"end_pos", {i % 500 * 4 + 30, i / 500 * 4 + 20}},
                               {"result", "Positif"},
                               {"comment", "Dalle de sol à l'étage"},
                               {"layer_id", "default"}});
    }
    data["annotations"] = std::move(annotations);
    return data;
}

// A scan-like picture of a few megabytes: noise does not compress.
QByteArray noisy_jpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on each run.
    QRandomGenerator random(23);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // The mask keeps 24 random bits for the colour, and the top byte is set to FF as
            // Format_RGB32 expects.
            line[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// Lists files and folders at every depth, hidden ones included, because the partial files looked
// for below begin with a dot.
QStringList everything_below(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        found << QDir(folder).relativeFilePath(it.next());
    }
    // The iterator promises no order, so sorting is what lets callers compare the result with a
    // literal list.
    found.sort();
    return found;
}

} // namespace

class TestKillDuringSave : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    QString home;
    QString temp;
    QString projects;

    QProcess* save_as(const QString& target, const QString& source) {
        return run(QStringLiteral("--save-as=") + target, source);
    }

    // Starts the program without waiting for it, so callers must wait before they rely on it. The
    // process is a child of the test object, which frees those that a test does not delete itself.
    QProcess* run(const QString& command, const QString& source) {
        auto* process = new QProcess(this);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited APPDATA would carry a real folder of the machine into the child, while the
        // save test looks for session files below home.
        environment.remove(QStringLiteral("APPDATA"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("TMPDIR"), temp);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        // The child's errors show up in the test's own output; its standard output is dropped.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(QStringLiteral(RELEVIO_BINARY), {command, source});
        return process;
    }

    // The target as a project: the number of its records, or -1 when it does not open.
    int records_in(const QString& path, QByteArray* image = nullptr) {
        // A missing, cut or unreadable archive throws, and the throw becomes -1, which no real
        // record count can equal.
        try {
            ZipReader reader(path);
            const ProjectText project =
                read_project_text(reader.read_entry(QStringLiteral("project.json"), 1 << 28));
            // An archive without a picture empties the caller's array, so a picture from an
            // earlier call cannot pass for this one. When reading fails before this point the
            // array keeps its old value, so check the count first.
            if (image) {
                *image = reader.has_entry(QStringLiteral("background_image.jpg"))
                             ? reader.read_entry(QStringLiteral("background_image.jpg"), 1 << 28)
                             : QByteArray();
            }
            return static_cast<int>(project.body.annotations.size());
        } catch (const std::exception&) {
            return -1;
        }
    }

private Q_SLOTS:
    void initTestCase() {
        home = root.filePath(QStringLiteral("home"));
        temp = root.filePath(QStringLiteral("tmp"));
        projects = root.filePath(QStringLiteral("projets"));
        for (const QString& folder : {home, temp, projects, root.filePath(QStringLiteral("runtime"))}) {
            QVERIFY(QDir().mkpath(folder));
        }
        // The XDG rules want a runtime folder that only its owner can enter.
        QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void a_killed_save_leaves_the_old_or_the_new_project() {
        const QByteArray image = noisy_jpeg(1600, 1200);
        const QString source = QDir(projects).filePath(QStringLiteral("chantier.rvproj"));
        const QString target = QDir(projects).filePath(QStringLiteral("copie.rvproj"));
        // 6000 records against 10 make the two projects impossible to confuse, and the noisy
        // picture gives the save enough bytes to be caught half-way.
        write_archive(source, project_with_probes(6000, QStringLiteral("background_image.jpg")),
                      QStringLiteral("background_image.jpg"), image);
        write_archive(target, project_with_probes(10, QString()));
        const QByteArray old_bytes = read_file(target);

        // One whole save gives the moments at which the others are killed.
        QElapsedTimer timer;
        // The time includes the start of the process, as do the delays counted before each kill.
        timer.start();
        QProcess* whole = save_as(target, source);
        QVERIFY(whole->waitForFinished(60000));
        QCOMPARE(whole->exitCode(), 0);
        const qint64 duration = timer.elapsed();
        QByteArray saved_image;
        QCOMPARE(records_in(target, &saved_image), 6000);
        QCOMPARE(saved_image, image);

        int old_kept = 0;
        int new_written = 0;
        for (int moment = 0; moment < 20; ++moment) {
            // An earlier round may have put the new project in place, so each round starts again
            // from the old bytes. Leftovers of earlier kills stay.
            write_file(target, old_bytes);
            QProcess* killed = save_as(target, source);
            // The delay runs from 20 % to 105 % of the whole save in integer steps: moment 0 gives
            // 20, moment 10 gives 20 + 850 / 19 = 64, moment 19 gives 105. For a save of 1000 ms
            // that is 200 ms to 1050 ms.
            QVERIFY(killed->waitForStarted());
            // From the opening of the source to just past the end of a whole save.
            QThread::msleep(static_cast<unsigned long>(duration * (20 + 85 * moment / 19) / 100));
            killed->kill();
            // A late kill may find the child already ended. The sleep runs no event loop, so
            // QProcess has not yet noticed that end and this wait still returns true.
            QVERIFY(killed->waitForFinished());
            delete killed;
            const QByteArray now = read_file(target);
            if (now == old_bytes) {
                ++old_kept;
            } else {
                // The count is tested first: a torn file gives -1 and the picture is then not
                // compared.
                QVERIFY2(records_in(target, &saved_image) == 6000 && saved_image == image,
                         qPrintable(QStringLiteral("moment %1: the target is neither project").arg(moment)));
                ++new_written;
            }
            // What a kill may leave is what the next start removes, and nothing else.
            for (const QString& left : everything_below(projects)) {
                QVERIFY2(left == QLatin1String("chantier.rvproj") || left == QLatin1String("copie.rvproj") ||
                             (left.startsWith(QLatin1String(".copie.rvproj.")) &&
                              left.contains(QLatin1String(".rvpart"))),
                         qPrintable(left));
            }
        }
        // The split depends on the machine's speed, so it is reported and not checked.
        qInfo("%d kills kept the old project, %d left the new one", old_kept, new_written);

        QProcess* next = save_as(target, source);
        QVERIFY(next->waitForFinished(60000));
        QCOMPARE(next->exitCode(), 0);
        QCOMPARE(everything_below(projects), (QStringList{"chantier.rvproj", "copie.rvproj"}));
        // The listing is recursive, so this also demands that relevio-sessions be empty.
        QCOMPARE(everything_below(temp).join(QLatin1Char(' ')), QStringLiteral("relevio-sessions"));
        const QString sessions = QDir(home).filePath(QStringLiteral("Relevio_V2/temp_project_files"));
        QVERIFY(everything_below(sessions).isEmpty());
    }

    // Each row is run once by the test below; the option ends in "=" because the target path is
    // appended to it.
    void a_killed_export_leaves_the_old_file_or_the_new_one_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("file_name");
        QTest::newRow("image") << "--export="
                               << "plan.png";
        QTest::newRow("register") << "--register="
                                  << "registre.csv";
    }
    void a_killed_export_leaves_the_old_file_or_the_new_one() {
        QFETCH(QString, option);
        QFETCH(QString, file_name);
        // This folder lies inside the projects folder, whose exact content the save test compares.
        // Qt Test runs slots in the order of their declaration, so this test must stay below that
        // one.
        const QString folder = QDir(projects).filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = QDir(folder).filePath(QStringLiteral("export.rvproj"));
        const QString target = QDir(folder).filePath(file_name);
        write_archive(source, project_with_probes(3000, QStringLiteral("background_image.jpg")),
                      QStringLiteral("background_image.jpg"), noisy_jpeg(1200, 900));
        // Neither a PNG nor a register, so the check after the whole run proves that the file was
        // replaced.
        const QByteArray old_bytes = "ancien contenu";
        write_file(target, old_bytes);
        QElapsedTimer timer;
        timer.start();
        QProcess* whole = run(option + target, source);
        QVERIFY(whole->waitForFinished(60000));
        QCOMPARE(whole->exitCode(), 0);
        const qint64 duration = timer.elapsed();
        // Later results are compared with these bytes, so an export of the same project has to
        // give the same bytes each time.
        const QByteArray new_bytes = read_file(target);
        QVERIFY(new_bytes != old_bytes);
        // Same spread as for the save, over 12 rounds: moment 5 gives 20 + 425 / 11 = 58 % of the
        // whole run.
        for (int moment = 0; moment < 12; ++moment) {
            write_file(target, old_bytes);
            QProcess* killed = run(option + target, source);
            QVERIFY(killed->waitForStarted());
            QThread::msleep(static_cast<unsigned long>(duration * (20 + 85 * moment / 11) / 100));
            killed->kill();
            QVERIFY(killed->waitForFinished());
            delete killed;
            const QByteArray now = read_file(target);
            QVERIFY2(now == old_bytes || now == new_bytes,
                     qPrintable(QStringLiteral("moment %1: the target is neither file").arg(moment)));
            // Only names a later start recognises and removes may be left beside it.
            for (const QString& left : everything_below(folder)) {
                // For the image row a name such as ".plan.png.x.rvpart" passes; here the suffix
                // must end the name.
                QVERIFY2(left == QLatin1String("export.rvproj") || left == file_name ||
                             (left.startsWith(QLatin1Char('.') + file_name + QLatin1Char('.')) &&
                              left.endsWith(QLatin1String(".rvpart"))),
                         qPrintable(left));
            }
        }
        // The next run takes away what the killed ones left.
        QProcess* next = run(option + target, source);
        QVERIFY(next->waitForFinished(60000));
        QCOMPARE(next->exitCode(), 0);
        // The expected list is in sorted order for both rows, since "export" comes before "plan"
        // and "registre".
        QCOMPARE(everything_below(folder), (QStringList{QStringLiteral("export.rvproj"), file_name}));
        QCOMPARE(read_file(target), new_bytes);
        // The next row uses the same folder and expects exactly two files in it, so this row's
        // files have to go.
        QFile::remove(source);
        QFile::remove(target);
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output is included here, after the full
// class definition.
RELEVIO_TEST_MAIN(TestKillDuringSave)
#include "test_kill_during_save.moc"
