/*
 * Checks that one undo/redo entry point picks the right one of two command histories, switches tab
 * when it has to, and keeps the menu actions in step. The commands write what they do into a
 * shared journal, while the hooks given to UnifiedUndo read and record a tab index and a selection
 * count held by the test object. A test fills the histories, sets the tab by hand, calls a unified
 * step, then reads the journal, the recorded switches and the enabled states. Qt Test calls init
 * before each test function and each data row, so the shared lists start empty.
 */
#include "support/test_support.h"

#include "base/app_constants.h"
#include "core/command.h"
#include "core/history_manager.h"
#include "core/unified_undo.h"

#include <QAction>

#include <memory>

using namespace relevio;

namespace {

// Leaves a trace instead of changing data. Redo has no entry of its own, so a redone command shows
// up as a second "execute wall".
class NamedCommand : public Command {
public:
    NamedCommand(QString name, QStringList& journal) : name_(std::move(name)), journal_(journal) {}
    void execute() override { journal_ << QStringLiteral("execute ") + name_; }
    void undo() override { journal_ << QStringLiteral("undo ") + name_; }

private:
    QString name_;
    // A reference, so the list must outlive the histories that own the commands. The test class
    // declares journal before both histories, and members are destroyed in reverse order.
    QStringList& journal_;
};

} // namespace

// Stands for the main window: a tab index, a tab change that ends with the unified refresh, the four
// undo/redo actions created disabled and "Supprimer".
class TestUnifiedUndo : public QObject {
    Q_OBJECT

    QStringList journal;
    int tab = ANNOTATOR_TAB_INDEX;
    // Filled by the tab hook only. A test that assigns tab directly adds nothing here, so each
    // entry is a switch asked for by UnifiedUndo.
    QList<int> switches;
    int selection_count = 0;
    QList<int> reported_counts;
    std::unique_ptr<HistoryManager> annotator_history;
    std::unique_ptr<HistoryManager> plan_history;
    std::unique_ptr<UnifiedUndo> unified;
    std::unique_ptr<QAction> plan_undo, plan_redo, ann_undo, ann_redo, ann_delete;

    // Starting disabled matters: an action found enabled later was enabled by a refresh, and one
    // that no refresh touched stays disabled.
    std::unique_ptr<QAction> disabled_action(const QString& text) {
        auto action = std::make_unique<QAction>(text);
        action->setEnabled(false);
        return action;
    }

    void run(HistoryManager& history, const char* name) {
        history.execute(std::make_unique<NamedCommand>(QString::fromLatin1(name), journal));
    }

    QStringList undone_and_redone() const { return journal.filter(QRegularExpression("^(undo|execute) ")); }

private Q_SLOTS:
    void init() {
        journal.clear();
        tab = ANNOTATOR_TAB_INDEX;
        switches.clear();
        selection_count = 0;
        reported_counts.clear();
        annotator_history = std::make_unique<HistoryManager>();
        plan_history = std::make_unique<HistoryManager>();
        // The lambdas capture this and reach `unified` only when they are called, so the second
        // one can name the pointer that is still being assigned here.
        unified = std::make_unique<UnifiedUndo>(
            annotator_history.get(), UnifiedUndo::Hooks{[this] { return tab; },
                                                        [this](int index) {
                                                            switches << index;
                                                            // The tab changes before the refresh, because the
                                                            // refresh reads it through the first hook to choose
                                                            // which pair of actions to update.
                                                            tab = index;
                                                            unified->update_unified_undo_redo_actions();
                                                        },
                                                        [this] { return selection_count; },
                                                        [this](int count) { reported_counts << count; }});
        unified->set_plan_history(plan_history.get());
        plan_undo = disabled_action(QStringLiteral("Annuler (Plan)"));
        plan_redo = disabled_action(QStringLiteral("Rétablir (Plan)"));
        ann_undo = disabled_action(QStringLiteral("Annuler"));
        ann_redo = disabled_action(QStringLiteral("Rétablir"));
        ann_delete = disabled_action(QStringLiteral("Supprimer"));
        unified->set_actions(
            {plan_undo.get(), plan_redo.get(), ann_undo.get(), ann_redo.get(), ann_delete.get()});
        const auto refresh = [this] { unified->update_unified_undo_redo_actions(); };
        // Connected after set_actions, so that a command run by a test refreshes actions already
        // registered. The enabled states checked straight after run() depend on these callbacks.
        annotator_history->set_refresh_callback(refresh);
        plan_history->set_refresh_callback(refresh);
    }

    void active_history_follows_the_tab() {
        tab = PLAN_TAB_INDEX;
        QCOMPARE(unified->get_active_history_manager(), plan_history.get());
        tab = ANNOTATOR_TAB_INDEX;
        QCOMPARE(unified->get_active_history_manager(), annotator_history.get());
    }

    void steps_in_the_current_tab_when_it_can() {
        run(*annotator_history, "annotation");
        run(*plan_history, "wall");
        tab = PLAN_TAB_INDEX;
        unified->unified_undo();
        unified->unified_redo();
        QVERIFY(switches.isEmpty());
        // mid(2) drops the two "execute" entries left by run(). The inner parentheses keep the
        // macro from splitting its arguments at the comma between the braces.
        QCOMPARE(undone_and_redone().mid(2), (QStringList{"undo wall", "execute wall"}));
    }

    void falls_back_to_the_other_tab_and_switches_to_it() {
        QFETCH(int, start_tab);
        run(*annotator_history, "annotation");
        run(*plan_history, "wall");
        HistoryManager& current = start_tab == PLAN_TAB_INDEX ? *plan_history : *annotator_history;
        const QString other_command = start_tab == PLAN_TAB_INDEX ? "annotation" : "wall";
        const int other_tab = start_tab == PLAN_TAB_INDEX ? ANNOTATOR_TAB_INDEX : PLAN_TAB_INDEX;
        // Emptying the current history forces the fallback. In the "plan tab" row the plan history
        // is cleared, so undo must switch to the annotator tab and journal "undo annotation".
        current.clear();
        tab = start_tab;
        journal.clear();

        unified->unified_undo();
        QCOMPARE(switches, QList<int>{other_tab});
        QCOMPARE(journal, QStringList{"undo " + other_command});

        // Back on the first tab, whose history has nothing to redo: redo goes to the other tab again.
        tab = start_tab;
        unified->unified_redo();
        QCOMPARE(switches, (QList<int>{other_tab, other_tab}));
        QCOMPARE(journal.last(), "execute " + other_command);
    }
    // Qt Test pairs this with the test of the same name without "_data" and runs that test once
    // for each row.
    void falls_back_to_the_other_tab_and_switches_to_it_data() {
        QTest::addColumn<int>("start_tab");
        QTest::newRow("plan tab") << PLAN_TAB_INDEX;
        QTest::newRow("annotator tab") << ANNOTATOR_TAB_INDEX;
    }

    void nothing_happens_when_neither_history_can_step() {
        tab = PLAN_TAB_INDEX;
        // Both histories are as empty as init left them. A tab switch with no step behind it would
        // already fail the test.
        unified->unified_undo();
        unified->unified_redo();
        QVERIFY(switches.isEmpty());
        QVERIFY(journal.isEmpty());
    }

    void without_a_plan_history_the_plan_tab_undoes_in_the_annotator() {
        unified->set_plan_history(nullptr);
        run(*annotator_history, "annotation");
        tab = PLAN_TAB_INDEX;
        // No fallback at this level: the active manager is null on the plan tab, and it is the
        // undo itself that goes on to look in the annotator history.
        QCOMPARE(unified->get_active_history_manager(), nullptr);
        unified->unified_undo();
        QCOMPARE(switches, QList<int>{ANNOTATOR_TAB_INDEX});
        QCOMPARE(journal.last(), QStringLiteral("undo annotation"));
        unified->update_unified_undo_redo_actions();
        QVERIFY(!ann_undo->isEnabled());
        QVERIFY(ann_redo->isEnabled());
    }

    // Two refresh rules are compared. The unified one looks at both histories but writes only to
    // the pair of the current tab; the selection one looks at the annotator history alone and also
    // handles "Supprimer" and the count.
    void visible_pair_counts_either_history_and_selection_applies_the_annotator_rule() {
        tab = PLAN_TAB_INDEX;
        unified->update_unified_undo_redo_actions();
        QVERIFY(!plan_undo->isEnabled() && !plan_redo->isEnabled());

        run(*plan_history, "wall");
        QVERIFY(plan_undo->isEnabled());
        QVERIFY(!plan_redo->isEnabled());
        // The hidden annotator pair is left alone.
        QVERIFY(!ann_undo->isEnabled());

        unified->unified_undo();
        QVERIFY(!plan_undo->isEnabled());
        QVERIFY(plan_redo->isEnabled());
        unified->unified_redo();

        // The tab change ends with the unified refresh: the plan command enables "Annuler" too.
        tab = ANNOTATOR_TAB_INDEX;
        unified->update_unified_undo_redo_actions();
        QVERIFY(ann_undo->isEnabled());
        QVERIFY(!ann_redo->isEnabled());
        // Still enabled from the last refresh made on the plan tab, since the refresh just above
        // wrote to the annotator pair.
        QVERIFY(plan_undo->isEnabled());

        // A selection change consults the annotator history alone.
        selection_count = 2;
        unified->update_undo_redo_actions();
        // The plan history still has "wall" to undo, yet "Annuler" goes off because the annotator
        // history is empty.
        QVERIFY(!ann_undo->isEnabled());
        QVERIFY(!ann_redo->isEnabled());
        QVERIFY(ann_delete->isEnabled());
        QCOMPARE(reported_counts, QList<int>{2});

        selection_count = 0;
        run(*annotator_history, "annotation");
        unified->update_undo_redo_actions();
        QVERIFY(ann_undo->isEnabled());
        QVERIFY(!ann_delete->isEnabled());
        // Exactly one report for each update_undo_redo_actions call. The run() just above also
        // triggered a unified refresh; had that one reported, the list would read 2, 0, 0.
        QCOMPARE(reported_counts, (QList<int>{2, 0}));
    }
};

RELEVIO_TEST_MAIN(TestUnifiedUndo)
#include "test_unified_undo.moc"
