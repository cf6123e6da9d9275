/*
 * Drives a real main window, and in the last tests the command-line program, through the life of a
 * project: guarded replacement, saving, autosave, recovery, per-instance folders, report and
 * layers. Questions are answered by a scripted dialogs object, so a test queues its answers first,
 * then calls the project, then reads what was asked. Recovery happens while the window is being
 * built, which is why those tests write the recovery file and queue the answers before creating
 * it. Tests that recover or autosave build the window without the second constructor argument.
 * Several of them set work_is_saved at the end, so that closing has nothing to ask about.
 */
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item_protocol.h"
#include "core/records/annotation_models.h"
#include "app/app_context.h"
#include "base/app_settings_manager.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_manager.h"
#include "core/interactive_graphics_view.h"
#include "project/autosave_manager.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QGraphicsView>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

using namespace relevio;
using namespace relevio::tests;

namespace {
// Changes nothing, so running it through the history manager shows that the autosave reacts to a
// command having run, not to a difference in the project.
struct Noop : Command {
    void execute() override {}
    void undo() override {}
};

// The anchor goes to start_pos while end_pos is the same for all probes, so in the report test it
// is start_pos alone that can place two probes in different zones.
RecordPtr probe(const char* id, const char* type, const char* number, QPointF anchor = {}) {
    return AnnotationModel::create(Json{{"id", id},
                                        {"probe_type", type},
                                        {"number", number},
                                        {"start_pos", {anchor.x(), anchor.y()}},
                                        {"end_pos", {0, 0}}});
}

// The points are the corners in order, without repeating the first one at the end: four points
// make a square.
RecordPtr zone(const char* name, std::vector<std::pair<double, double>> points) {
    // Starting from an array, not from a default null value, keeps an empty list of points an
    // empty array.
    Json array = Json::array();
    for (auto [x, y] : points) {
        // Two numbers in braces become a nested array: the corner (10, 30) is stored as [10.0,
        // 30.0].
        array.push_back({x, y});
    }
    return ZoneModel::create(Json{{"points", array}, {"name", name}});
}
} // namespace

class TestProjectLifecycle : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;
    // One folder for the whole run, since all slots run on the same object. A file left by one
    // test is still there in the next, so the tests keep to file names of their own.
    QTemporaryDir dir;

    // Ownership passes to the installed dialogs; the raw pointer is kept to queue answers and read
    // questions. After another call, a pointer saved earlier no longer leads to the script in use.
    void install_dialogs() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // Taken before the move below, which leaves the unique_ptr empty.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
    }
    // This file lies in the application's data folder, not in the temporary one, so it outlives
    // the run unless a test or init() removes it.
    QString autosave_path() const {
        return QDir(ProjectManager::data_folder()).filePath(QStringLiteral("session_recovery.autosave"));
    }

    // What a lock file of this machine holds, with the process id of one that has ended.
    QByteArray lock_contents_of_ended_process() {
        QProcess ended;
        // A program that exits at once, which gives a process id that was real on this machine.
        ended.start(QStringLiteral("true"), {});
        ended.waitForStarted();
        // Must be read before waiting for the end: processId() gives 0 once the process no longer
        // runs.
        const qint64 pid = ended.processId();
        ended.waitForFinished();
        const QString probe = dir.filePath(QStringLiteral("probe.lock"));
        // QLockFile writes the process id on the first line and details of the application and
        // host after it. Taking a real lock gets those details right for this machine.
        QLockFile lock(probe);
        lock.tryLock(0);
        // Read while the lock is held, because unlock() deletes the file.
        QByteArray contents = read_file(probe);
        lock.unlock();
        // mid() starts at the line break itself, so just the first line changes: "512\napp\nhost"
        // with an ended process 498 becomes "498\napp\nhost".
        return QByteArray::number(pid) + contents.mid(contents.indexOf('\n'));
    }

private Q_SLOTS:
    // Runs before each test. Settings and the recovery file are stored outside the test object,
    // and a recovery file left behind would make the next window ask a question that its test has
    // not scripted.
    void init() {
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
        QFile::remove(autosave_path());
        install_dialogs();
    }

    void guard_cancel_keeps_and_discard_replaces_the_work() {
        MainWindow window(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window.context->project_manager;
        project.annotations.push_back(probe("p-1", "prelevement", "1"));
        // The direct push_back goes through no project method, so the unsaved state is set by
        // hand; without it the guard has nothing to protect.
        window.context->mark_as_unsaved();
        // Answers are positions among the offered choices: 0 saves, 1 drops the work, 2 cancels.
        dialogs->choice_answers = {2};
        QVERIFY(!project.new_blank_project());
        QCOMPARE(project.annotations.size(), std::size_t(1));
        QVERIFY(!project.work_is_saved);

        // "Quitter sans sauvegarder", then cancelling the image dialog: the old work stays.
        dialogs->choice_answers = {1};
        // No file answer is queued, which counts as a cancelled dialog. The guard has already
        // agreed here, so this shows that agreeing does not yet clear anything.
        QVERIFY(!project.new_project());
        QCOMPARE(project.annotations.size(), std::size_t(1));
        QVERIFY(!project.work_is_saved);

        // The work is still unsaved after the cancelled attempt, so the guard asks again and needs
        // a new answer.
        dialogs->choice_answers = {1};
        QVERIFY(project.new_blank_project());
        QVERIFY(project.annotations.empty());
        QVERIFY(project.work_is_saved);
        // A blank project still has one layer for new annotations to go on.
        QCOMPARE(project.layers.size(), std::size_t(1));
        QCOMPARE(window.windowTitle(), QStringLiteral("Relevio - Nouveau Projet"));
    }

    void save_answer_whose_save_fails_stops_the_command() {
        MainWindow window(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window.context->project_manager;
        window.context->mark_as_unsaved();
        dialogs->choice_answers = {0}; // "Sauvegarder": nothing to save, so the guard stops
        // A save that fails must count as a refusal: going on would lose the very work the user
        // asked to keep.
        QVERIFY(!project.new_blank_project());
        QCOMPARE(dialogs->message_titles(), QStringList{"Action impossible"});
        QVERIFY(!project.work_is_saved);
    }

    // Qt adds no default suffix to a name with a dot: the question must be about the name that is
    // really written, extension included.
    void save_asks_before_replacing_the_file_it_really_writes() {
        MainWindow window(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window.context->project_manager;
        // Gives the project something to save, as an empty one is refused.
        project.source_image = QImage(8, 6, QImage::Format_ARGB32);
        project.source_image.fill(Qt::red);
        // The date makes the name look as if it already had the suffix "2025", the case in which
        // no default suffix is added.
        const QString typed = dir.filePath(QStringLiteral("Relevé 12.03.2025"));
        const QString written = typed + QStringLiteral(".rvproj");
        write_file(written, "ancien relevé");

        // "Non" opens the dialog again on that name; cancelling it leaves the file alone.
        dialogs->file_answers = {typed};
        dialogs->yes_no_answers = {false};
        QVERIFY(!project.save_project_as());
        QCOMPARE(read_file(written), QByteArray("ancien relevé"));
        QStringList kinds;
        for (const auto& question : dialogs->asked) {
            kinds << question.kind;
        }
        // The first dialog uses up the single file answer; after the refusal the dialog comes
        // back, finds no answer left and is cancelled.
        QCOMPARE(kinds, (QStringList{"save_file", "overwrite", "save_file"}));
        QCOMPARE(dialogs->asked[1].text, written);

        dialogs->asked.clear();
        dialogs->file_answers = {typed};
        dialogs->yes_no_answers = {true};
        QVERIFY(project.save_project_as());
        QCOMPARE(project.current_project_path, written);
        QVERIFY(read_file(written) != QByteArray("ancien relevé"));
        // Changed bytes alone would not prove a good save; a readable project.json entry shows
        // that a project archive replaced the old text.
        QVERIFY(!archive_entry(written, QStringLiteral("project.json")).isEmpty());

        // A name free on disk, dots and all, is written without a question.
        dialogs->asked.clear();
        const QString fresh = dir.filePath(QStringLiteral("Relevé 13.03.2025"));
        dialogs->file_answers = {fresh};
        QVERIFY(project.save_project_as());
        // The one entry is the save dialog itself; an overwrite question would make it two.
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QVERIFY(QFileInfo::exists(fresh + QStringLiteral(".rvproj")));
        // Nothing may be left under the bare typed name, which would look like a second,
        // unreadable project.
        QVERIFY(!QFileInfo::exists(fresh));
    }

    // Every dialog starts where the project is, proposing the project's name with its own extension;
    // with no project, in the folder last chosen, even after a restart.
    void file_dialogs_start_beside_the_project_with_its_name() {
        const QString target = dir.filePath(QStringLiteral("Chantier Dupont.rvproj"));
        {
            // The inner block ends this window before the next one is built, which stands in for a
            // restart.
            MainWindow window(QStringLiteral("Lexend"), true);
            ProjectManager& project = *window.context->project_manager;
            project.source_image = QImage(8, 6, QImage::Format_ARGB32);
            project.source_image.fill(Qt::red);
            project.annotations.push_back(probe("p-1", "prelevement", "1"));
            dialogs->file_answers = {target};
            QVERIFY(project.save_project_as());
            // Drops the save dialog from the record, so that the two commands below are at
            // positions 0 and 1.
            dialogs->asked.clear();
            // The queued file answer was used by the save, so both dialogs are cancelled and both
            // commands return false. What matters is the starting place each one recorded.
            QVERIFY(!project.export_probe_register());
            QVERIFY(!project.open_project());
            QCOMPARE(dialogs->asked.size(), std::size_t(2));
            // A dialog that writes is given a full proposed file name, here with .csv in place of
            // .rvproj; the one that opens a project is given just the folder.
            QCOMPARE(dialogs->asked[0].directory, dir.filePath(QStringLiteral("Chantier Dupont.csv")));
            QCOMPARE(dialogs->asked[1].directory, dir.path());
            QCOMPARE(project.suggested_path(QStringLiteral(".png")),
                     dir.filePath(QStringLiteral("Chantier Dupont.png")));
            QCOMPARE(project.suggested_path(QStringLiteral(".plan")),
                     dir.filePath(QStringLiteral("Chantier Dupont.plan")));
        }
        MainWindow window(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window.context->project_manager;
        // The new window knows no project, so the folder compared below can only come from what
        // was stored earlier.
        QVERIFY(project.current_project_path.isEmpty());
        QCOMPARE(project.dialog_folder(), dir.path());
        dialogs->asked.clear();
        QVERIFY(!project.new_project());
        QCOMPARE(dialogs->asked.back().directory, dir.path());
    }

    void autosave_writes_only_after_a_command() {
        MainWindow window(QStringLiteral("Lexend"));
        AutosaveManager& autosave = *window.context->autosave_manager;
        ProjectManager& project = *window.context->project_manager;
        QVERIFY(autosave.timer->isActive());
        // In milliseconds: one minute.
        QCOMPARE(autosave.timer->interval(), 60000);
        project.annotations.push_back(probe("p-1", "prelevement", "1"));
        // Calling the slot directly stands for the timer firing and spares the test a minute of
        // waiting.
        autosave.on_timer_tick();
        QVERIFY(!QFile::exists(autosave_path())); // no command since the start
        // Running a command through the history manager is what marks the autosave as due; the
        // annotation added above did not.
        window.context->history_manager->execute(std::make_unique<Noop>());
        autosave.on_timer_tick();
        const Json written = Json::parse(read_file(autosave_path()).toStdString());
        QCOMPARE(written["version"].get<std::string>(), std::string("5.0_autosave"));
        // The key is written even without a picture, with null as its value.
        QVERIFY(written["image_path"].is_null());
        QCOMPARE(written["annotations"].size(), std::size_t(1));
        // With the file gone, a needless second write would show, because the file would come
        // back.
        QFile::remove(autosave_path());
        autosave.on_timer_tick();
        QVERIFY(!QFile::exists(autosave_path())); // clean again until the next command
        window.context->project_manager->work_is_saved = true; // let the window close without a prompt
    }

    void recovery_restores_an_unnamed_modified_project() {
        Json data = read_fixture_json("all_kinds_project.json");
        // Turns the fixture of an archived project into an autosave, which names its picture by a
        // path under image_path, here null for none.
        data.erase("image_filename");
        data["version"] = "5.0_autosave";
        data["image_path"] = nullptr;
        write_file(autosave_path(), QByteArray::fromStdString(data.dump()));
        dialogs->yes_no_answers = {true};
        MainWindow window(QStringLiteral("Lexend"));
        QCOMPARE(dialogs->asked.front().title, QStringLiteral("Récupération de session"));
        ProjectManager& project = *window.context->project_manager;
        QCOMPARE(project.annotations.size(), std::size_t(10));
        QVERIFY(project.current_project_path.isEmpty());
        // The asterisk marks unsaved work: what was recovered is not yet in any project file.
        QCOMPARE(window.windowTitle(), QStringLiteral("Relevio - Nouveau Projet*"));
        // Two separate states: the project is unsaved, yet the autosave has nothing due until the
        // next command.
        QVERIFY(!window.context->autosave_manager->is_dirty);
        QVERIFY(!QFile::exists(autosave_path()));
        project.work_is_saved = true;
    }

    // The recovery runs before the window is shown: the fit made then must be made again once the
    // canvas has its real size, or the plan shows as a thumbnail.
    void recovered_background_fills_the_canvas_once_shown() {
        const QString image_path = dir.filePath(QStringLiteral("scan-recupere.png"));
        // The picture has a ratio of 4 to 3, large enough that a fit made for a tiny canvas is
        // easy to tell from the right one.
        QImage scan(1600, 1200, QImage::Format_RGB32);
        scan.fill(Qt::white);
        QVERIFY(scan.save(image_path));
        Json data = Json::object();
        data["version"] = "5.0_autosave";
        data["image_path"] = image_path.toStdString();
        data["annotations"] = Json::array({probe("p-1", "prelevement", "1", {800, 600})->to_json()});
        write_file(autosave_path(), QByteArray::fromStdString(data.dump()));
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio"))
            .setValue(QStringLiteral("main_window/last_tab_index"), 1);
        dialogs->yes_no_answers = {true};
        MainWindow window(QStringLiteral("Lexend"));
        QCOMPARE(window.context->project_manager->current_image_path, image_path);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets work queued by showing the window, such as layout and a later fit, run before
        // anything is measured.
        QCoreApplication::processEvents();
        QGraphicsView* view = window.canvas_view;
        const QRect viewport = view->viewport()->rect();
        // mapFromScene() gives a polygon in viewport pixels; its bounding box is the space the
        // picture takes on screen.
        const QRect shown = view->mapFromScene(QRectF(0, 0, 1600, 1200)).boundingRect();
        const QString where = QStringLiteral("picture %1x%2 in a %3x%4 viewport")
                                  .arg(shown.width())
                                  .arg(shown.height())
                                  .arg(viewport.width())
                                  .arg(viewport.height());
        // The whole picture must be visible, so a fit that is too large fails here. The four extra
        // pixels on each side allow for rounding and borders.
        QVERIFY2(viewport.adjusted(-4, -4, 4, 4).contains(shown), qPrintable(where));
        // A fit that keeps proportions touches the viewport on one axis only. In an 800x500
        // viewport the picture would be about 667x500: the height matches, the width is 133 short,
        // and the test passes. A thumbnail misses on both.
        QVERIFY2(std::abs(shown.width() - viewport.width()) <= 6 ||
                     std::abs(shown.height() - viewport.height()) <= 6,
                 qPrintable(where));
        window.context->project_manager->work_is_saved = true;
    }

    void recovery_declined_or_broken_deletes_the_file() {
        // Valid JSON, so it is the refusal, not a parse error, that leads to the deletion.
        write_file(autosave_path(), "{}");
        dialogs->yes_no_answers = {false};
        {
            MainWindow window(QStringLiteral("Lexend"));
            QVERIFY(window.context->project_manager->annotations.empty());
        }
        QVERIFY(!QFile::exists(autosave_path()));

        // Here the user accepts, so the file is parsed and the parsing fails.
        write_file(autosave_path(), "{ pas du json");
        dialogs->yes_no_answers = {true};
        MainWindow window(QStringLiteral("Lexend"));
        QCOMPARE(dialogs->message_titles(), QStringList{"Erreur de Récupération"});
        // The rest of the text is the detail of the error, so just the fixed beginning is
        // compared.
        QVERIFY(dialogs->asked.back().text.startsWith(QStringLiteral("Impossible de récupérer la session.\nErreur : ")));
        // If a broken file were kept, the same question and the same error would return at each
        // start.
        QVERIFY(!QFile::exists(autosave_path()));
    }

    void recovery_with_a_missing_image_asks_to_locate_it() {
        Json data = Json::object();
        data["image_path"] = "/disparu/plan.png";
        data["annotations"] = Json::array({probe("p-1", "prelevement", "1")->to_json()});
        write_file(autosave_path(), QByteArray::fromStdString(data.dump()));
        // Yes to the recovery, then no to locating the picture, in the order the questions come.
        dialogs->yes_no_answers = {true, false};
        MainWindow window(QStringLiteral("Lexend"));
        // Entry 0 is the recovery question. The text shows the file name alone, not the folder it
        // was in.
        QCOMPARE(dialogs->asked[1].text,
                 QStringLiteral("L'image de fond « plan.png » est introuvable.\nVoulez-vous la localiser manuellement ou "
                                "continuer sans image ?"));
        QCOMPARE(window.context->project_manager->annotations.size(), std::size_t(1));
        // The annotations are kept but the lost path is dropped, so the project goes on as one
        // without a picture.
        QVERIFY(window.context->project_manager->current_image_path.isEmpty());
        window.context->project_manager->work_is_saved = true;
    }

    void closing_normally_deletes_the_recovery_file() {
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        // Written after the window is built; earlier, it would have started a recovery.
        write_file(autosave_path(), "{}");
        // close() returns true when the window accepts. Nothing is modified, so no answer has to
        // be queued.
        QVERIFY(window.close());
        QVERIFY(!QFile::exists(autosave_path()));
    }

    void each_instance_unpacks_into_a_folder_of_its_own() {
        const QDir sessions(
            QDir(ProjectManager::data_folder()).filePath(QStringLiteral("temp_project_files")));
        QVERIFY(sessions.mkpath(QStringLiteral(".")));
        // Left by an instance that has ended: its lock names a process that no longer runs.
        const QString stale = sessions.filePath(QStringLiteral("session-4000000-0badf00d"));
        QVERIFY(QDir().mkpath(stale));
        write_file(QDir(stale).filePath(QStringLiteral("background_image.png")), png_bytes());
        // The lock lies beside the folder, under the same name plus .lock, not inside it. Its
        // contents must name an ended process: with a live one the folder would count as in use.
        write_file(stale + QStringLiteral(".lock"), lock_contents_of_ended_process());
        // Held by a running instance (this one), and a folder of another origin.
        const QString live = sessions.filePath(QStringLiteral("session-1-deadbeef"));
        // Keeping this object locked makes the owner a running process, so the clean-up must pass
        // the folder over.
        QLockFile held(live + QStringLiteral(".lock"));
        QVERIFY(held.tryLock(0));
        QVERIFY(QDir().mkpath(live));
        // Shares the "session-" beginning but lacks the number and hexadecimal part, so the
        // clean-up must not take it for one of its own.
        const QString foreign = sessions.filePath(QStringLiteral("session-mes-plans"));
        QVERIFY(QDir().mkpath(foreign));

        // Declared outside the block because it is needed once both windows are gone.
        QString first_folder;
        {
            MainWindow first(QStringLiteral("Lexend"));
            first_folder = first.context->project_manager->temp_project_dir;
            QVERIFY(!QFileInfo::exists(stale));
            QVERIFY(!QFileInfo::exists(stale + QStringLiteral(".lock")));
            QVERIFY(QFileInfo::exists(live));
            QVERIFY(QFileInfo::exists(foreign));
            QCOMPARE(QFileInfo(first_folder).absolutePath(), sessions.absolutePath());
            write_file(QDir(first_folder).filePath(QStringLiteral("background_image.png")), png_bytes());

            // Both windows live in one process, so a folder named by the process id alone would
            // clash.
            MainWindow second(QStringLiteral("Lexend"));
            const QString second_folder = second.context->project_manager->temp_project_dir;
            QVERIFY(second_folder != first_folder);
            QVERIFY(QFileInfo(second_folder).isDir());
            // Starting a second instance leaves the first one's files alone.
            QVERIFY(QFileInfo::exists(QDir(first_folder).filePath(QStringLiteral("background_image.png"))));
        }
        // Each instance removes its own folder when it ends.
        QVERIFY(!QFileInfo::exists(first_folder));
        QVERIFY(!QFileInfo::exists(first_folder + QStringLiteral(".lock")));
        QVERIFY(QFileInfo::exists(live));
        // These folders lie in the data folder, which the temporary folder does not clean up, so
        // they are removed by hand. The lock goes first.
        held.unlock();
        QDir(live).removeRecursively();
        QDir(foreign).removeRecursively();
    }

    void report_rows_and_zones() {
        MainWindow window(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window.context->project_manager;
        // The small square lies inside the large one. A probe at (20, 20) is in both and must be
        // reported in the inner one, though the outer one is listed first; (500, 500) is in
        // neither.
        project.annotations = {
            zone("Grande", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}),
            zone("Petite", {{10, 10}, {30, 10}, {30, 30}, {10, 30}}),
            probe("a", "sd", "SD2", {20, 20}),
            probe("b", "sv", "SV10", {50, 50}),
            probe("c", "sv", "SV9", {500, 500}),
            probe("d", "prelevement", "3", {20, 20}),
            probe("e", "autre", "X", {1, 1}),
        };
        RecordPtr group = GroupModel::create(Json{{"child_models", Json::array()}});
        // This zone surrounds the probe at (500, 500), yet its row says "N/A": a zone inside a
        // group is not used to place probes.
        group->children().push_back(zone("Cachée", {{400, 400}, {600, 400}, {600, 600}, {400, 600}}));
        project.annotations.push_back(group);
        const auto [rows, statistics] = project.get_probes_for_report();
        QStringList order;
        QStringList zones;
        for (const ReportRow& row : rows) {
            order << row.number;
            zones << row.zone;
        }
        // X before 3 and 3 before SD2 show that the number text alone does not set the order.
        // Within one kind the digits compare as a number: SV9 comes before SV10, which plain text
        // order would reverse.
        QCOMPARE(order, (QStringList{"X", "3", "SD2", "SV9", "SV10"}));
        QCOMPARE(zones, (QStringList{"Grande", "Petite", "Petite", "N/A", "Grande"}));
        // The five probes; zones and the group are not counted.
        QCOMPARE(statistics.total, 5);
        // The statistics have an order of their own: this kind leads with 1 although "sv" has 2
        // probes and the first row is of another kind.
        QCOMPARE(statistics.types.front(), std::make_pair(QStringLiteral("Sondage Destructif"), 1));
        // None of the probes carries a result, so all five fall under this one heading.
        QCOMPARE(statistics.results.front(), std::make_pair(QStringLiteral("Non analysé"), 5));
        QCOMPARE(rows[0].type_str, QStringLiteral("Inconnu"));
    }

    void layer_operations() {
        MainWindow window(QStringLiteral("Lexend"), true);
        ProjectManager& project = *window.context->project_manager;
        project.layers = Json::array({LayerService::default_layer(), Json{{"id", "l2"}, {"name", "B"}, {"visible", false}}});
        RecordPtr on_default = probe("p1", "prelevement", "1");
        RecordPtr on_l2 = probe("p2", "prelevement", "2");
        on_l2->set_layer_id(QStringLiteral("l2"));
        project.add_annotation(on_default);
        project.add_annotation(on_l2);
        QVERIFY(!is_layer_visible(project.layers, QStringLiteral("l2")));
        // An id that matches no layer counts as visible, so a record whose layer is gone does not
        // vanish from the plan.
        QVERIFY(is_layer_visible(project.layers, QStringLiteral("nowhere")));
        QCOMPARE(project.find_layer_by_id(QStringLiteral("l2")).value()["name"].get<std::string>(), std::string("B"));
        QVERIFY(!project.find_layer_by_id(QStringLiteral("zz")));
        // Removal goes by identity, not by content: this new record has the same id and fields,
        // and the list still keeps both of its own.
        project.remove_annotation(probe("p1", "prelevement", "1")); // equal, but not the same record
        QCOMPARE(project.annotations.size(), std::size_t(2));
        // The layer takes p2 with it, while p1, which was not put on l2, stays.
        project.remove_layer_and_contents(QStringLiteral("l2"));
        QCOMPARE(project.annotations.size(), std::size_t(1));
        QCOMPARE(project.layers.size(), std::size_t(1));
        project.remove_annotation(on_default);
        QVERIFY(project.annotations.empty());
    }

    void command_line_info_and_save_as() {
        const QString archive = dir.filePath(QStringLiteral("cli.rvproj"));
        write_archive(archive, read_fixture_json("all_kinds_project.json"), "background_image.png", png_bytes(40, 30));
        QProcess process;
        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--info"), archive});
        // The limit is in milliseconds, so a program that hangs fails the test after a minute.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray output = process.readAllStandardOutput();
        // The whole standard output has to parse as one JSON value, so any other text printed
        // there would break this.
        const Json info = Json::parse(output.constBegin(), output.constEnd());
        QCOMPARE(info["annotations"]["probe"].get<int>(), 2);
        QCOMPARE(info["annotations"]["group"].get<int>(), 1);
        QCOMPARE(info["annotations"]["highlight"].get<int>(), 1);
        QCOMPARE(info["plan_objects"]["wall"].get<int>(), 1);
        QCOMPARE(info["plan_objects"].size(), std::size_t(8));
        QCOMPARE(info["layers"].get<int>(), 2);
        QCOMPARE(info["image"]["width"].get<int>(), 40);
        // Records that cannot be read are counted and left out; they do not change the exit code
        // of 0.
        QCOMPARE(info["skipped_records"].get<int>(), 4);

        const QString out = dir.filePath(QStringLiteral("converted"));
        // The same QProcess can start again once the previous run has finished. Its output must be
        // read before that, as start() discards what is left.
        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--save-as=") + out, archive});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QFileInfo::exists(out + QStringLiteral(".rvproj")));

        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--info"), dir.filePath(QStringLiteral("absent.rvproj"))});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        // Errors go to standard error, which keeps standard output free for JSON.
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("Fichier introuvable")));

        // "--info" only reads: no recent project, no settings file written.
        AppSettingsManager settings;
        // Makes sure the file exists with some content, so that comparing its bytes before and
        // after means something.
        settings.set(QStringLiteral("theme"), "light");
        settings.save();
        const QByteArray settings_before = read_file(settings.file_path());
        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--info"), archive});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(read_file(settings.file_path()), settings_before);

        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--help")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().contains("--save-as="));
    }

    void command_line_finds_windows_legacy_images_and_says_why_it_fails() {
        const QString folder = dir.filePath(QStringLiteral("ancien"));
        QDir().mkpath(folder);
        write_file(QDir(folder).filePath(QStringLiteral("plan.png")), png_bytes(7, 3));
        Json data = Json::object();
        // The backslashes are doubled for C++ only. Where a backslash is no separator, the whole
        // text would pass for one file name, so the program has to split it itself to get
        // plan.png.
        data["image_path"] = "C:\\Users\\Relevés\\plan.png";
        const QString found = QDir(folder).filePath(QStringLiteral("trouvé.locproj_v3"));
        // This older format is plain JSON text and not an archive.
        write_file(found, QByteArray::fromStdString(data.dump()));
        data["image_path"] = "C:\\Users\\Relevés\\disparu.png";
        const QString missing = QDir(folder).filePath(QStringLiteral("perdu.locproj_v3"));
        write_file(missing, QByteArray::fromStdString(data.dump()));

        QProcess process;
        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--info"), found});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray output = process.readAllStandardOutput();
        // Width 7 is that of the plan.png beside the project file, which proves that the picture
        // was found there by its name alone.
        QCOMPARE(Json::parse(output.constBegin(), output.constEnd())["image"]["width"].get<int>(), 7);

        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--info"), missing});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        // The message names just the last part of the stored Windows path.
        QVERIFY2(errors.contains(QStringLiteral("L'image de fond « disparu.png » est introuvable.")),
                 qPrintable(errors));
    }
};

// The class is defined in a source file, so the code moc generates for Q_OBJECT has to be included
// here, after the class is complete.
RELEVIO_TEST_MAIN(TestProjectLifecycle)
#include "test_project_lifecycle.moc"
