/*
 * Checks the list of recent projects: its order, its limit of five, how it treats files that do
 * not exist, and the text form of its times. The two list tests each use a settings file of their
 * own in a shared temporary folder. A second settings manager opened on the same file shows that
 * changes reach the disk without an explicit save.
 */
#include "support/test_support.h"

#include "project/recent_projects_manager.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

using namespace relevio;

class TestRecentProjects : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Creates a real file, because add_project() ignores a path that does not exist. The local
    // QFile closes on return, so the content is written by then.
    QString make_file(const QString& name) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return path;
    }
    // Keeps just the paths, so that order can be compared without the other fields of an entry.
    static QStringList paths(const Json& entries) {
        QStringList result;
        for (const Json& entry : entries) {
            result << QString::fromStdString(entry["path"].get<std::string>());
        }
        return result;
    }

private Q_SLOTS:
    void newest_first_unique_and_at_most_five() {
        AppSettingsManager settings(dir.filePath(QStringLiteral("settings.json")));
        RecentProjectsManager recent(settings);
        QVERIFY(recent.get_recent_projects().empty());
        QStringList files;
        // One file more than the list holds: p1, at files[0], drops off the end.
        for (int i = 1; i <= 6; ++i) {
            files << make_file(QStringLiteral("p%1.rvproj").arg(i));
            recent.add_project(files.last());
        }
        QCOMPARE(paths(recent.get_recent_projects()), (QStringList{files[5], files[4], files[3], files[2], files[1]}));
        // Adding a listed project again moves it to the front and does not repeat it: p6 p5 p4 p3
        // p2 becomes p3 p6 p5 p4 p2, and nothing drops off.
        recent.add_project(files[2], QStringLiteral("Chantier"));
        const Json entries = recent.get_recent_projects();
        QCOMPARE(paths(entries), (QStringList{files[2], files[5], files[4], files[3], files[1]}));
        QCOMPARE(entries[0]["name"].get<std::string>(), std::string("Chantier"));
        // Without a given name the entry takes the file name, extension included.
        QCOMPARE(entries[1]["name"].get<std::string>(), std::string("p6.rvproj"));
        QVERIFY(entries[0]["thumbnail_path"].is_null());
        // Keys keep the order in which they were added; sorted ones would put "name" before
        // "path".
        QCOMPARE(QString::fromStdString(entries[0].begin().key()), QStringLiteral("path"));
        // Written to disk at once.
        AppSettingsManager reread(dir.filePath(QStringLiteral("settings.json")));
        QCOMPARE(paths(reread.get(QStringLiteral("recent_projects"))), paths(entries));
    }

    void missing_files_are_not_added_and_gone_ones_stay_listed() {
        AppSettingsManager settings(dir.filePath(QStringLiteral("settings2.json")));
        RecentProjectsManager recent(settings);
        recent.add_project(dir.filePath(QStringLiteral("absent.rvproj")));
        // An empty path is passed over in the same way as an absent file.
        recent.add_project(QString());
        QVERIFY(recent.get_recent_projects().empty());
        const QString kept = make_file(QStringLiteral("kept.rvproj"));
        const QString gone = make_file(QStringLiteral("gone.rvproj"));
        recent.add_project(kept);
        recent.add_project(gone);
        // A file on a stick that is unplugged comes back: only the user takes it off the list.
        QFile::remove(gone);
        QCOMPARE(paths(recent.get_recent_projects()), (QStringList{gone, kept}));
        recent.remove_project(gone);
        AppSettingsManager reread(dir.filePath(QStringLiteral("settings2.json")));
        QCOMPARE(paths(reread.get(QStringLiteral("recent_projects"))), QStringList{kept});
        // Paths are compared as texts: another spelling of the same file is another entry.
        recent.add_project(dir.path() + QStringLiteral("/./kept.rvproj"));
        QCOMPARE(recent.get_recent_projects().size(), std::size_t(2));
        recent.remove_project(kept);
        // What remains is the "/./" spelling, since removing a path takes out just the entry with
        // exactly that text.
        QCOMPARE(recent.get_recent_projects().size(), std::size_t(1));
        recent.clear_recent_projects();
        QVERIFY(recent.get_recent_projects().empty());
    }

    void timestamp_format() {
        const QDate day(2025, 3, 1);
        // Milliseconds are padded to six digits, so 123 becomes .123000; with none, the fraction
        // and its dot are left out, as the next check shows.
        QCOMPARE(RecentProjectsManager::timestamp_text(QDateTime(day, QTime(14, 5, 9, 123))),
                 QStringLiteral("2025-03-01T14:05:09.123000"));
        QCOMPARE(RecentProjectsManager::timestamp_text(QDateTime(day, QTime(14, 5, 9))),
                 QStringLiteral("2025-03-01T14:05:09"));
    }
};

RELEVIO_TEST_MAIN(TestRecentProjects)
#include "test_recent_projects.moc"
