/*
 * Drives the undo and redo history with commands that log their runs, then checks the log, the
 * stacks and the saved flag. Before each test, init() empties the log, resets the flag and builds
 * a new manager whose hooks log too. A test hands commands over to the manager, which runs them
 * and then calls its hooks. Failure tests make a command throw and check that neither stack nor
 * hook shows a trace of it. The last test reaches the same manager through the service.
 */
#include "support/test_support.h"

#include "core/command.h"
#include "core/history_manager.h"
#include "core/history_service.h"

#include <QRegularExpression>

#include <memory>
#include <stdexcept>

using namespace relevio;

namespace {

// Writes what happens, in order, to a shared journal; the history's hooks write to the same one, so a
// test reads the exact order of effects.
class JournalCommand : public Command {
public:
    // The journal is held by reference and must outlive the command. The optional counter rises
    // here and falls in the destructor, so a test can see when the history really destroys its
    // commands.
    JournalCommand(QString name, QStringList& journal, int* alive = nullptr)
        : name_(std::move(name)), journal_(journal), alive_(alive) {
        if (alive_)
            ++*alive_;
    }
    ~JournalCommand() override {
        if (alive_)
            --*alive_;
    }
    void execute() override {
        // Throws before writing, so a failed run leaves no entry of its own and an empty journal
        // also proves that no hook ran.
        if (fail_execute)
            throw std::runtime_error("execute failed");
        journal_ << QStringLiteral("execute ") + name_;
    }
    void undo() override {
        if (fail_undo)
            throw std::runtime_error("undo failed");
        journal_ << QStringLiteral("undo ") + name_;
    }

    // Public so that a test can switch the failure on or off while the history already owns the
    // command.
    bool fail_execute = false;
    bool fail_undo = false;

private:
    QString name_;
    QStringList& journal_;
    int* alive_;
};

// The project's saved flag as the application context keeps it.
struct Project {
    bool saved = true;
};

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

    QStringList journal;
    Project project;
    std::unique_ptr<HistoryManager> history;

    // Ties each command to the fixture's journal, the list the hooks write to. The caller owns the
    // result until it moves it into the history.
    std::unique_ptr<JournalCommand> command(const char* name, int* alive = nullptr) {
        return std::make_unique<JournalCommand>(QString::fromLatin1(name), journal, alive);
    }

private Q_SLOTS:
    // Qt Test calls this before every test function, so no stack, flag or hook carries over from
    // the test before.
    void init() {
        journal.clear();
        project = {};
        // The refresh hook reads the history member when it is called, so it must not run while
        // the manager is still being constructed. It logs both stack states as 1 or 0, which shows
        // what a listener would see at that moment.
        history = std::make_unique<HistoryManager>(HistoryHooks{[this] {
                                                                    journal << QStringLiteral(
                                                                                   "refresh undo=%1 redo=%2")
                                                                                   .arg(history->can_undo())
                                                                                   .arg(history->can_redo());
                                                                },
                                                                [this] {
                                                                    project.saved = false;
                                                                    journal << QStringLiteral("unsaved");
                                                                },
                                                                {}});
        // The autosave exists only after the history in the context's construction order.
        history->set_mark_autosave_dirty([this] { journal << QStringLiteral("autosave dirty"); });
    }

    void each_change_runs_command_then_refresh_unsaved_autosave() {
        history->execute(command("A"));
        history->undo();
        history->redo();
        // The refresh after "execute A" already reads undo=1, so the stacks must be updated before
        // the hooks run.
        QCOMPARE(journal, (QStringList{"execute A", "refresh undo=1 redo=0", "unsaved", "autosave dirty",
                                       "undo A", "refresh undo=0 redo=1", "unsaved", "autosave dirty",
                                       "execute A", "refresh undo=1 redo=0", "unsaved", "autosave dirty"}));
    }

    void new_command_after_undo_drops_the_redo_branch() {
        history->execute(command("A"));
        history->execute(command("B"));
        history->undo();
        history->execute(command("C"));
        QVERIFY(!history->can_redo());
        journal.clear();
        history->undo();
        history->undo();
        QVERIFY(!history->can_undo());
        // The trailing space in the filter matters: refresh entries contain "undo=" and would
        // otherwise match as well.
        QCOMPARE(journal.filter(QStringLiteral("undo ")), (QStringList{"undo C", "undo A"}));
        history->redo();
        history->redo();
        QCOMPARE(journal.filter(QStringLiteral("execute ")), (QStringList{"execute A", "execute C"}));
    }

    // The settling hook runs before every change; what it commits (a text typed in place) is a
    // command of its own, which an undo then takes back first and which drops the redo branch.
    void settling_runs_before_each_change_and_may_add_its_own_step() {
        bool pending_edit = false;
        history->set_before_change([&] {
            journal << QStringLiteral("settle");
            if (pending_edit) {
                // Cleared before the nested execute: if that call enters the hook again, it finds
                // nothing pending instead of committing "typed" over and over.
                pending_edit = false;
                history->execute(command("typed"));
            }
        });
        history->execute(command("A"));
        QCOMPARE(journal.mid(0, 2), (QStringList{"settle", "execute A"}));

        journal.clear();
        pending_edit = true;
        history->undo();
        QCOMPARE(journal.filter(QRegularExpression(QStringLiteral("^(execute|undo) "))),
                 (QStringList{"execute typed", "undo typed"}));
        // The hook put "typed" on top of A and the undo took just "typed" back, so A is still
        // undoable and "typed" can be redone.
        QVERIFY(history->can_undo() && history->can_redo());

        history->undo();
        journal.clear();
        pending_edit = true;
        history->redo(); // the typed step replaced the redo branch: nothing left to redo
        QCOMPARE(journal.filter(QRegularExpression(QStringLiteral("^(execute|undo) "))),
                 (QStringList{"execute typed"}));
        QVERIFY(!history->can_redo());

        // Nothing to undo or redo: no settling either, so an idle key press changes nothing.
        while (history->can_undo()) {
            history->undo();
        }
        journal.clear();
        history->undo();
        // Accepts an empty journal or a lone "settle"; a command, refresh, unsaved or autosave
        // entry fails the test.
        QVERIFY(journal.isEmpty() || journal == QStringList{"settle"});
    }

    void redo_keeps_the_rest_of_the_redo_stack() {
        history->execute(command("A"));
        history->execute(command("B"));
        history->undo();
        history->undo();
        // Redo runs the command's execute() again but must not drop the redo branch as a new
        // command does, or B would be lost here.
        history->redo();
        QVERIFY(history->can_redo());
        journal.clear();
        history->redo();
        QCOMPARE(journal.first(), QStringLiteral("execute B"));
    }

    void failing_execute_records_nothing() {
        history->execute(command("A"));
        history->execute(command("B"));
        // Leaves A undoable and B redoable, so damage to either stack by the failing command would
        // show up below.
        history->undo();
        // The earlier changes cleared the flag; setting it again lets the check below notice an
        // unwanted unsaved mark.
        project.saved = true;
        journal.clear();
        auto failing = command("C");
        failing->fail_execute = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, history->execute(std::move(failing)));
        QVERIFY(journal.isEmpty());
        QVERIFY(project.saved);
        // Both stacks as they were: B can still be redone, then A and B undone.
        history->redo();
        history->undo();
        history->undo();
        QCOMPARE(journal.filter(QRegularExpression(QStringLiteral("^(execute|undo) "))),
                 (QStringList{"execute B", "undo B", "undo A"}));
    }

    void failing_undo_keeps_the_command_undoable() {
        auto owned = command("A");
        // Ownership moves to the history on the next line. The pointer stays valid only while the
        // history keeps the command, which it must also do after the failed undo, since the flag
        // is reset through it.
        JournalCommand* a = owned.get();
        history->execute(std::move(owned));
        journal.clear();
        a->fail_undo = true;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, history->undo());
        QVERIFY(journal.isEmpty());
        QVERIFY(history->can_undo());
        // The command must not have moved to the redo stack, because its effect was not taken
        // back.
        QVERIFY(!history->can_redo());
        a->fail_undo = false;
        history->undo();
        QCOMPARE(journal.first(), QStringLiteral("undo A"));
    }

    void undo_and_redo_on_empty_stacks_are_silent() {
        history->undo();
        history->redo();
        QVERIFY(journal.isEmpty());
        QVERIFY(project.saved);
    }

    void undo_after_a_save_marks_the_project_unsaved_again() {
        history->execute(command("A"));
        project.saved = true; // the user saves
        history->undo();
        QVERIFY(!project.saved);
        project.saved = true;
        // Redo counts as a change of its own, so it marks the project unsaved just as undo does.
        history->redo();
        QVERIFY(!project.saved);
    }

    void clear_forgets_commands_and_only_refreshes() {
        int alive = 0;
        history->execute(command("A", &alive));
        history->execute(command("B", &alive));
        // Puts one command on each stack, so a count of 0 after clear() proves that both stacks
        // were emptied and their commands destroyed.
        history->undo();
        project.saved = true;
        journal.clear();
        history->clear();
        // The whole journal is compared: no unsaved or autosave entry may appear, and the refresh
        // must come after the stacks are empty.
        QCOMPARE(journal, QStringList{"refresh undo=0 redo=0"});
        QVERIFY(project.saved);
        QCOMPARE(alive, 0);
    }

    void service_runs_commands_on_its_manager() {
        // The service works on the manager it is given and keeps no separate stacks: what it runs
        // is undoable through either, and its clear() empties the manager too.
        HistoryService service(*history);
        service.execute(command("A"));
        QVERIFY(history->can_undo() && service.can_undo());
        service.undo();
        QVERIFY(service.can_redo() && !service.can_undo());
        service.redo();
        service.clear();
        QVERIFY(!history->can_undo() && !history->can_redo());
        QCOMPARE(journal.filter(QRegularExpression(QStringLiteral("^(execute|undo) "))),
                 (QStringList{"execute A", "undo A", "execute A"}));
    }
};

RELEVIO_TEST_MAIN(TestHistory)
#include "test_history.moc"
