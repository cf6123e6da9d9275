// What the user reads when the system refuses: French, true to the cause, and the previous file left
// as it was. A file-size limit on the process stands in for a full disk: writes past it fail as a
// full disk's do, and Qt reports them the same way.

#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "base/system_error_text.h"
#include "project/project_manager.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTabBar>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

using namespace relevio;
using namespace relevio::tests;

namespace {

// Writes past `bytes` fail with EFBIG while this lives, as they would on a disk that is full.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored before the limit drops, because its default action ends the process; once
    // ignored, the write call returns an error instead. The limit applies to the whole process, so
    // an instance should live only around the write under test.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous_;
        // Only the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
        // process raise the soft one again in the destructor.
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler comes back, so there is no moment when a
        // low limit meets the default, fatal action.
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previous_handler_);
    }

private:
    rlimit previous_{};
    void (*previous_handler_)(int) = nullptr;
};

// A file that can't be opened and an empty file both give an empty array. Callers compare with a
// non-empty text, so a lost file fails the check as surely as a changed one.
QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString kDemo = QStringLiteral(RELEVIO_SOURCE_DIR "/samples/demo-maison.rvproj");

} // namespace

class TestSystemMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void system_reasons_are_said_in_french_data() {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("said");
        QTest::newRow("full disk") << "No space left on device"
                                   << "plus d'espace libre sur le disque";
        QTest::newRow("folder") << "Is a directory"
                                << "c'est un dossier, pas un fichier";
        QTest::newRow("read-only") << "Read-only file system"
                                   << "le support est en lecture seule";
        // A reason made of two parts is translated on both sides of the colon, and the colon gets
        // the space that French puts before it.
        QTest::newRow("libzip and system") << "Failure to create temporary file: Permission denied"
                                           << "impossible de créer le fichier temporaire : accès refusé";
        QTest::newRow("nothing said") << ""
                                      << "erreur inconnue du système";
        QTest::newRow("Qt's unknown") << "Unknown error"
                                      << "erreur inconnue du système";
        QTest::newRow("already French") << "Aucun espace disponible sur le disque"
                                        << "Aucun espace disponible sur le disque";
        // A text that is already French must come back unchanged, even though its colon makes it
        // look like a two-part reason.
        QTest::newRow("a colon in a French text") << "Erreur : lecture"
                                                  << "Erreur : lecture";
    }
    void system_reasons_are_said_in_french() {
        QFETCH(QString, reason);
        QFETCH(QString, said);
        QCOMPARE(french_error_text(reason), said);
    }

    void an_unknown_reason_gives_way_to_the_system_call_s() {
        // The error number is used only when the text says nothing useful. Below, "Permission
        // denied" wins over ENOSPC because it is specific, and an empty text with error 0 leaves
        // just the generic sentence.
        QCOMPARE(french_failure_text(QStringLiteral("Unknown error"), ENOSPC),
                 QStringLiteral("plus d'espace libre sur le disque"));
        QCOMPARE(french_failure_text(QStringLiteral("Permission denied"), ENOSPC),
                 QStringLiteral("accès refusé"));
        QCOMPARE(french_failure_text(QString(), 0), QStringLiteral("erreur inconnue du système"));
    }

    void a_failed_last_write_keeps_the_previous_file_and_says_why() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("registre.csv"));
        write_file(path, "ancien contenu");
        QString reason;
        {
            // The old content is written before this line, outside the limit. The save file is
            // declared after the limit and so is destroyed first, with its cleanup still running
            // under it.
            const FileSizeLimit limit(64);
            QSaveFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Smaller than the file's buffer: nothing fails before the commit.
            QCOMPARE(file.write(QByteArray(1000, 'x')), qint64(1000));
            // QSaveFile writes to a temporary file and renames it over the target on commit. The
            // 1000 bytes are still buffered at this point, so the flush inside the commit is what
            // meets the 64-byte limit, and the rename must not happen.
            QVERIFY(!commit_save_file(file, &reason));
        }
        QCOMPARE(contents(path), QByteArray("ancien contenu"));
        QCOMPARE(reason, QStringLiteral("fichier trop volumineux pour ce support"));
        // The old file must be the only one left in the folder, so the temporary file of the
        // failed save has to be removed as well.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("registre.csv")});
    }

    void a_full_disk_is_reported_in_french_and_the_old_file_kept_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("file_name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("register") << "register"
                                  << "registre.csv"
                                  << "Erreur d'Export"
                                  << "Impossible d'enregistrer le registre.";
        QTest::newRow("image") << "image"
                               << "plan.png"
                               << "Erreur d'Export"
                               << "Impossible d'enregistrer l'image.";
        // The refusal is searched for inside the message, so a fragment is enough, and the cause
        // can follow it in the same text.
        QTest::newRow("project") << "project"
                                 << "copie.rvproj"
                                 << "Erreur"
                                 << "Impossible d'écrire l'archive";
    }
    void a_full_disk_is_reported_in_french_and_the_old_file_kept() {
        QFETCH(QString, what);
        QFETCH(QString, file_name);
        QFETCH(QString, title);
        QFETCH(QString, refusal);
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // Ownership moves to install_user_dialogs(), and this plain pointer stays behind to queue
        // answers and read what was asked. It may be used only while the scripted object is
        // installed.
        ScriptedUserDialogs* dialogs = scripted.get();
        auto previous = install_user_dialogs(std::move(scripted));
        {
            MainWindow window(QStringLiteral("Lexend"), true);
            QVERIFY(window.open_project_path(kDemo));
            window.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
            QTemporaryDir folder;
            const QString out = folder.filePath(file_name);
            write_file(out, "ancien contenu");
            // Forgetting what was recorded while the project opened means that the first message
            // found later comes from the export or save itself.
            dialogs->asked.clear();
            dialogs->file_answers = {out};
            dialogs->yes_no_answers = {true}; // replace the old file
            dialogs->dialog_answers.push_back([](QDialog&) { return int(QDialog::Accepted); });
            ProjectManager& project = *window.context->project_manager;
            bool done = true;
            {
                // The limit covers just the operation under test. Opening the project, writing the
                // old file and closing the window all need normal writes.
                const FileSizeLimit limit(300); // below each of the three files
                done = what == "register" ? project.export_probe_register()
                       : what == "image"  ? project.export_as_image()
                                          : project.save_project_as();
            }
            QVERIFY(!done);
            QCOMPARE(contents(out), QByteArray("ancien contenu"));
            // The record also holds entries of other kinds, so the search skips to the first
            // message. The check against end() must come before the iterator is read.
            const auto shown = std::find_if(dialogs->asked.begin(), dialogs->asked.end(),
                                            [](const auto& q) { return q.kind == QLatin1String("message"); });
            QVERIFY(shown != dialogs->asked.end());
            QVERIFY2(shown->title.startsWith(title), qPrintable(shown->title));
            const QString text = shown->text;
            QVERIFY2(text.contains(refusal), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("fichier trop volumineux pour ce support")),
                     qPrintable(text));
            // Neither the generic Qt text nor the system's own English wording for EFBIG may
            // remain beside the French cause.
            QVERIFY2(!text.contains(QStringLiteral("Unknown error")) &&
                         !text.contains(QStringLiteral("File too large")),
                     qPrintable(text));
            // The failed operation can leave the project marked as unsaved; setting this lets the
            // window close at the end of the block without asking.
            project.work_is_saved = true;
        }
        // The window is already destroyed by now, so whatever it asked while closing still went to
        // the scripted dialogs.
        install_user_dialogs(std::move(previous));
    }

    // The path has the project extension but is a directory, so the extension alone can't decide.
    // The real program is run in its own process because the exit code and the error stream are
    // part of what is checked.
    void a_folder_given_as_a_project_is_named_as_one() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("dossier.rvproj"));
        QVERIFY(QDir().mkpath(path));
        QProcess process;
        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--info"), path});
        // This is also false when the program could not be started, so it has to pass before the
        // exit code means anything.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(errors.contains(QStringLiteral("est un dossier, pas un fichier de projet")),
                 qPrintable(errors));
    }
};

RELEVIO_TEST_MAIN(TestSystemMessages)
#include "test_system_messages.moc"
