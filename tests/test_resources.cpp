/*
 * Checks which folder a program takes its resources from, and that a font found there can be
 * registered. Each test passes a program folder and a current folder to resource_base_folder_for
 * and compares the answer with the expected folder, in most cases over a throwaway folder tree.
 * The last test hands that answer on to register_application_fonts, so lookup and registration are
 * tried as one chain.
 */
#include "support/test_support.h"

#include "base/resources.h"

#include <QDir>
#include <QTemporaryDir>

using namespace relevio;

namespace {
void make_folders(const QDir& root, const QStringList& folders) {
    for (const QString& folder : folders) {
        // On failure QVERIFY returns from this helper alone, so the caller runs on with an
        // incomplete tree and the test is still marked as failed.
        QVERIFY(root.mkpath(folder));
    }
}
} // namespace

class TestResources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row lays out a temporary tree, then asks where a program in "<root>/<program>" finds
    // its resources when started from "<root>/cwd".
    void base_folder_follows_the_program_data() {
        QFETCH(QStringList, folders);
        QFETCH(QString, program);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        // cwd/resources exists in each row, so the fallback is a real candidate and a lookup that
        // wrongly prefers it shows up.
        make_folders(root, folders + QStringList{QStringLiteral("cwd/resources"), program});
        const QString found =
            resource_base_folder_for(root.filePath(program), root.filePath(QStringLiteral("cwd")));
        // canonicalPath() resolves "..", so usr/bin/../share/relevio equals usr/share/relevio. It
        // returns an empty string for a missing folder, which is why each expected folder is
        // created.
        QCOMPARE(QDir(found).canonicalPath(), QDir(root.filePath(expected)).canonicalPath());
    }
    void base_folder_follows_the_program_data_data() {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("expected");
        // Both candidates exist here: the resources beside the program must win over
        // build/../share/relevio.
        QTest::newRow("build tree: beside the program")
            << QStringList{QStringLiteral("build/resources"), QStringLiteral("share/relevio/resources")}
            << QStringLiteral("build") << QStringLiteral("build");
        QTest::newRow("installed: bin/../share/relevio")
            << QStringList{QStringLiteral("usr/share/relevio/resources")} << QStringLiteral("usr/bin")
            << QStringLiteral("usr/share/relevio");
        QTest::newRow("installed under another prefix")
            << QStringList{QStringLiteral("opt/relevio/share/relevio/resources")}
            << QStringLiteral("opt/relevio/bin") << QStringLiteral("opt/relevio/share/relevio");
        QTest::newRow("an empty share folder is not a home")
            << QStringList{QStringLiteral("usr/share/relevio")} << QStringLiteral("usr/bin")
            << QStringLiteral("cwd");
        QTest::newRow("nothing near the program: the current folder")
            << QStringList{} << QStringLiteral("elsewhere/bin") << QStringLiteral("cwd");
    }

    void unknown_program_folder_falls_back_to_the_current_folder() {
        QCOMPARE(resource_base_folder_for(QString(), QStringLiteral("/tmp/ici")), QStringLiteral("/tmp/ici"));
    }

    void installed_fonts_are_registered_from_the_share_folder() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QDir root(dir.path());
        make_folders(root, {QStringLiteral("usr/bin"), QStringLiteral("usr/share/relevio/resources/fonts")});
        const QString source = QStringLiteral(RELEVIO_SOURCE_DIR "/resources/fonts/Lexend-Regular.ttf");
        QVERIFY(QFile::copy(
            source, root.filePath(QStringLiteral("usr/share/relevio/resources/fonts/Lexend-Regular.ttf"))));
        // The fallback folder is never created, so the font can only come from the share folder.
        const QString base = resource_base_folder_for(root.filePath(QStringLiteral("usr/bin")),
                                                      root.filePath(QStringLiteral("nowhere")));
        QCOMPARE(register_application_fonts(base), QStringLiteral("Lexend"));
    }
};

RELEVIO_TEST_MAIN(TestResources)
#include "test_resources.moc"
