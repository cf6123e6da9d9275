// Asbestos results: one verdict per sample, the same on the plan, the boxes, the register and the
// results legend; the results dialog, labels that follow their links, renumbering.

#include "support/annotation_builders.h"
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "annotator/annotator_action_handler.h"
#include "annotator/commands/delete_items_command.h"
#include "annotator/commands/update_properties_command.h"
#include "annotator/dialogs/amiante_results_dialog.h"
#include "annotator/dialogs/renumber_dialog.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "base/notifier.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_service.h"
#include "panels/probe_properties_panel.h"
#include "panels/properties_manager.h"
#include "project/asbestos_results.h"
#include "project/probe_register.h"
#include "project/sample_numbering.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

namespace {

// The tests compare these texts character by character with stored results, dialog choices and
// register cells, so the accents and the capital letter count.
const QString kPositive = QStringLiteral("Positif");
const QString kNegative = QStringLiteral("Négatif");
const QString kPending = QStringLiteral("Non analysé");
// Colours are compared as text too, so the letter case matters: red is written with capitals here
// and green with a small "c" and "e".
const QString kRed = QStringLiteral("#FF0000");
const QString kGreen = QStringLiteral("#22c55e");
const QString kBlack = QStringLiteral("#000000");

// The caller gives the id because links, dialog choices and item lookups all name a record by it.
// With the default position the box runs from (10, 10) to (40, 40), so probes made without a
// position lie on top of each other; only tests on zones or reading order need to care.
RecordPtr probe(const QString& id, const QString& type, const QString& number,
                const QString& result = kPending, QPointF at = {10, 10}) {
    return make_probe(at, at + QPointF(30, 30),
                      {{"id", id.toStdString()},
                       {"probe_type", type.toStdString()},
                       {"number", number.toStdString()},
                       {"result", result.toStdString()}});
}

// The links hold record ids, whereas the number is just the label text handed in. Nothing here
// derives one from the other, so a test about labels has to pass a text that already agrees with
// its links, such as "SV: 4" for a link to the point numbered 4.
RecordPtr linked(const QString& id, const QString& type, const QString& number, const QStringList& links,
                 const QString& own_result = kPending) {
    RecordPtr record = probe(id, type, number, own_result);
    record->set_text_list("linked_probe_ids", links);
    return record;
}

// The box carries no result of its own here: its verdict can come only from the records it links.
RecordPtr box(const QStringList& links, const QString& text) {
    RecordPtr record = make_zpso({200, 200}, {260, 200}, {{"text", text.toStdString()}});
    record->set_text_list("linked_probe_ids", links);
    return record;
}

// Chooses results by record id in the dialog, then OK.
std::function<int(QDialog&)> choose_results(const std::vector<std::pair<QString, QString>>& choices) {
    // The choices are captured by value because the returned function runs later, inside the
    // handler call, when the caller's braced list is already gone.
    return [choices](QDialog& dialog) {
        auto* results = qobject_cast<AmianteResultsDialog*>(&dialog);
        // If the handler opens another kind of dialog, the answer is a refusal, so the calling
        // test fails on the handler's return value instead of on a null pointer.
        if (!results) {
            return int(QDialog::Rejected);
        }
        for (const auto& [id, result] : choices) {
            // One choice the dialog refuses cancels the whole answer; a test whose choice did not
            // take hold therefore cannot go on as if OK had been pressed.
            if (!results->choose(id, result)) {
                return int(QDialog::Rejected);
            }
        }
        return int(QDialog::Accepted);
    };
}

std::function<int(QDialog&)> renumber_from(int first, NumberingOrder order) {
    return [first, order](QDialog& dialog) {
        auto* renumber = qobject_cast<RenumberDialog*>(&dialog);
        if (!renumber) {
            return int(QDialog::Rejected);
        }
        // setValue() clamps to the range of the spin box, so a first number outside that range
        // would be changed without any error.
        renumber->first_spin->setValue(first);
        (order == NumberingOrder::Reading ? renumber->reading_radio : renumber->creation_radio)
            ->setChecked(true);
        return int(QDialog::Accepted);
    };
}

// Points 1 "Positif", 2 "Non analysé", 3 "Négatif" and, in a group, 4 "Positif"; an SV linked to 1
// whose own field says "Négatif", an SD linked to 2 and 3, an SV linked to 4, a box linked to the
// first SV.
struct SmallSurvey {
    // Expected verdicts: sv1 is positive through p1 although its own field is negative; sd is
    // pending because p2 is pending and p3 negative; sv4 is positive through the grouped p4; zpso
    // is positive through sv1, two links away from the evidence.
    RecordPtr p1 = probe("p1", "prelevement", "1", kPositive);
    RecordPtr p2 = probe("p2", "prelevement", "2");
    RecordPtr p3 = probe("p3", "prelevement", "3", kNegative);
    RecordPtr p4 = probe("p4", "prelevement", "4", kPositive);
    RecordPtr sv1 = linked("sv1", "sv", "SV: 1", {"p1"}, kNegative);
    RecordPtr sd = linked("sd", "sd", "SD: 2, 3", {"p2", "p3"});
    RecordPtr sv4 = linked("sv4", "sv", "SV: 4", {"p4"});
    RecordPtr zpso = box({"sv1"}, "ZPSO: SV: 1");

    // p4 appears only inside a group, which is built anew at each call around the same record. A
    // test that looks at top-level records alone will not meet it.
    RecordList records() const { return {p1, p2, p3, make_group({p4}), sv1, sd, sv4, zpso}; }
};

// The separator is part of the match, so "1" finds "1;..." and not "12;...". The search is on the
// raw row: a number that the register quotes or prefixes with an apostrophe is not found. No match
// gives an empty string, on which the callers' contains() checks fail.
QString csv_row_of(const QByteArray& csv, const QString& number) {
    for (const QString& row : QString::fromUtf8(csv).split(QStringLiteral("\r\n"))) {
        if (row.startsWith(number + QLatin1Char(';'))) {
            return row;
        }
    }
    return {};
}

} // namespace

// Most tests here put records in the scene of a real window, script the answer to the next dialog,
// run a handler action or a command, and then read the records or the drawn items. The others
// build the result rules, the dialog or the numbering directly from a list of records. A slot
// named like a test with "_data" added supplies the rows for that test.
class TestProbeResults : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // Borrowed: the object belongs to whoever holds the installed dialogs, from init() until
    // cleanup() puts the former ones back.
    ScriptedUserDialogs* dialogs = nullptr;
    // The dialogs that were installed before the test, kept alive here so that cleanup() can
    // restore them.
    std::unique_ptr<UserDialogs> previous;

    // These three accessors go through the window, so they are valid only between init() and the
    // reset in cleanup().
    AnnotatorActionHandler& handler() { return *window->context->annotator_action_handler; }
    HistoryService& history() { return *window->context->history_service; }
    ProjectManager& project() { return *window->context->project_manager; }

    // The scene is searched at each call, so a test can ask again after a delete and its undo
    // without keeping a pointer to an item that may have been replaced.
    QGraphicsItem* item_of(const RecordPtr& record) {
        return find_item_by_model_id(*window->context->scene, record->id());
    }

private Q_SLOTS:
    // QtTest runs this before each test function and again before each data row, so no row sees
    // the records, history or scripted answers of another.
    void init() {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The raw pointer has to be taken before the move below, which leaves the unique pointer
        // empty.
        dialogs = scripted.get();
        previous = install_user_dialogs(std::move(scripted));
    }
    void cleanup() {
        // project() reads through the window, so this has to come before the reset. The former
        // dialogs return last, which keeps the scripted ones in place while the window is being
        // destroyed.
        project().work_is_saved = true;
        window.reset();
        install_user_dialogs(std::move(previous));
    }

    // ---- One verdict per record ---------------------------------------------------------------

    void effective_result_data() {
        // The position in this list gives the id: the first text becomes record "p0", the second
        // "p1", and the links column uses those ids.
        QTest::addColumn<QStringList>("point_results"); // sampling points p0, p1, ... in order
        QTest::addColumn<QStringList>("links");         // of the SV under test
        QTest::addColumn<QString>("expected");
        // The positive point comes second, so a rule that stopped at the first link would answer
        // "Négatif" and fail.
        QTest::newRow("positive wins whatever the order")
            << QStringList{kNegative, kPositive} << QStringList{"p0", "p1"} << kPositive;
        // One negative sample cannot settle the matter while another is still to be analysed, so
        // the order of strength is positive, then pending, then negative.
        QTest::newRow("pending outranks negative")
            << QStringList{kNegative, kPending} << QStringList{"p0", "p1"} << kPending;
        QTest::newRow("all negative")
            << QStringList{kNegative, kNegative} << QStringList{"p0", "p1"} << kNegative;
        // A missing id adds nothing. If it counted as pending, this row would give "Non analysé"
        // instead of "Négatif".
        QTest::newRow("links to deleted samples are skipped")
            << QStringList{kNegative} << QStringList{"gone", "p0"} << kNegative;
        // The link list is not empty but none of its ids exists. The verdict must be pending:
        // neither the SV's own "Négatif" nor the positive point p0, which is not linked, may
        // decide.
        QTest::newRow("nothing left is pending") << QStringList{kPositive} << QStringList{"gone"} << kPending;
        // The stored text only resembles "Positif"; it must not be accepted as a near match.
        QTest::newRow("an unknown stored text was never analysed")
            << QStringList{QStringLiteral("positif ?")} << QStringList{"p0"} << kPending;
    }
    void effective_result() {
        QFETCH(QStringList, point_results);
        QFETCH(QStringList, links);
        QFETCH(QString, expected);
        RecordList annotations;
        for (int i = 0; i < point_results.size(); ++i) {
            // Ids count from 0 and numbers from 1, so record "p0" carries number "1". Links use
            // the first, labels the second.
            annotations.push_back(
                probe(QStringLiteral("p%1").arg(i), "prelevement", QString::number(i + 1), point_results[i]));
        }
        // The SV's own field says otherwise: it is not what decides.
        const RecordPtr sv = linked("sv", "sv", "SV", links, kNegative);
        const RecordPtr zpso = box({"sv"}, "ZPSO");
        annotations.push_back(sv);
        annotations.push_back(zpso);
        // The results object is built from the complete list, after the SV and the box have been
        // added, because links are looked up among these records.
        const AsbestosResults results(annotations);
        QCOMPARE(results.effective_result(*sv), expected);
        QCOMPARE(results.effective_result(*zpso), expected); // a box follows the SV it links
    }

    // What a damaged or hostile file can hold gives a verdict at once, never a hang or a crash.
    void hostile_links_data() {
        QTest::addColumn<int>("chain");      // SVs linked one to the next, the last to the point
        QTest::addColumn<bool>("self_link"); // the first SV also links itself
        QTest::addColumn<QString>("expected");
        // Here sv0 links sv1, sv1 links sv2 and sv2 links the point, so the positive result has to
        // travel through three links.
        QTest::newRow("short chain") << 3 << false << kPositive;
        // The links of sv0 become sv0, p, p. The link to itself is ignored and the point still
        // decides.
        QTest::newRow("self link") << 1 << true << kPositive;
        // The point at the end is positive, yet the expected verdict is pending: beyond some depth
        // the search gives up, and giving up must not be read as negative. The two chains place
        // that limit somewhere above 3 and below 40.
        QTest::newRow("chain deeper than any survey") << 40 << false << kPending;
    }
    void hostile_links() {
        QFETCH(int, chain);
        QFETCH(bool, self_link);
        QFETCH(QString, expected);
        RecordList annotations = {probe("p", "prelevement", "1", kPositive)};
        for (int i = 0; i < chain; ++i) {
            // With a chain of 3 the successive targets are "sv1", "sv2" and "p". Each target is
            // listed twice, so following both copies would double the number of paths at every
            // level, about 2 to the power 40 for the long chain.
            const QString next = i + 1 < chain ? QStringLiteral("sv%1").arg(i + 1) : QStringLiteral("p");
            QStringList links = {next, next}; // a link given twice counts once
            if (self_link && i == 0) {
                links.prepend(QStringLiteral("sv0"));
            }
            annotations.push_back(linked(QStringLiteral("sv%1").arg(i), "sv", "SV", links));
        }
        const AsbestosResults results(annotations);
        // Index 0 holds the point, so index 1 is sv0, the head of the chain.
        QCOMPARE(results.effective_result(*annotations[1]), expected);
    }

    // A sample read from a file with a result but the wrong colour is drawn in its result's colour;
    // one not analysed keeps the colour the surveyor gave it.
    void an_analysed_sample_is_drawn_in_its_results_colour() {
        const RecordPtr positive = probe("p", "prelevement", "1", kPositive);
        positive->set_text("color_hex", kBlack);
        const RecordPtr pending = probe("q", "prelevement", "2");
        // A colour that belongs to none of the three results, so the check below can tell "kept"
        // from "reset to black".
        pending->set_text("color_hex", QStringLiteral("#123456"));
        show_in_scene(*window, positive);
        show_in_scene(*window, pending);
        // The correction is expected in the record itself as soon as it is shown, not just in what
        // is painted.
        QCOMPARE(positive->text("color_hex"), kRed);
        QCOMPARE(pending->text("color_hex"), QStringLiteral("#123456"));
    }

    void probes_inside_groups_and_cycles() {
        const RecordPtr grouped = probe("g", "prelevement", "4", kPositive);
        const RecordPtr sv = linked("sv", "sv", "SV: 4", {"g"});
        const RecordPtr a = linked("a", "sd", "SD", {"b"});
        const RecordPtr b = linked("b", "sd", "SD", {"a"});
        // No links at all: this is the case where the SV's own field does decide, unlike a list of
        // links whose targets are gone.
        const RecordPtr unlinked = probe("u", "sv", "SV 9", kNegative);
        const RecordList annotations = {make_group({grouped}), sv, a, b, unlinked, box({}, "ZPSO")};
        const AsbestosResults results(annotations);
        QCOMPARE(results.effective_result(*sv), kPositive);
        QCOMPARE(results.effective_result(*a), kPending); // a loop proves nothing
        QCOMPARE(results.effective_result(*unlinked), kNegative);
        // The last record is the box without links; having no evidence, it is pending.
        QCOMPARE(results.effective_result(*annotations.back()), kPending);
        // Only samples with a result of their own are counted. The linked SV, the two SDs in the
        // loop and the box are left out; if the SDs were counted, pending would be 2 instead of 0.
        const AsbestosResults::Counts counts = results.count_samples();
        QCOMPARE(counts.positive, 1); // the grouped point
        QCOMPARE(counts.negative, 1); // the unlinked SV
        QCOMPARE(counts.pending, 0);
    }

    // A box linked to an SV whose sampling point is positive is red, although the SV's own field
    // says "Négatif"; an SV of a grouped positive point is red; an SD with evidence missing is black.
    void items_show_the_effective_colours() {
        const SmallSurvey survey;
        // The names are references to the survey's own record pointers, so the checks below see
        // the very records that are put in the scene.
        const auto& [p1, sv1, sd, sv4, zpso] =
            std::tie(survey.p1, survey.sv1, survey.sd, survey.sv4, survey.zpso);
        for (const RecordPtr& record : survey.records()) {
            show_in_scene(*window, record);
        }
        // The colours are read once all records are shown, since a record's verdict depends on
        // others that may enter the scene before or after it.
        QCOMPARE(sv1->text("color_hex"), kRed);
        QCOMPARE(zpso->text("color_hex"), kRed);
        QCOMPARE(sd->text("color_hex"), kBlack);
        QCOMPARE(sv4->text("color_hex"), kRed);

        // Deleting the positive point turns what depended on it black at once; undo brings it back.
        history().execute(
            std::make_unique<DeleteItemsCommand>(*window->context, std::vector<QGraphicsItem*>{item_of(p1)}));
        // Read from the item's model, found again by id, so the check concerns what is drawn. With
        // p1 gone, sv1 has a link but no evidence: it turns black, not the green that its own
        // "Négatif" would give.
        QCOMPARE(as_annotation_item(item_of(sv1))->model()->text("color_hex"), kBlack);
        QCOMPARE(as_annotation_item(item_of(zpso))->model()->text("color_hex"), kBlack);
        history().undo();
        QCOMPARE(as_annotation_item(item_of(sv1))->model()->text("color_hex"), kRed);
        QCOMPARE(as_annotation_item(item_of(zpso))->model()->text("color_hex"), kRed);
    }

    // ---- The results dialog -------------------------------------------------------------------

    void dialog_lists_every_sample_and_changes_only_what_the_user_chose() {
        // The flag at the end of the last row marks a verdict derived from links; it is what makes
        // that row read-only in the checks below.
        const std::vector<ReportRow> rows = {
            {"a", "1", "Prélèvement", kPositive, "1", "", "Cuisine"},
            {"b", "2", "Prélèvement", kPending, "2", "", "N/A"},
            {"c", "3", "Prélèvement", kNegative, "3", "", ""},
            {"s", "SV: 1", "Sondage Visuel", kPositive, "SV: 1", "", "", true}};
        AmianteResultsDialog dialog(rows);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Saisir les Résultats Amiante"));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("panelTitle")));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("panelSection")));
        QCOMPARE(dialog.editable_row_count(), 3);
        QCOMPARE(dialog.chosen_result("a"), kPositive);
        QCOMPARE(dialog.chosen_result("b"), kPending);
        QCOMPARE(dialog.chosen_result("c"), kNegative);
        // A linked SV is read-only and shows the verdict of its links.
        QVERIFY(!dialog.button_for("s", kNegative));
        // The read-only row has no button to ask, so its verdict is looked for as the exact text
        // of a label.
        bool shown = false;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            shown = shown || label->text() == QStringLiteral("Positif (d'après ses liens)");
        }
        QVERIFY(shown);
        // OK untouched changes nothing: a sample never analysed stays so.
        QVERIFY(dialog.get_changes().empty());
        // Back to "Non analysé" is possible, and only the changed rows come out.
        dialog.choose("a", kPending);
        // Row "c" was negative from the start, so choosing "Négatif" again is not a change. Only
        // "a", moved from positive to pending, is reported.
        dialog.choose("c", kNegative);
        QCOMPARE(dialog.get_changes(), (std::vector<std::pair<QString, QString>>{{"a", kPending}}));
        // The arrow keys move between the three choices of a row.
        dialog.show();
        // The focus and key steps that follow need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Row "b" starts on "Non analysé" and the right arrow must lead to "Positif". That choice
        // also prepares the bulk check below.
        QRadioButton* pending = dialog.button_for("b", kPending);
        pending->setFocus();
        QTest::keyClick(pending, Qt::Key_Right);
        QCOMPARE(dialog.chosen_result("b"), kPositive);
        // "Non analysés → Négatif" is the user's own choice, for the rows still pending.
        dialog.findChild<QPushButton*>(QStringLiteral("pending_to_negative"))->click();
        // The bulk button works on the choices as they stand now, not on the starting ones: "a"
        // came in positive, was set to pending above and so becomes negative, while "b" has just
        // become positive and is left alone.
        QCOMPARE(dialog.chosen_result("a"), kNegative);
        QCOMPARE(dialog.chosen_result("b"), kPositive);
    }

    void a_long_list_scrolls_instead_of_growing_the_window() {
        std::vector<ReportRow> rows;
        // Two hundred rows are meant to need more height than a screen offers; the id and the
        // number of a row are the same text.
        for (int i = 1; i <= 200; ++i) {
            rows.push_back({QString::number(i), QString::number(i), "Prélèvement", kPending,
                            QString::number(i), "", ""});
        }
        AmianteResultsDialog dialog(rows);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.editable_row_count(), 200);
        // frameGeometry() includes the title bar and borders, so the whole window has to fit in
        // the area the desktop leaves free.
        QVERIFY(dialog.frameGeometry().height() <=
                QGuiApplication::primaryScreen()->availableGeometry().height());
        QScrollArea* scroll = dialog.findChild<QScrollArea*>();
        // A maximum above 0 means that the content is taller than the visible part; a list shown
        // in full would have 0.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Tab goes from row to row (the arrows choose within a row) and the list scrolls along.
        dialog.activateWindow();
        // QApplication::focusWidget() is null while none of the application's windows is active,
        // so the Tab step must wait for activation.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.button_for("199", kPending)->setFocus(Qt::TabFocusReason);
        // The key goes to the widget that holds the focus. One press must pass over the other
        // choices of row 199 and land on the checked button of row 200.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog.button_for("200", kPending));
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
    }

    // Two samples with one id (a damaged file): each row still reads its own buttons.
    void rows_sharing_an_id_stay_apart() {
        AmianteResultsDialog dialog({{"x", "1", "Prélèvement", kPositive, "1", "", ""},
                                     {"x", "2", "Prélèvement", kPending, "2", "", ""}});
        // Only the second row is pending, so it alone turns negative and exactly one change comes
        // out. If the buttons were looked up by id, both rows would read the same ones, and the
        // result would be no change or two.
        dialog.set_pending_to_negative();
        QCOMPARE(dialog.get_changes(), (std::vector<std::pair<QString, QString>>{{"x", kNegative}}));
    }

    void no_probe_shows_information_and_no_dialog() {
        // The project of a fresh window has no probe, so the action returns false and the
        // information message is the single thing asked.
        QVERIFY(!handler().update_amiante_results());
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Action impossible"));
        QCOMPARE(dialogs->asked[0].text, QStringLiteral("Aucun prélèvement à mettre à jour."));
    }

    // OK writes the chosen rows only, in one undoable step; unanalysed samples stay unanalysed.
    void results_are_one_undoable_change_of_the_chosen_rows() {
        const RecordPtr p1 = probe("p1", "prelevement", "1");
        const RecordPtr p2 = probe("p2", "prelevement", "2");
        const RecordPtr p3 = probe("p3", "prelevement", "3", kPositive);
        p3->set_text("color_hex", kRed);
        const RecordPtr grouped = probe("g", "prelevement", "4");
        const RecordPtr sv = linked("sv", "sv", "SV: 1", {"p1"});
        const RecordPtr zpso = box({"sv"}, "ZPSO");
        for (const RecordPtr& record : {p1, p2, p3, make_group({grouped}), sv, zpso}) {
            show_in_scene(*window, record);
        }
        // The snapshot is taken after the records are shown, because showing one can already
        // correct its colour; undo has to return to this state and not to the one built above.
        std::vector<Json> before;
        for (const RecordPtr& record : project().annotations) {
            before.push_back(record->to_json());
        }
        // The three choices cover a first result, a return to pending and a point inside a group.
        // p2 is deliberately not chosen.
        dialogs->dialog_answers = {choose_results({{"p1", kPositive}, {"p3", kPending}, {"g", kNegative}})};
        QVERIFY(handler().update_amiante_results());
        QCOMPARE(p1->text("result"), kPositive);
        QCOMPARE(p1->text("color_hex"), kRed);
        QCOMPARE(p2->text("result"), kPending); // untouched: never turned negative
        QCOMPARE(p2->text("color_hex"), kBlack);
        QCOMPARE(p3->text("result"), kPending);
        QCOMPARE(p3->text("color_hex"), kBlack);
        QCOMPARE(grouped->text("result"), kNegative);
        QCOMPARE(grouped->text("color_hex"), kGreen);
        QCOMPARE(sv->text("result"), kPending); // its verdict is derived, its own field left alone
        QCOMPARE(sv->text("color_hex"), kRed);
        QCOMPARE(zpso->text("color_hex"), kRed);

        history().undo();
        for (std::size_t i = 0; i < before.size(); ++i) {
            // Comparing the dumped text covers every stored member, colours included, and lets
            // QCOMPARE print both sides when they differ.
            QCOMPARE(QString::fromStdString(project().annotations[i]->to_json().dump()),
                     QString::fromStdString(before[i].dump()));
        }
        // A single undo empties the history: results and derived colours were one command, and
        // showing the records recorded none.
        QVERIFY(!history().can_undo());
    }

    void two_probes_with_the_same_number_update_independently() {
        // Both points read "4", so a change applied by number would reach the two of them. The
        // choice names the id, and only "first" may change.
        const RecordPtr first = probe("first", "prelevement", "4");
        const RecordPtr second = probe("second", "prelevement", "4");
        show_in_scene(*window, first);
        show_in_scene(*window, second);
        dialogs->dialog_answers = {choose_results({{"first", kPositive}})};
        QVERIFY(handler().update_amiante_results());
        QCOMPARE(first->text("result"), kPositive);
        QCOMPARE(second->text("result"), kPending);
    }

    void cancel_or_no_change_records_nothing() {
        const RecordPtr only = probe("p", "prelevement", "1");
        show_in_scene(*window, only);
        // With no scripted answer the dialog counts as cancelled. Pressing OK without a choice,
        // tested next, must have the same effect: false is returned and no undo step appears.
        QVERIFY(!handler().update_amiante_results()); // no answer: cancelled
        dialogs->dialog_answers = {choose_results({})};
        QVERIFY(!handler().update_amiante_results());
        QCOMPARE(only->text("result"), kPending);
        QVERIFY(!history().can_undo());
    }

    // ---- Labels follow their links ------------------------------------------------------------

    void labels_follow_deleted_and_renumbered_samples() {
        const RecordPtr p3 = probe("p3", "prelevement", "3");
        const RecordPtr p4 = probe("p4", "prelevement", "4");
        // The box names the SD before the SD itself comes: labels naming labels settle whatever
        // the order of the records.
        const RecordPtr zpso = box({"sd", "p4"}, "ZPSO: 4, SD: 3, 4");
        const RecordPtr sd = linked("sd", "sd", "SD: 3, 4", {"p3", "p4"});
        // This text and "Combles" below do not have the form built from links. They count as typed
        // by the surveyor and must survive the deletion of p4, although both records link it.
        const RecordPtr typed = linked("typed", "sv", "Plafond cuisine", {"p4"});
        const RecordPtr typed_box = box({"p4"}, "Combles");
        const RecordPtr grouped_sv = linked("gsv", "sv", "SV: 4", {"p4"});
        for (const RecordPtr& record : {p3, p4, zpso, sd, typed, typed_box, make_group({grouped_sv})}) {
            show_in_scene(*window, record);
        }
        // The item draws a copy of its record, as after an edit-tool drag: the copy follows too.
        AnnotationItemProtocol* sd_item = as_annotation_item(item_of(sd));
        sd_item->set_model(sd->deep_copy());
        // The width is measured while the label is still "SD: 3, 4", to be compared once it has
        // shrunk to "SD: 3".
        const qreal wide = sd_item->graphics_item().boundingRect().width();
        history().execute(
            std::make_unique<DeleteItemsCommand>(*window->context, std::vector<QGraphicsItem*>{item_of(p4)}));
        // The record and the copy held by the item are now two objects, so each is checked.
        // Updating only one would leave the plan and the saved file with different labels.
        QCOMPARE(sd->text("number"), QStringLiteral("SD: 3"));
        QCOMPARE(sd_item->model()->text("number"), QStringLiteral("SD: 3"));
        QVERIFY(sd_item->graphics_item().boundingRect().width() < wide); // the box fits its new label
        QCOMPARE(zpso->text("text"), QStringLiteral("ZPSO: SD: 3")); // follows the SD's new label too
        // With its only link gone, the label keeps the bare prefix, with no colon or number left
        // behind.
        QCOMPARE(grouped_sv->text("number"), QStringLiteral("SV"));
        QCOMPARE(typed->text("number"), QStringLiteral("Plafond cuisine"));
        QCOMPARE(typed_box->text("text"), QStringLiteral("Combles"));
        history().undo();
        QCOMPARE(sd->text("number"), QStringLiteral("SD: 3, 4"));
        QCOMPARE(sd_item->model()->text("number"), QStringLiteral("SD: 3, 4"));
        QCOMPARE(zpso->text("text"), QStringLiteral("ZPSO: 4, SD: 3, 4"));
        QCOMPARE(grouped_sv->text("number"), QStringLiteral("SV: 4"));
        // Redo must change the labels again and not just remove the point. The undo after it
        // brings back "SD: 3, 4", the state from which the next steps start.
        history().redo();
        QCOMPARE(sd->text("number"), QStringLiteral("SD: 3"));
        history().undo();

        // Renaming a point is one command with the labels it changes.
        history().execute(std::make_unique<UpdatePropertiesCommand>(*window->context,
                                                                    std::vector<QGraphicsItem*>{item_of(p3)},
                                                                    std::vector<Json>{{{"number", "12"}}}));
        // The linked numbers are sorted by value after the change. Following the links would give
        // "12, 4", and so would sorting them as text.
        QCOMPARE(sd->text("number"), QStringLiteral("SD: 4, 12"));
        // One undo has to restore both the point's number and the label that depends on it.
        history().undo();
        QCOMPARE(sd->text("number"), QStringLiteral("SD: 3, 4"));
        QCOMPARE(p3->text("number"), QStringLiteral("3"));

        // Unlinking through the links field relabels the probe itself.
        history().execute(std::make_unique<UpdatePropertiesCommand>(
            *window->context, std::vector<QGraphicsItem*>{item_of(sd)},
            std::vector<Json>{{{"linked_probe_ids", Json::array({"p4"})}}}));
        // The new list replaces the old one, so p3 drops out and only 4 is left. Here the command
        // relabels the very record it edits.
        QCOMPARE(sd->text("number"), QStringLiteral("SD: 4"));
        history().undo();
        QCOMPARE(sd->text("number"), QStringLiteral("SD: 3, 4"));
    }

    // ---- Numbering -----------------------------------------------------------------------------

    void reading_order_reads_rows_top_to_bottom_then_left_to_right() {
        // Two rows; within a row the heights differ by less than a box.
        const RecordList annotations = {probe("c", "prelevement", "1", kPending, {300, 105}),
                                        probe("a", "prelevement", "2", kPending, {100, 100}),
                                        probe("d", "prelevement", "4", kPending, {50, 400}),
                                        probe("b", "prelevement", "3", kPending, {200, 90}),
                                        probe("s", "sv", "SV", kPending, {0, 0})};
        // The SV lies at (0, 0) and would come first if it were a sampling point; it must not
        // appear at all. By height alone the points would come as b, a, c, d, so the order checked
        // below also proves that the heights are grouped into rows.
        QStringList ids;
        for (const RecordPtr& point : sampling_points_in_order(annotations, NumberingOrder::Reading)) {
            ids << point->id();
        }
        QCOMPARE(ids, (QStringList{"a", "b", "c", "d"})); // y 90, 100 and 105 are one row
        ids.clear();
        // Only the points whose number really changes are returned. Counting from 1, a goes from 2
        // to 1, b from 3 to 2 and c from 1 to 3, while d would get the 4 it already has.
        for (const auto& [point, number] : renumbering(annotations, 1, NumberingOrder::Reading)) {
            ids << point->id() + QLatin1Char('=') + number;
        }
        QCOMPARE(ids, (QStringList{"a=1", "b=2", "c=3"})); // "d" already reads 4
    }

    void renumbering_is_one_undoable_command_and_labels_follow() {
        // This point and the grouped one share the number 7, but the SV links p7 by id. Its label
        // must follow p7 to 1, not the grouped point to 2.
        const RecordPtr p7 = probe("p7", "prelevement", "7");
        const RecordPtr grouped = probe("g", "prelevement", "7");
        const RecordPtr p9 = probe("p9", "prelevement", "9");
        const RecordPtr sv = linked("sv", "sv", "SV: 7, 9", {"p7", "p9"});
        for (const RecordPtr& record : {p7, make_group({grouped}), p9, sv}) {
            show_in_scene(*window, record);
        }
        // Creation order is the order of the records, with a grouped point counted at the place of
        // its group: p7, g, p9 become 1, 2, 3.
        dialogs->dialog_answers = {renumber_from(1, NumberingOrder::Creation)};
        QVERIFY(handler().renumber_sampling_points());
        QCOMPARE(p7->text("number"), QStringLiteral("1"));
        QCOMPARE(grouped->text("number"), QStringLiteral("2"));
        QCOMPARE(p9->text("number"), QStringLiteral("3"));
        QCOMPARE(sv->text("number"), QStringLiteral("SV: 1, 3"));
        history().undo();
        QCOMPARE(p7->text("number"), QStringLiteral("7"));
        QCOMPARE(grouped->text("number"), QStringLiteral("7"));
        QCOMPARE(sv->text("number"), QStringLiteral("SV: 7, 9"));
        // All the numbers and the label came back with one undo, and nothing else is left in the
        // history.
        QVERIFY(!history().can_undo());
    }

    void the_probe_panel_says_when_a_number_is_taken() {
        const RecordPtr p1 = probe("p1", "prelevement", "1");
        const RecordPtr p2 = probe("p2", "prelevement", "2");
        const RecordPtr grouped = probe("g", "prelevement", "5");
        // On the annotator first: going there rebuilds the scene from the records.
        window->tab_bar->setCurrentIndex(1);
        show_in_scene(*window, p1);
        QGraphicsItem* second = show_in_scene(*window, p2);
        show_in_scene(*window, make_group({grouped}));
        second->setSelected(true);
        ProbePropertiesPanel* panel = window->properties_manager->probe_panel();
        // isHidden() tells whether the label itself was hidden, so the check does not depend on
        // the window being on screen, as isVisible() would.
        QVERIFY(panel->duplicate_label->isHidden());
        // setText() emits textChanged() but not textEdited(), so the warning has to react to the
        // text itself, before anything is applied to the record.
        panel->number_edit->setText(QStringLiteral("1"));
        QVERIFY(!panel->duplicate_label->isHidden());
        // The spaces around the number are ignored, and a number taken by a point inside a group
        // counts as taken.
        panel->number_edit->setText(QStringLiteral(" 5 "));
        QVERIFY(!panel->duplicate_label->isHidden());
        // "2" is the selected point's own number; a point must not be reported as its own
        // duplicate.
        panel->number_edit->setText(QStringLiteral("2"));
        QVERIFY(panel->duplicate_label->isHidden());
    }

    // ---- Results legend ------------------------------------------------------------------------

    void the_results_legend_counts_and_follows_the_results() {
        const RecordPtr p1 = probe("p1", "prelevement", "1", kPositive);
        const RecordPtr p2 = probe("p2", "prelevement", "2");
        const RecordPtr sv = linked("sv", "sv", "SV: 1", {"p1"});
        for (const RecordPtr& record : {p1, p2, sv}) {
            show_in_scene(*window, record);
        }
        QVERIFY(handler().insert_results_legend());
        // The handler appends the new legend, so it is the last record of the project.
        const RecordPtr legend = project().annotations.back();
        QVERIFY(is_results_legend(*legend));
        using Entries = QList<std::pair<QString, QString>>;
        // The SV linked to p1 is positive too but is not counted, hence "Positif (1)" and not 2. A
        // result with no sample keeps its line with a zero.
        QCOMPARE(legend->text_pairs("entries"),
                 (Entries{{"Positif (1)", kRed}, {"Négatif (0)", kGreen}, {"Non analysé (1)", kBlack}}));

        dialogs->dialog_answers = {choose_results({{"p2", kNegative}})};
        QVERIFY(handler().update_amiante_results());
        // The entries are read from the item's model, found again at each call, so the check
        // concerns the legend as drawn after the change and after the undo.
        const auto entries = [&] {
            return as_annotation_item(item_of(legend))->model()->text_pairs("entries");
        };
        QCOMPARE(entries(),
                 (Entries{{"Positif (1)", kRed}, {"Négatif (1)", kGreen}, {"Non analysé (0)", kBlack}}));
        history().undo();
        // Entry 1 is the "Négatif" line; undoing the results must bring its count back from 1 to
        // 0.
        QCOMPARE(entries().at(1).first, QStringLiteral("Négatif (0)"));

        // Stored as a plain legend plus one member; a plain legend is written as before.
        QVERIFY(legend->to_json().value("results_legend", false));
        QVERIFY(!make_legend({0, 0})->to_json().contains("results_legend"));
        const RecordPtr read_back = read_project_annotation(legend->to_json());
        QVERIFY(is_results_legend(*read_back));
    }

    // ---- Register -----------------------------------------------------------------------------

    void register_bytes_of_a_small_case() {
        // The semicolon in the second layer's name is the column separator of the register, which
        // forces quotes around that cell.
        project().layers = Json::array(
            {LayerService::default_layer(), Json{{"id", "l2"}, {"name", "Étage; nord"}, {"visible", true}}});
        // The zone covers (0, 0) to (100, 100). Probes at the default position fall inside it; p2
        // at (500, 500) and the box from (200, 200) fall outside and get an empty zone cell. The
        // name begins with "=", which spreadsheets would take for a formula.
        RecordPtr zone = make_zone({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{"name", "=SOMME(A1)"}});
        RecordPtr p1 = probe("p1", "prelevement", "1", kPositive);
        RecordPtr p2 =
            make_probe({500, 500}, {520, 520}, {{"id", "p2"}, {"number", "-2"}, {"result", "Négatif"}});
        p2->set_layer_id(QStringLiteral("l2"));
        RecordPtr sv = linked("sv", "sv", "SV: \"1\"", {"p1", "p2"});
        RecordPtr twin = probe("twin", "prelevement", "1");
        RecordPtr zpso = box({"p1"}, "ZPSO: 1");
        // The records go in deliberately out of order. The register must list the sampling points
        // first, then the SV, then the box, with the grouped twin next to the point that shares
        // its number.
        for (const RecordPtr& record : {zone, sv, p2, p1, make_group({twin}), zpso}) {
            project().annotations.push_back(record);
        }
        // The exact bytes count: the UTF-8 mark at the start tells spreadsheets the encoding, and
        // rows end with CR LF. A cell that starts like a formula gets an apostrophe, as in "'-2",
        // whereas the links cell "1, -2" starts with a digit and gets none. Quotes inside a cell
        // are doubled.
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF") +
            QStringLiteral("Numéro;Type;Zone;Calque;Résultat;Liens;Remarque\r\n"
                           "1;Prélèvement;'=SOMME(A1);Calque 1;Positif;;Numéro en double\r\n"
                           "1;Prélèvement;'=SOMME(A1);Calque 1;Non analysé;;Numéro en double\r\n"
                           "'-2;Prélèvement;;\"Étage; nord\";Négatif;;\r\n"
                           "\"SV: \"\"1\"\"\";Sondage Visuel;'=SOMME(A1);Calque 1;Positif;1, -2;\r\n"
                           "ZPSO: 1;ZPSO;;Calque 1;Positif;1;\r\n")
                .toUtf8();
        QCOMPARE(ProbeRegister::build_csv(project()), expected);
        // A leading tab, "@" or "+" gets the apostrophe as well; a line break inside a cell calls
        // for quotes only.
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("\tx")), QStringLiteral("'\tx"));
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("@a")), QStringLiteral("'@a"));
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("+a")), QStringLiteral("'+a"));
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("a\nb")), QStringLiteral("\"a\nb\""));

        QTemporaryDir dir;
        // The chosen name has no extension, and the export must add ".csv": the next check reads
        // "registre.csv".
        dialogs->file_answers = {dir.filePath(QStringLiteral("registre"))};
        QVERIFY(project().export_probe_register());
        QCOMPARE(read_file(dir.filePath(QStringLiteral("registre.csv"))), expected);
        // Said with a toast, as an image export says it.
        struct ToastRecorder : QWidget, Notifier {
            // The kind and the text are joined in one string, so the single comparison below
            // checks both. The status task calls are ignored.
            void show_toast(const QString& kind, const QString& text) override {
                toasts << kind + ": " + text;
            }
            void begin_status_task(const QString&, int) override {}
            void update_status_task(int) override {}
            void end_status_task(const QString&, int) override {}
            QStringList toasts;
        } window_of_the_export;
        dialogs->file_answers = {dir.filePath(QStringLiteral("registre2"))};
        QVERIFY(ProbeRegister::export_register(project(), &window_of_the_export, {}));
        // Exactly one toast, giving the file name with its extension but not the folder.
        QCOMPARE(window_of_the_export.toasts,
                 QStringList{QStringLiteral("success: Registre exporté : registre2.csv")});
    }

    void register_without_probe_is_refused() {
        // A new project has no probe, so the export stops at one message and returns false; no
        // file answer is scripted.
        QVERIFY(!project().export_probe_register());
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Rien à exporter")});
    }

    // The whole chain from a stored project, without a window, as a surveyor's script would run it.
    void command_line_save_and_register_agree_with_the_plan() {
        const SmallSurvey survey;
        const auto& [sv1, sd, sv4, zpso] = std::tie(survey.sv1, survey.sd, survey.sv4, survey.zpso);
        // sv1 and zpso are stored green while their evidence is positive. These records are not
        // shown in the window, so only the program started below can correct the colours.
        for (const RecordPtr& record : {sv1, zpso}) {
            record->set_text("color_hex", kGreen); // as the faulty rule left them
        }
        Json annotations = Json::array();
        for (const RecordPtr& record : survey.records()) {
            annotations.push_back(record->to_json());
        }
        const Json stored = {{"image_filename", "background_image.png"},
                             {"layers", Json::array({LayerService::default_layer()})},
                             {"annotations", annotations}};
        QTemporaryDir dir;
        const QString archive = dir.filePath(QStringLiteral("resultats.rvproj"));
        // The stored project names its background image, so the archive has to hold an image under
        // that same name.
        write_archive(archive, stored, "background_image.png", png_bytes(400, 300));

        QProcess process;
        const QString saved = dir.filePath(QStringLiteral("enregistre.rvproj"));
        process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--save-as=") + saved, archive});
        // A program that fails to start or runs longer than 60 seconds makes this return false, so
        // the test fails instead of waiting without end.
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray text = archive_entry(saved, QStringLiteral("project.json"));
        const Json written = Json::parse(text.constBegin(), text.constEnd());
        QMap<QString, QString> colours;
        // A std::function is used because the lambda calls itself by name. It collects colours by
        // record id in one map, whatever the depth of the groups.
        std::function<void(const Json&)> collect = [&](const Json& records) {
            for (const Json& record : records) {
                if (record.contains("color_hex")) {
                    colours[QString::fromStdString(record.value("id", ""))] =
                        QString::fromStdString(record["color_hex"].get<std::string>());
                }
                // Grouped records are stored under the group's "child_models"; without this step
                // they would be missing from the map.
                if (record.contains("child_models")) {
                    collect(record["child_models"]);
                }
            }
        };
        collect(written["annotations"]);
        QCOMPARE(colours.value(sv1->id()), kRed);
        QCOMPARE(colours.value(zpso->id()), kRed);
        QCOMPARE(colours.value(sd->id()), kBlack);
        QCOMPARE(colours.value(sv4->id()), kRed);

        const QString register_path = dir.filePath(QStringLiteral("registre.csv"));
        // The register is made from the first archive, not from the corrected copy, so it must
        // work out the verdicts by itself and cannot borrow the colours fixed by the save.
        process.start(QStringLiteral(RELEVIO_BINARY),
                      {QStringLiteral("--register=") + register_path, archive});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QByteArray csv = read_file(register_path);
        // Point 4 exists only inside the group, so this row also shows that the register looks
        // into groups. The separators on both sides make the result a whole cell.
        QVERIFY(csv_row_of(csv, "4").contains(QStringLiteral(";Positif;")));
        QVERIFY(csv_row_of(csv, "2").contains(QStringLiteral(";Non analysé;")));
        QVERIFY(csv_row_of(csv, "SV: 1").contains(QStringLiteral(";Positif;")));
        QVERIFY(csv_row_of(csv, "SD: 2, 3").contains(QStringLiteral(";Non analysé;")));
        // The box's number contains "SV: 1", but rows are found by how they start, so this row and
        // the SV's row cannot be confused.
        QVERIFY(csv_row_of(csv, "ZPSO: SV: 1").contains(QStringLiteral(";ZPSO;")));
        QVERIFY(csv_row_of(csv, "ZPSO: SV: 1").contains(QStringLiteral(";Positif;")));
    }
};

// The class uses Q_OBJECT in a .cpp file, so the generated .moc file has to be included after the
// class for its slots to be known and run.
RELEVIO_TEST_MAIN(TestProbeResults)
#include "test_probe_results.moc"
