/*
 * Drives the about, readme, bug report, preferences and shortcut windows, and the real Qt message
 * boxes, with no person at the screen. Before each test, init installs new scripted dialogs and a
 * new temporary folder, so answers, recorded questions and settings do not pass from one test to
 * the next. A test queues its answers, triggers the action that asks, then reads what was asked.
 * Several tests read saved preferences back through a second store on the same file, since the
 * first could answer from memory. Two tests use QtUserDialogs instead and act on the box from a
 * timer.
 */
#include "support/test_support.h"

#include "app/app_context.h"
#include "app/main_action_handler.h"
#include "app/main_window.h"
#include "base/action_table.h"
#include "base/app_settings_manager.h"
#include "base/qt_user_dialogs.h"
#include "base/scripted_user_dialogs.h"
#include "base/theme.h"
#include "plan/plan_drawer_tab.h"
#include "ui/about_dialog.h"
#include "ui/bug_report_dialog.h"
#include "ui/preferences_dialog.h"
#include "ui/readme_dialog.h"
#include "ui/shortcuts_cheat_sheet.h"
#include "ui/update_offer_dialog.h"

#include <QAction>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

using namespace relevio;
using namespace relevio::tests;

namespace {

// Collects the rows the search has left, in section order. isHidden() looks only at the widget's
// own flag, so it works on a sheet that was never shown, where isVisible() would be false for each
// row. The action_text property tells a row from the other children, such as the section title. A
// row whose section alone is hidden would still be listed, so tests check the sections separately.
QStringList visible_row_texts(ShortcutsCheatSheet& sheet) {
    QStringList texts;
    for (QFrame* section : sheet.sections()) {
        for (QWidget* child : section->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden() && child->property("action_text").isValid()) {
                texts << child->property("action_text").toString();
            }
        }
    }
    return texts;
}

// Finds the row by its action_id, hidden or not, and returns the text of its key label. "<absent>"
// means that no row has this id, which differs from a row that shows "—" because the action has no
// key. A matching row must hold a label named shortcutKey, as the result of findChild is used
// unchecked.
QString key_shown(ShortcutsCheatSheet& sheet, const QString& action_id) {
    for (QFrame* section : sheet.sections()) {
        for (QWidget* child : section->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->property("action_id").toString() == action_id) {
                return child->findChild<QLabel*>(QStringLiteral("shortcutKey"))->text();
            }
        }
    }
    return QStringLiteral("<absent>");
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls init before each one.
// The helpers above the slots section are plain members, so they are not run as tests.
class TestDialogs : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;
    // Replacing this pointer deletes the previous folder with its content, as QTemporaryDir
    // removes itself by default.
    std::unique_ptr<QTemporaryDir> folder;

    // Names the file without creating it: a store opened here at the start of a test finds nothing
    // and has its defaults.
    QString settings_path() const { return folder->filePath(QStringLiteral("settings.json")); }

private Q_SLOTS:
    // A layer named "Amiante <b>gras</b>" is shown with its brackets, in every kind of box.
    void message_boxes_show_user_text_literally() {
        const QString text =
            QStringLiteral("Voulez-vous vraiment supprimer le calque « Amiante <b>gras</b> » ?");
        // This local hides the member of the same name: here the real boxes are wanted, not the
        // scripted ones.
        QtUserDialogs dialogs;
        // Each entry opens one kind of box and blocks until it closes, so the same checks can be
        // run on the three kinds in turn.
        const std::vector<std::function<void()>> asks = {
            [&] {
                dialogs.show_message(UserDialogs::MessageKind::Warning, nullptr, QStringLiteral("T"), text);
            },
            [&] { dialogs.ask_yes_no(nullptr, QStringLiteral("T"), text, false, QString()); },
            [&] {
                dialogs.ask_choice(UserDialogs::MessageKind::Question, nullptr, QStringLiteral("T"), text,
                                   {QStringLiteral("A"), QStringLiteral("B")}, 0, 1, {});
            },
        };
        for (const auto& ask : asks) {
            // Starts at a value other than the expected one, so a box that never appeared fails
            // the comparison below instead of passing.
            Qt::TextFormat format = Qt::AutoText;
            QString shown;
            // The timer is armed before the box opens because ask() does not return while the box
            // is up. It fires inside the box's own event loop, where activeModalWidget() finds the
            // box, reads it and closes it.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    format = box->textFormat();
                    shown = box->text();
                    box->done(0);
                }
            });
            ask();
            QCOMPARE(format, Qt::PlainText);
            QCOMPARE(shown, text);
        }
    }

    // The user has just typed the name: Return at the replace question keeps their choice.
    void return_at_the_replace_question_replaces() {
        QtUserDialogs dialogs;
        bool shown = false;
        // Return is sent from the box's event loop, so it reaches whichever button is the default.
        // The answer must then be true, which makes "replace" the default.
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                shown = true;
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        QVERIFY(dialogs.confirm_overwrite(nullptr, folder->filePath(QStringLiteral("relevé.rvproj"))));
        // Proves that a box did open: without this check, a confirm_overwrite that returned true
        // without asking would pass too.
        QVERIFY(shown);
    }

    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The raw pointer has to be taken before the move on the next line, which leaves scripted
        // null. It lets the tests queue answers and read questions on the installed object.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        folder = std::make_unique<QTemporaryDir>();
    }

    void about_shows_the_version_and_reveals_a_saying_at_the_seventh_logo_press() {
        AboutDialog about(AboutDialog::info_logo());
        about.show();
        QCOMPARE(about.windowTitle(), QStringLiteral("À Propos de Relevio"));
        QVERIFY(about.logo_label());
        QVERIFY(about.findChild<QLabel*>(QStringLiteral("panelTitle"))
                    ->text()
                    .contains(QStringLiteral("Version 2.2.9")));
        // Presses elsewhere do not count.
        QTest::mouseClick(about.findChild<QLabel*>(QStringLiteral("panelTitle")), Qt::LeftButton);
        // Six presses must ask nothing; the seventh, sent after the check, brings the saying. The
        // press on the title above would make this one seven if it were counted, and the check on
        // asked would fail.
        for (int press = 1; press <= 6; ++press) {
            QTest::mouseClick(about.logo_label(), Qt::LeftButton);
        }
        QVERIFY(dialogs->asked.empty());
        QTest::mouseClick(about.logo_label(), Qt::LeftButton);
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Secret Découvert !")});
        // The saying may be any one of the list, so the test looks for membership and not for a
        // given text.
        QVERIFY(AboutDialog::sayings().contains(dialogs->asked.front().text));
        QCOMPARE(about.logo_click_count(), 0);
        // The count starts again: seven more presses, one more saying.
        for (int press = 1; press <= 7; ++press) {
            QTest::mouseClick(about.logo_label(), Qt::LeftButton);
        }
        // Presses 1 to 7 gave the first saying and presses 8 to 14 the second, so exactly two
        // questions are recorded over fourteen presses.
        QCOMPARE(dialogs->asked.size(), std::size_t(2));
    }

    void about_without_a_logo_has_no_logo_row() {
        // The braces matter: with parentheses around QPixmap(), the language would read this as
        // the declaration of a function. A null pixmap is the way to ask for no logo, and
        // logo_label() is then null, so callers must test it.
        AboutDialog about{QPixmap()};
        QVERIFY(!about.logo_label());
    }

    void readme_headings_column_lists_levels_and_skips_empty_headings() {
        // Four lines in, two entries out: "Guide" at level one, "Outils" at level two, then a "#"
        // without text that is dropped. The last line repeats the word "Outils" to set a trap for
        // the search below.
        const QString content = QStringLiteral("# Guide\n## Outils\n#\nTexte sur les Outils\n");
        ReadmeDialog readme(content);
        QCOMPARE(readme.toc()->count(), 2);
        QCOMPARE(readme.toc()->item(0)->text(), QStringLiteral("Guide"));
        // The level is shown by three leading spaces in the entry's text. The bare heading is kept
        // apart under Qt::UserRole, so a lookup in the document is not thrown off by the
        // indentation.
        QCOMPARE(readme.toc()->item(1)->text(), QStringLiteral("   Outils"));
        QCOMPARE(readme.toc()->item(1)->data(Qt::UserRole).toString(), QStringLiteral("Outils"));
        // Changing the current row is enough to move the browser's cursor; no click is needed.
        readme.toc()->setCurrentRow(1);
        QCOMPARE(readme.browser()->textCursor().selectedText(), QStringLiteral("Outils"));
        // The first occurrence is the heading itself, not the later mention in the body.
        QCOMPARE(readme.browser()->textCursor().block().blockNumber(), 1);
    }

    void shipped_readme_opens_from_the_help_menu() {
        MainWindow window(QStringLiteral("Lexend"));
        int headings = 0;
        // The queued function is handed the dialog in place of a user, and what it returns stands
        // for the result. The cast is unchecked, so the action triggered below must open a
        // ReadmeDialog. If the function did not run, headings would stay 0 and the last check
        // would fail.
        dialogs->dialog_answers.push_back([&headings](QDialog& dialog) {
            headings = static_cast<ReadmeDialog&>(dialog).toc()->count();
            return int(QDialog::Accepted);
        });
        window.findChild<QAction*>(QStringLiteral("help_readme"))->trigger();
        QVERIFY(dialogs->message_titles().isEmpty());
        QVERIFY(headings > 8);
    }

    void bug_report_refuses_a_blank_description() {
        BugReportDialog report(QString(), QStringLiteral("support@example.org"));
        QStringList opened;
        // Replaces the opening of the link by a recorder, so no mail program starts. Returning
        // true plays a successful opening.
        report.open_url = [&opened](const QUrl& url) {
            opened << QString::fromLatin1(url.toEncoded());
            return true;
        };
        // Spaces and a line break only: the text is not empty as a string, so the refusal must
        // rest on its trimmed content.
        report.description_edit()->setPlainText(QStringLiteral("   \n  "));
        report.send_report();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Description manquante")});
        QVERIFY(opened.isEmpty());
        // A new QDialog already has the result Rejected, so this says that the report was not
        // accepted, not that the dialog was closed.
        QCOMPARE(report.result(), int(QDialog::Rejected));
    }

    void bug_report_builds_an_encoded_mail_link_with_the_log_tail() {
        QFile log(folder->filePath(QStringLiteral("error_log.txt")));
        QVERIFY(log.open(QIODevice::WriteOnly));
        // Ten short lines, each with an accent, so that the preview keeps them all and the link
        // has to encode something outside ASCII.
        for (int line = 1; line <= 10; ++line) {
            log.write(QStringLiteral("ligne %1 é\n").arg(line).toUtf8());
        }
        log.close();
        BugReportDialog report(log.fileName(), QStringLiteral("support@example.org"));
        // Ten pieces and not eleven: the log ends with a line break, which would add an empty last
        // piece if the preview kept it.
        QCOMPARE(report.log_preview()->toPlainText().split(QLatin1Char('\n')).size(), 10);
        QStringList opened;
        report.open_url = [&opened](const QUrl& url) {
            opened << QString::fromLatin1(url.toEncoded());
            return true;
        };
        report.description_edit()->setPlainText(QStringLiteral("Planté après un clic"));
        report.send_report();
        QCOMPARE(opened.size(), 1);
        const QString link = opened.front();
        QVERIFY(link.startsWith(QStringLiteral(
            "mailto:support@example.org?subject=Rapport%20de%20Bug%20-%20Relevio%20V2&body=")));
        // "é" takes two bytes in UTF-8 and becomes %C3%A9, a space becomes %20 and a line break
        // %0A. The two %0A after the description show the blank line that separates it from what
        // follows.
        QVERIFY(link.contains(QStringLiteral("Plant%C3%A9%20apr%C3%A8s%20un%20clic%0A%0A")));
        QVERIFY(link.contains(QStringLiteral("ligne%2010%20%C3%A9")));
        QCOMPARE(report.result(), int(QDialog::Accepted));
        QVERIFY(dialogs->asked.empty());
        // "/", "_", ".", "-" and "~" pass unchanged, while "&", "=" and "?" are encoded. Left
        // alone in a description, "&" would end the body field of the link and start another one.
        QCOMPARE(BugReportDialog::encode_component(QStringLiteral("a/b_c.d-e~f g&h=i?")),
                 QStringLiteral("a/b_c.d-e~f%20g%26h%3Di%3F"));
    }

    void bug_report_too_long_goes_through_the_clipboard() {
        // The file was never created. The preview then holds the error text in place of the log,
        // and the report can still be sent.
        BugReportDialog report(folder->filePath(QStringLiteral("absent.txt")),
                               QStringLiteral("support@example.org"));
        QVERIFY(report.log_preview()->toPlainText().startsWith(
            QStringLiteral("Impossible de lire le fichier de log.\nErreur: ")));
        QStringList opened;
        report.open_url = [&opened](const QUrl& url) {
            opened << QString::fromLatin1(url.toEncoded());
            return true;
        };
        // The 2000 letters alone are over what the link may carry. The accent at the end makes the
        // text more than plain ASCII.
        report.description_edit()->setPlainText(QString(2000, QLatin1Char('x')) + QStringLiteral(" é"));
        report.send_report();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Rapport trop long")});
        // The address and subject still open the mail program, but the link has no body. The user
        // is told, and pastes the report from the clipboard.
        QCOMPARE(opened, QStringList{QStringLiteral(
                             "mailto:support@example.org?subject=Rapport%20de%20Bug%20-%20Relevio%20V2")});
        const QString clipboard = QGuiApplication::clipboard()->text();
        // The clipboard gets the whole report as plain text, with its headings and unencoded
        // accents, including the error text that stood in for the log.
        QVERIFY(clipboard.startsWith(QStringLiteral("--- DESCRIPTION DU PROBLÈME ---\nxxx")));
        QVERIFY(clipboard.contains(QStringLiteral("Impossible de lire le fichier de log.")));
    }

    void bug_report_that_cannot_open_the_mail_client_says_so() {
        BugReportDialog report(QString(), QStringLiteral("support@example.org"));
        // Plays a system that has no program for mail links. The failure has to reach the user as
        // a message.
        report.open_url = [](const QUrl&) { return false; };
        report.description_edit()->setPlainText(QStringLiteral("court"));
        report.send_report();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Erreur")});
    }

    void preferences_load_edit_and_write_every_field() {
        AppSettingsManager settings(settings_path());
        PreferencesDialog dialog(&settings, nullptr);
        QCOMPARE(dialog.color_button(QStringLiteral("preferences.general.grid_color_dark"))->styleSheet(),
                 QStringLiteral("background-color: #9A9A9A;"));
        // 80 cm, in plan units of 2 cm, shown in centimetres.
        QCOMPARE(dialog.spin(QStringLiteral("preferences.defaults.door_width"))->value(), 40.0);
        QCOMPARE(dialog.spin(QStringLiteral("preferences.defaults.door_width"))->text(),
                 QStringLiteral("80 cm"));
        QCOMPARE(dialog.shortcut_editor(QStringLiteral("ann_copy"))->keySequence(),
                 QKeySequence(QStringLiteral("Ctrl+C")));
        // An action the tree does not list has no editor, and the lookup returns null, so a
        // mistyped id would crash where the result is used directly.
        QVERIFY(!dialog.shortcut_editor(QStringLiteral("tool_zpso")));
        QCOMPARE(dialog.shortcut_tree()->topLevelItemCount(), 4);

        // The answer is queued before the click, because the click asks for the colour and uses
        // the answer before it returns.
        dialogs->color_answers.push_back(QColor(QStringLiteral("#123456")));
        dialog.color_button(QStringLiteral("preferences.general.grid_color_light"))->click();
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Choisir une couleur"));
        // Kept on the button, not yet in the store.
        QCOMPARE(settings.get_string(QStringLiteral("preferences.general.grid_color_light")),
                 QStringLiteral("#878787"));
        // Set in the same plan units as the door width above: 12.5 units read as 25 cm. The file
        // holds 12.5, so no conversion takes place on saving.
        dialog.spin(QStringLiteral("preferences.defaults.wall_thickness"))->setValue(12.5);
        dialog.shortcut_editor(QStringLiteral("ann_copy"))
            ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+K")));
        dialog.shortcut_editor(QStringLiteral("file_print"))->clear();
        dialog.save_and_accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // A second store on the same file sees only what save_and_accept wrote to disk.
        AppSettingsManager reread(settings_path());
        QCOMPARE(reread.get_string(QStringLiteral("preferences.general.grid_color_light")),
                 QStringLiteral("#123456"));
        QCOMPARE(reread.get_double(QStringLiteral("preferences.defaults.wall_thickness"), 0), 12.5);
        QCOMPARE(reread.get_string(QStringLiteral("preferences.shortcuts.ann_copy")),
                 QStringLiteral("Ctrl+K"));
        // The fallback "x" separates two cases: a key stored as empty gives an empty string, while
        // a setting that is not in the file would give "x". Clearing a shortcut must store the
        // empty value, or the default key would come back.
        QCOMPARE(reread.get_string(QStringLiteral("preferences.shortcuts.file_print"), QStringLiteral("x")),
                 QString());
        // Actions the dialog does not list keep their keys.
        QCOMPARE(reread.get_string(QStringLiteral("preferences.shortcuts.file_new_blank")),
                 QStringLiteral("Ctrl+Shift+N"));
    }

    void preferences_changed_then_escaped_leave_the_store_and_the_next_opening_as_before() {
        AppSettingsManager settings(settings_path());
        {
            PreferencesDialog dialog(&settings, nullptr);
            // Shown for real, since the visibility check at the end of the block would mean
            // nothing on a dialog that was never open.
            dialog.show();
            dialogs->color_answers.push_back(QColor(QStringLiteral("#123456")));
            dialog.color_button(QStringLiteral("preferences.general.grid_color_dark"))->click();
            dialog.spin(QStringLiteral("preferences.defaults.door_width"))->setValue(95.0);
            dialog.shortcut_editor(QStringLiteral("tool_sv"))
                ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+K")));
            // Escape goes through QDialog's own key handling to reject(), which is the path a user
            // takes.
            QTest::keyClick(&dialog, Qt::Key_Escape);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
        }
        QCOMPARE(AppSettingsManager(settings_path())
                     .get_double(QStringLiteral("preferences.defaults.door_width"), 0),
                 40.0);
        // Built on the same live store as the first dialog. This catches edits that stayed in
        // memory, which the read from the file just above cannot see.
        PreferencesDialog again(&settings, nullptr);
        QCOMPARE(again.color_button(QStringLiteral("preferences.general.grid_color_dark"))->styleSheet(),
                 QStringLiteral("background-color: #9A9A9A;"));
        QCOMPARE(again.spin(QStringLiteral("preferences.defaults.door_width"))->value(), 40.0);
        QCOMPARE(again.shortcut_editor(QStringLiteral("tool_sv"))->keySequence(),
                 QKeySequence(QStringLiteral("S")));
    }

    void preferences_point_out_a_shared_shortcut_before_ok() {
        AppSettingsManager settings(settings_path());
        PreferencesDialog dialog(&settings, nullptr);
        // The two undo commands share Ctrl+Z by design: each works in its own tab.
        QVERIFY(dialog.current_conflicts().empty());
        QVERIFY(dialog.conflict_label()->isHidden());

        dialog.shortcut_editor(QStringLiteral("tool_text"))
            ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+C")));
        // tool_text now has the key of ann_copy. Both are annotator commands, so they form one
        // group of two ids.
        const std::vector<QStringList> conflicts = dialog.current_conflicts();
        QCOMPARE(conflicts.size(), std::size_t(1));
        // Compared as sets because the order of the ids inside a group is not part of the promise.
        QCOMPARE(QSet<QString>(conflicts[0].begin(), conflicts[0].end()),
                 (QSet<QString>{QStringLiteral("ann_copy"), QStringLiteral("tool_text")}));
        QVERIFY(!dialog.conflict_label()->isHidden());
        QVERIFY(dialog.conflict_label()->text().contains(QStringLiteral("Copier")));

        // The user may refuse at OK: nothing is written and the dialog stays open.
        dialog.save_and_accept();
        // No yes was queued, and the checks expect the unanswered question to count as a refusal.
        // The store still has "T", although the editor already shows Ctrl+C.
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Raccourcis en double"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(settings.get_string(QStringLiteral("preferences.shortcuts.tool_text")), QStringLiteral("T"));

        // A key of an action the dialog does not list counts too.
        dialog.shortcut_editor(QStringLiteral("tool_text"))
            ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
        // The earlier clash with ann_copy is gone and a new one with file_new_blank takes its
        // place, so the count is one again. That action has no row in the dialog; its key comes
        // from the store.
        QCOMPARE(dialog.current_conflicts().size(), std::size_t(1));
        // A global command clashes with a plan one; plan and annotator do not clash.
        QCOMPARE(PreferencesDialog::find_conflicts({{QStringLiteral("plan_undo"), QStringLiteral("Ctrl+O")},
                                                    {QStringLiteral("file_open"), QStringLiteral("ctrl+o")}})
                     .size(),
                 std::size_t(1));
        // The same key twice, yet no conflict: plan_redo and ann_group work in different tabs. The
        // case above differs in that file_open works everywhere, and its "ctrl+o" also shows that
        // upper and lower case are treated alike.
        QVERIFY(PreferencesDialog::find_conflicts({{QStringLiteral("plan_redo"), QStringLiteral("Ctrl+G")},
                                                   {QStringLiteral("ann_group"), QStringLiteral("Ctrl+G")}})
                    .empty());

        dialog.shortcut_editor(QStringLiteral("tool_text"))
            ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+C")));
        // This time the user agrees to the double key, so the same clash is written and the dialog
        // closes.
        dialogs->yes_no_answers.push_back(true);
        dialog.save_and_accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(settings.get_string(QStringLiteral("preferences.shortcuts.tool_text")),
                 QStringLiteral("Ctrl+C"));
    }

    void restoring_shortcut_defaults_then_cancelling_keeps_the_defaults() {
        {
            // The inner block ends the life of this store before the dialog's own store reads the
            // file.
            AppSettingsManager settings(settings_path());
            settings.set(QStringLiteral("preferences.shortcuts.ann_copy"), "Ctrl+K");
            settings.set(QStringLiteral("preferences.general.grid_color_dark"), "#010101", true);
        }
        AppSettingsManager settings(settings_path());
        PreferencesDialog dialog(&settings, nullptr);
        // Index 1 is the shortcuts tab. The tab shown decides which group of settings
        // restore_defaults() works on.
        dialog.tabs()->setCurrentIndex(1);
        // First the refusal: with "no" the changed key stays at Ctrl+K. The same call with "yes"
        // then brings back Ctrl+C.
        dialogs->yes_no_answers.push_back(false);
        dialog.restore_defaults();
        QCOMPARE(dialog.shortcut_editor(QStringLiteral("ann_copy"))->keySequence(),
                 QKeySequence(QStringLiteral("Ctrl+K")));
        dialogs->yes_no_answers.push_back(true);
        dialog.restore_defaults();
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Restaurer les paramètres"));
        QCOMPARE(dialog.shortcut_editor(QStringLiteral("ann_copy"))->keySequence(),
                 QKeySequence(QStringLiteral("Ctrl+C")));
        // Restoring writes to the store at once, unlike the edits in the fields, which wait for
        // OK. Cancelling afterwards therefore does not bring Ctrl+K back.
        dialog.reject();
        AppSettingsManager reread(settings_path());
        QCOMPARE(reread.get_string(QStringLiteral("preferences.shortcuts.ann_copy")),
                 QStringLiteral("Ctrl+C"));
        // Only the tab shown was restored.
        QCOMPARE(reread.get_string(QStringLiteral("preferences.general.grid_color_dark")),
                 QStringLiteral("#010101"));

        dialog.tabs()->setCurrentIndex(0);
        // Changed on disk before the next store opens, so that the restore has a value other than
        // the default to reset.
        reread.set(QStringLiteral("preferences.general.properties_dock_width"), 400, true);
        AppSettingsManager again(settings_path());
        PreferencesDialog general(&again, nullptr);
        dialogs->yes_no_answers.push_back(true);
        general.restore_defaults();
        QCOMPARE(general.color_button(QStringLiteral("preferences.general.grid_color_dark"))->styleSheet(),
                 QStringLiteral("background-color: #9A9A9A;"));
        // The restore covers the whole general group: the dock width goes from 400 back to 230
        // along with the grid colour.
        QCOMPARE(AppSettingsManager(settings_path())
                     .get_double(QStringLiteral("preferences.general.properties_dock_width"), 0),
                 230.0);
    }

    void preferences_ok_from_the_menu_applies_the_new_keys_at_once() {
        MainWindow window(QStringLiteral("Lexend"));
        // The grid has one colour for each theme. The key follows the window's current theme, or
        // the test would change a colour that is not on screen.
        const QString grid_key =
            QStringLiteral("preferences.general.grid_color_") + window.context->current_theme;
        // Plays the user inside the open dialog: new key, new colour, OK. The colour answer is
        // queued just before the click that consumes it. grid_key is captured by copy, as the
        // function runs later, from the menu action.
        dialogs->dialog_answers.push_back([this, grid_key](QDialog& dialog) {
            auto& preferences = static_cast<PreferencesDialog&>(dialog);
            preferences.shortcut_editor(QStringLiteral("ann_copy"))
                ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+K")));
            dialogs->color_answers.push_back(QColor(QStringLiteral("#A01010")));
            preferences.color_button(grid_key)->click();
            preferences.save_and_accept();
            return preferences.result();
        });
        // trigger() runs the connected code before it returns, so the checks below see the window
        // after the dialog has closed.
        window.findChild<QAction*>(QStringLiteral("help_preferences"))->trigger();
        QCOMPARE(window.actions.value(QStringLiteral("ann_copy"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+K")));
        QCOMPARE(dialogs->message_titles().back(), QStringLiteral("Préférences Mises à Jour"));
        // The plan grid is drawn again in the new colour.
        bool recoloured = false;
        // The first line item lying below zero is taken for the grid, as grid lines sit under the
        // drawing. If there is none, recoloured stays false and the test fails. The comparison
        // uses rgb(), which leaves out the pen's transparency.
        for (QGraphicsItem* item : window.plan_drawer_tab_widget->plan_scene->items()) {
            if (auto* line = qgraphicsitem_cast<QGraphicsLineItem*>(item); line && line->zValue() < 0) {
                recoloured = line->pen().color().rgb() == QColor(QStringLiteral("#A01010")).rgb();
                break;
            }
        }
        QVERIFY(recoloured);

        // The cheat sheet follows the keys in force.
        ShortcutsCheatSheet sheet(window.context->settings_manager.get(), nullptr,
                                  live_shortcut_lookup(&window));
        QCOMPARE(key_shown(sheet, QStringLiteral("ann_copy")), QStringLiteral("Ctrl+K"));
        // The action has a row but no key, shown as a dash. This is not the "<absent>" that
        // key_shown gives for an unlisted action.
        QCOMPARE(key_shown(sheet, QStringLiteral("tool_zpso")), QStringLiteral("—"));
        QCOMPARE(key_shown(sheet, QStringLiteral("tool_sv")), QStringLiteral("S"));

        // Defaults restored, then "Annuler": the store holds the defaults, the window still answers
        // to Ctrl+K, and the sheet says what the window does.
        dialogs->dialog_answers.push_back([this](QDialog& dialog) {
            auto& preferences = static_cast<PreferencesDialog&>(dialog);
            preferences.tabs()->setCurrentIndex(1);
            dialogs->yes_no_answers.push_back(true);
            preferences.restore_defaults();
            preferences.reject();
            return preferences.result();
        });
        window.findChild<QAction*>(QStringLiteral("help_preferences"))->trigger();
        // The store and the window now disagree on purpose: Ctrl+C in the file, Ctrl+K on the live
        // action.
        QCOMPARE(
            window.context->settings_manager->get_string(QStringLiteral("preferences.shortcuts.ann_copy")),
            QStringLiteral("Ctrl+C"));
        // The sheet is given a lookup on the window's actions, and that lookup wins over the store
        // passed beside it.
        ShortcutsCheatSheet after_cancel(window.context->settings_manager.get(), nullptr,
                                         live_shortcut_lookup(&window));
        QCOMPARE(key_shown(after_cancel, QStringLiteral("ann_copy")), QStringLiteral("Ctrl+K"));
        // Written as the menu writes it.
        QCOMPARE(key_shown(after_cancel, QStringLiteral("ann_delete")),
                 window.actions.value(QStringLiteral("ann_delete"))
                     ->shortcut()
                     .toString(QKeySequence::NativeText));
    }

    void cheat_sheet_search_matches_texts_and_identifiers_only() {
        ShortcutsCheatSheet sheet(nullptr);
        QCOMPARE(sheet.windowTitle(), QStringLiteral("Raccourcis Clavier - Relevio"));
        QCOMPARE(sheet.sections().size(), std::size_t(4));
        // Taken before any search, to be compared with the count after the field is cleared.
        const int all = visible_row_texts(sheet).size();
        QCOMPARE(all, 30);

        // Many rows show a key with Ctrl, yet none may match: the keys are not searched, only the
        // texts and ids. With no row left, the sections must disappear too.
        sheet.search_edit()->setText(QStringLiteral("ctrl"));
        QVERIFY(visible_row_texts(sheet).isEmpty());
        for (QFrame* section : sheet.sections()) {
            QVERIFY(section->isHidden());
        }

        sheet.search_edit()->setText(QStringLiteral("ann_"));
        QCOMPARE(visible_row_texts(sheet).size(), 8);

        // Capitals match the lower-case texts. The two rows come in the order of the sheet.
        sheet.search_edit()->setText(QStringLiteral("ZOOM"));
        QCOMPARE(visible_row_texts(sheet),
                 (QStringList{QStringLiteral("zoom avant"), QStringLiteral("zoom arrière")}));
        QFrame* navigation = sheet.sections().back();
        QVERIFY(!navigation->isHidden());
        // The section's first direct label is its title. It hides during a search even though its
        // section has matches, and comes back when the field is emptied.
        QLabel* title = navigation->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(title->isHidden());

        sheet.search_edit()->clear();
        QCOMPARE(visible_row_texts(sheet).size(), all);
        QVERIFY(!title->isHidden());
    }

    // Pictures of every dialog in both themes, for a person to look at: only when asked for.
    void pictures_of_each_dialog_in_both_themes() {
        const QString out = qEnvironmentVariable("RELEVIO_SHOTS_DIR");
        if (out.isEmpty()) {
            QSKIP("RELEVIO_SHOTS_DIR not set");
        }
        for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            qApp->setStyleSheet(get_stylesheet(theme, QStringLiteral("Lexend")));
            // Declared before the list of dialogs, and so destroyed after it: the dialogs hold a
            // pointer to this store.
            AppSettingsManager settings(settings_path());
            settings.set(QStringLiteral("theme"), theme.toStdString());
            std::vector<std::pair<QString, std::unique_ptr<QDialog>>> shown;
            shown.emplace_back(QStringLiteral("about"),
                               std::make_unique<AboutDialog>(AboutDialog::info_logo()));
            // The path is relative, so the test has to be started from the folder that contains
            // resources.
            QFile readme(QStringLiteral("resources/README.txt"));
            QVERIFY(readme.open(QIODevice::ReadOnly));
            shown.emplace_back(QStringLiteral("readme"),
                               std::make_unique<ReadmeDialog>(QString::fromUtf8(readme.readAll())));
            auto report = std::make_unique<BugReportDialog>(QString(), QStringLiteral("support@relevio.fr"));
            shown.emplace_back(QStringLiteral("report"), std::move(report));
            auto general = std::make_unique<PreferencesDialog>(&settings, nullptr);
            shown.emplace_back(QStringLiteral("preferences_general"), std::move(general));
            auto keys = std::make_unique<PreferencesDialog>(&settings, nullptr);
            keys->tabs()->setCurrentIndex(1);
            // Gives two actions the same key so that the conflict notice appears in the picture.
            keys->shortcut_editor(QStringLiteral("tool_text"))
                ->setKeySequence(QKeySequence(QStringLiteral("Ctrl+C")));
            shown.emplace_back(QStringLiteral("preferences_shortcuts"), std::move(keys));
            shown.emplace_back(QStringLiteral("cheat_sheet"),
                               std::make_unique<ShortcutsCheatSheet>(&settings));
            QStringList news;
            // Fifty lines with a tag and a link, enough to see how the window copes with long
            // notes and whether the tags are shown as text.
            for (int line = 1; line <= 50; ++line) {
                news << QStringLiteral("Correction %1 : <b>export</b> plus rapide, voir https://example.invalid").arg(line);
            }
            shown.emplace_back(QStringLiteral("update_offer"),
                               std::make_unique<UpdateOfferDialog>(QStringLiteral("2.2.9"), QStringLiteral("2.3.0"),
                                                                   news.join(QLatin1Char('\n'))));
            auto searched = std::make_unique<ShortcutsCheatSheet>(&settings);
            searched->search_edit()->setText(QStringLiteral("zoom"));
            shown.emplace_back(QStringLiteral("cheat_sheet_search"), std::move(searched));
            for (auto& [name, dialog] : shown) {
                dialog->show();
                // Waits until the window is really on screen, since a picture taken earlier could
                // be of an unfinished layout.
                QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
                // The name joins the dialog and the theme, for example about_dark.png, so the
                // second theme does not overwrite the first.
                dialog->grab().save(QStringLiteral("%1/%2_%3.png").arg(out, name, theme));
                dialog->close();
            }
        }
        // The style sheet belongs to the whole application and would otherwise stay in force after
        // this test.
        qApp->setStyleSheet(QString());
    }
};

// The class has Q_OBJECT and lives in a source file, so its generated .moc has to be included
// after it, or the link fails.
RELEVIO_TEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
