/*
 * Builds a real MainWindow and drives it through its menus, shortcuts and tabs, then checks texts,
 * enabled states and what a key press really changed. Before each test the stored settings are
 * wiped and a scripted dialog object is installed; it answers questions from queues filled by the
 * test and keeps what was asked in asked. Since a window takes its shortcuts from the settings as
 * it is built, a test writes them first and constructs the window after. Tests that press keys
 * show and activate the window and wait for it, because window shortcuts respond only in the
 * active window.
 */
#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item_protocol.h"
#include "annotator/tools/tool_manager.h"
#include "app/app_context.h"
#include "app/main_action_handler.h"
#include "app/main_window.h"
#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "core/base_polygon_tool.h"
#include "core/history_manager.h"
#include "core/interactive_graphics_view.h"
#include "core/records/plan_models.h"
#include "plan/plan_drawer_tab.h"
#include "plan/plan_tab_event_handler.h"
#include "plan/tools/create_wall_tool.h"
#include "plan/tools/plan_tool_manager.h"
#include "project/project_manager.h"
#include "ui/status_indicators_widget.h"

#include <QTabBar>

#include <QAction>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

namespace {
// Flattens a menu into its texts in order, so that one comparison covers wording, order and
// grouping.
QStringList entries(const QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        // A separator becomes a dash, which makes a missing or misplaced group line show up in the
        // comparison like any other entry.
        texts << (action->isSeparator() ? QStringLiteral("—") : action->text());
    }
    return texts;
}
} // namespace

// Borrows the scripted dialogs: the pointer is set by init and is good until the next init
// installs another object.
class TestMenus : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;

private Q_SLOTS:
    // Qt Test calls this before each test slot, so no test sees the settings or the dialog answers
    // of the one before.
    void init() {
        // Settings live in two places, the QSettings store here and the file removed next;
        // clearing just one would let stored values leak from test to test. A missing file makes
        // remove return false, which is ignored.
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
        QFile::remove(AppSettingsManager::default_file_path());
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The raw pointer has to be taken before the move below, which leaves scripted null.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
    }

    // Fixes the whole menu bar as a table. Renaming, adding or moving an entry means editing the
    // matching list here.
    void menu_bar_order_and_texts() {
        MainWindow window(QStringLiteral("Lexend"));
        QStringList titles;
        for (QAction* action : window.menuBar()->actions()) {
            titles << action->text();
        }
        // The parentheses around the list keep the preprocessor from taking its commas for macro
        // argument separators; the one-entry list further down does without.
        QCOMPARE(titles, (QStringList{"Fichier", "Plan", "Édition", "Image", "Affichage",
                                      "Saisir les Résultats Amiante...", "Affichage", "Aide et Options"}));
        // Two titles read "Affichage", at positions 4 and 6, so menus are addressed by position
        // and not by title.
        const QList<QAction*> bar = window.menuBar()->actions();
        QCOMPARE(
            entries(bar[0]->menu()),
            (QStringList{"Nouveau Projet (plan vierge)", "Nouveau Projet (depuis image)...",
                         "Ouvrir Projet...", "Enregistrer", "Enregistrer sous...", "—", "Enregistrer l'image",
                         "Exporter le registre des prélèvements...", "—", "Imprimer...", "—", "Quitter"}));
        QCOMPARE(entries(bar[1]->menu()),
                 (QStringList{"Annuler (Plan)", "Rétablir (Plan)", "Tout sélectionner (Plan)", "—",
                              "Ouvrir un Plan (.plan)...", "Sauvegarder le Plan (.plan)...", "—",
                              "Effacer le plan..."}));
        QCOMPARE(entries(bar[2]->menu()),
                 (QStringList{"Annuler", "Rétablir", "—", "Supprimer", "Tout sélectionner", "—", "Copier",
                              "Coller", "Coller sur place", "—", "Grouper", "Dégrouper", "—",
                              "Renuméroter les prélèvements...", "Insérer la légende des résultats"}));
        QCOMPARE(entries(bar[3]->menu()),
                 (QStringList{"Panneau d'Ajustement", "—", "Rogner Image", "Adapter à la vue (Annotation)", "—",
                              "Pivoter à 90° à droite", "Pivoter à 90° à gauche", "—", "Miroir Horizontal",
                              "Miroir Vertical"}));
        QCOMPARE(entries(bar[4]->menu()), QStringList{"Adapter à la vue (Plan)"});
        QCOMPARE(entries(bar[6]->menu()),
                 (QStringList{"Panneau Outils", "Panneau Propriétés", "Panneau Gestion (Nav/Calques)"}));
        QCOMPARE(entries(bar[7]->menu()),
                 (QStringList{"⌨ Raccourcis Clavier...", "—", "Changer de Thème (Clair/Sombre)", "Préférences...", "—",
                              "Vérifier les mises à jour...", "Signaler un problème...", "—",
                              "Récupérer un projet depuis une archive...", "Afficher le README...", "À propos de..."}));
        // The order counts too and is not alphabetical: file_new_blank comes before file_new,
        // plan_undo before plan_redo. Not every menu entry has a key here; quitting, for one, is
        // reached through window.quit_action.
        QCOMPARE(window.actions.keys(),
                 (QStringList{"file_new_blank", "file_new", "file_open", "file_save", "file_save_as",
                              "file_print", "plan_undo", "plan_redo", "plan_select_all", "ann_undo",
                              "ann_redo", "ann_delete", "ann_select_all", "ann_copy", "ann_paste",
                              "ann_paste_inplace", "ann_group", "ann_ungroup", "tool_crop"}));
    }

    // Covers an action whose stored setting leaves it without a key, one given another key, and
    // some that the stored object does not mention and that keep their defaults.
    void shortcuts_come_from_the_settings_with_table_defaults() {
        {
            // The inner block ends this object's life before the window is built, so the window
            // can know the shortcuts only from what was stored.
            AppSettingsManager settings;
            Json shortcuts = Json::object();
            shortcuts["file_open"] = "";
            shortcuts["ann_copy"] = "Ctrl+Shift+K";
            settings.set(QStringLiteral("preferences.shortcuts"), shortcuts, true);
        }
        MainWindow window(QStringLiteral("Lexend"));
        QAction* open = window.actions.value(QStringLiteral("file_open"));
        QVERIFY(open->shortcut().isEmpty());
        // The tooltip is built from text and key: without a key it is the bare text, with one the
        // key follows in brackets, as for file_save below.
        QCOMPARE(open->toolTip(), QStringLiteral("Ouvrir Projet..."));
        QCOMPARE(window.actions.value(QStringLiteral("ann_copy"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
        QAction* save = window.actions.value(QStringLiteral("file_save"));
        // file_save is absent from the stored object, which shows that storing a partial table
        // does not wipe the defaults of the other actions.
        QCOMPARE(save->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(save->toolTip(), QStringLiteral("Enregistrer (Ctrl+S)"));
        QCOMPARE(window.actions.value(QStringLiteral("file_save_as"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+S")));
        QCOMPARE(window.actions.value(QStringLiteral("ann_paste"))->toolTip(), QStringLiteral("Coller"));
    }

    void print_stays_disabled_and_explains_itself() {
        MainWindow window(QStringLiteral("Lexend"));
        QAction* print = window.actions.value(QStringLiteral("file_print"));
        // QAction::trigger does nothing on a disabled action, so the first trigger must leave the
        // list of questions empty.
        QVERIFY(!print->isEnabled());
        QCOMPARE(print->statusTip(), QStringLiteral("Impression temporairement désactivée"));
        print->trigger(); // disabled: nothing
        QVERIFY(dialogs->asked.empty());
        // Enabling the action by hand lets the trigger through to its handler, which answers with
        // a message of its own and does not rely on the disabled state.
        print->setEnabled(true);
        print->trigger();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Fonction indisponible")});
    }

    // Starts from dark because init removed any stored theme. After each toggle the style sheet is
    // searched for a colour of the new theme, so that a change of name without a repaint would
    // fail.
    void theme_toggles_back_and_forth_and_is_stored() {
        MainWindow window(QStringLiteral("Lexend"));
        QCOMPARE(window.context->current_theme, QStringLiteral("dark"));
        window.context->main_action_handler->toggle_theme();
        QCOMPARE(window.context->current_theme, QStringLiteral("light"));
        QVERIFY(window.styleSheet().contains(QStringLiteral("#F5F5F7")));
        window.context->main_action_handler->toggle_theme();
        QCOMPARE(window.context->current_theme, QStringLiteral("dark"));
        // Read back from the settings manager, this shows the choice is stored as well as applied.
        QCOMPARE(window.context->settings_manager->get_string(QStringLiteral("theme")), QStringLiteral("dark"));
        QVERIFY(window.styleSheet().contains(QStringLiteral("#2E2E2E")));
    }

    void shared_undo_key_acts_on_both_tabs() {
        // A command that changes nothing and just counts its undos. It holds a pointer to the
        // test's counter because the history takes ownership of the command itself.
        struct Counting : Command {
            int* undone;
            explicit Counting(int* counter) : undone(counter) {}
            void execute() override {}
            void undo() override { ++*undone; }
        };
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int undone = 0;
        // Two commands, one for each Ctrl+Z below: the first is pressed on the annotator tab, the
        // second on the plan tab.
        for (int i = 0; i < 2; ++i) {
            window.context->history_manager->execute(std::make_unique<Counting>(&undone));
        }
        window.tab_bar->setCurrentIndex(1);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undone, 1);
        // On the plan tab, whose history is empty, the key reaches the annotator's history.
        window.tab_bar->setCurrentIndex(0);
        QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(undone, 2);
        // The key also brought the annotator tab to the front, so that the user sees what was
        // undone.
        QCOMPARE(window.tab_bar->currentIndex(), 1);
        // Leaves nothing marked as unsaved when the window is destroyed at the end of the test.
        window.context->project_manager->work_is_saved = true;
    }

    // Ctrl+S asks for a name only the first time, and for a file the project was only read from.
    void save_key_writes_the_project_file_once_it_has_one() {
        // Declared before the window, hence destroyed after it: the folder and its files last as
        // long as the window that writes there.
        QTemporaryDir folder;
        MainWindow window(QStringLiteral("Lexend"), true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ProjectManager& project = *window.context->project_manager;
        project.source_image = QImage(4, 4, QImage::Format_ARGB32);
        // A QImage built from a size has undefined pixels, so they are filled before the project
        // is saved.
        project.source_image.fill(Qt::red);
        const QString target = folder.filePath(QStringLiteral("chantier.rvproj"));
        // One answer is queued, for the first save. The later saves are checked through the number
        // of questions asked.
        dialogs->file_answers = {target};
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Enregistrer le projet sous..."));
        // A project without a file is proposed under the home folder; the directory field carries
        // the full proposed path, file name included.
        QCOMPARE(dialogs->asked.back().directory, QDir::home().filePath(QStringLiteral("Projet.rvproj")));
        QVERIFY(QFileInfo::exists(target));

        // Written again where it is, without a question.
        QFile::remove(target);
        // Marked unsaved again so that work_is_saved being true below can only come from the save.
        // The file was removed for the same reason: its return proves that it was written.
        window.context->mark_as_unsaved();
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QVERIFY(QFileInfo::exists(target));
        QVERIFY(project.work_is_saved);

        // "Enregistrer sous..." always asks, proposing the project's own file.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        // From here on just the question and its proposed path matter, so no further answer is
        // queued.
        QCOMPARE(dialogs->asked.size(), std::size_t(2));
        QCOMPARE(dialogs->asked.back().directory, target);

        // A legacy project is read, never written over: its name is asked, beside it.
        project.current_project_path = folder.filePath(QStringLiteral("ancien.locproj_v3"));
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs->asked.size(), std::size_t(3));
        // The proposal keeps folder and base name and swaps the extension: ancien.locproj_v3
        // becomes ancien.rvproj. The path was set by hand above; no such file needs to exist.
        QCOMPARE(dialogs->asked.back().directory, folder.filePath(QStringLiteral("ancien.rvproj")));
        project.work_is_saved = true;
    }

    void menus_follow_the_tab_and_hidden_actions_take_no_key() {
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The menu bar holds the same actions on both tabs and just their visibility changes, so
        // the titles are filtered anew at each call.
        auto shown_menus = [&window] {
            QStringList titles;
            for (QAction* action : window.menuBar()->actions()) {
                if (action->isVisible()) {
                    titles << action->text();
                }
            }
            return titles;
        };
        // Index 1 is the annotator and 0 the plan. The annotator hides "Plan" and leaves seven
        // titles; the plan hides "Édition" and "Image" and leaves six.
        window.tab_bar->setCurrentIndex(1);
        QCOMPARE(shown_menus(),
                 (QStringList{"Fichier", "Édition", "Image", "Affichage", "Saisir les Résultats Amiante...",
                              "Affichage", "Aide et Options"}));
        QGraphicsItem* shape = show_in_scene(window, make_shape({100, 100}));
        // Gives Delete a target: without a selected shape the key press on the plan tab would
        // prove nothing.
        shape->setSelected(true);
        QVERIFY(window.delete_action->isEnabled());

        // On the plan tab the annotator's selection is out of sight: Delete and the crop key C leave
        // it alone, and the rotations cannot be reached.
        window.tab_bar->setCurrentIndex(0);
        QCOMPARE(shown_menus(),
                 (QStringList{"Fichier", "Plan", "Affichage", "Saisir les Résultats Amiante...", "Affichage",
                              "Aide et Options"}));
        // Puts the focus in the plan view, where a user's keys would land.
        window.view_stack->currentWidget()->setFocus();
        QTest::keyClick(&window, Qt::Key_Delete);
        QTest::keyClick(&window, Qt::Key_C);
        // The annotation is still there, so Delete did not reach it; the tool is still tool_edit,
        // so C did not start a crop.
        QCOMPARE(window.context->project_manager->annotations.size(), std::size_t(1));
        QCOMPARE(window.context->tool_manager->get_active_tool_id().value(), QStringLiteral("tool_edit"));
        // Walks the entries one by one. actions() also returns the separators, so these have to be
        // hidden and disabled like the rest.
        for (QMenu* menu : {window.image_menu, window.ann_edit_menu}) {
            for (QAction* action : menu->actions()) {
                QVERIFY(!action->isVisible() && !action->isEnabled());
            }
        }

        window.tab_bar->setCurrentIndex(1);
        // mid(1, 2) takes the two titles after "Fichier", the ones that were hidden on the plan
        // tab.
        QCOMPARE(shown_menus().mid(1, 2), (QStringList{"Édition", "Image"}));
        QVERIFY(window.actions.value(QStringLiteral("tool_crop"))->isEnabled());
        window.context->project_manager->work_is_saved = true;
    }

    // Ctrl+A selects what the tab shows; Escape ends a gesture first, and only then clears the
    // selection. The status bar counts the selection of the tab shown.
    void select_all_and_escape_on_both_tabs() {
        MainWindow window(QStringLiteral("Lexend"), true);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // This window starts on the annotator tab, so nothing needs to be switched before the
        // first shapes are added.
        QCOMPARE(window.tab_bar->currentIndex(), ANNOTATOR_TAB_INDEX);
        StatusIndicatorsWidget& indicators = *window.status_indicators;
        QGraphicsScene& scene = *window.context->scene;
        show_in_scene(window, make_shape({100, 100}));
        show_in_scene(window, make_shape({300, 100}));
        window.canvas_view->setFocus();
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(scene.selectedItems().size(), 2);
        QCOMPARE(indicators.selection_label()->text(), QStringLiteral("2 sélectionnés"));
        // A zone being drawn takes the first Escape; the second clears the selection.
        window.context->tool_manager->activate_tool(QStringLiteral("tool_zone"));
        // Selects the shapes again after the change of tool. as_annotation_item gives null for the
        // other things in the scene, which are passed over.
        for (QGraphicsItem* item : scene.items()) {
            if (as_annotation_item(item)) {
                item->setSelected(true);
            }
        }
        // A graphics view receives its mouse events through its viewport, so scene points are
        // mapped to viewport pixels first.
        const auto click = [&window](QPointF at) {
            QTest::mouseClick(window.canvas_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              window.canvas_view->mapFromScene(at));
        };
        // Two clicks well below the shapes start a polygon and leave it unfinished, which is the
        // gesture that Escape has to end.
        click({50, 300});
        click({200, 300});
        auto* zone = dynamic_cast<BasePolygonTool*>(window.context->tool_manager->get_active_tool());
        QVERIFY(zone && !zone->points().isEmpty());
        // Counted after the clicks and not assumed to be 2, because the check is about Escape
        // leaving the selection as it was.
        const int selected = static_cast<int>(scene.selectedItems().size());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(zone->points().isEmpty());
        QCOMPARE(static_cast<int>(scene.selectedItems().size()), selected);
        window.context->tool_manager->activate_tool(QStringLiteral("tool_edit"));
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(scene.selectedItems().isEmpty());
        // With nothing selected the label is hidden; it does not show a zero.
        QVERIFY(indicators.selection_label()->isHidden());

        // The plan tab: its own selection, counted on its own.
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        // Leaves two shapes selected on the annotator. The empty plan must hide the count, and the
        // two must still be selected after the plan's own Ctrl+A.
        window.tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        QVERIFY(indicators.selection_label()->isHidden());
        PlanDrawerTab& plan = *window.plan_drawer_tab_widget;
        RecordList walls;
        // Three parallel walls, 200 long and 100 apart: for i = 2 the wall is "w2", from (0, 200)
        // to (200, 200).
        for (int i = 0; i < 3; ++i) {
            walls.push_back(WallModel::create({{"id", "w" + std::to_string(i)},
                                               {"p1", Json::array({0, 100 * i})},
                                               {"p2", Json::array({200, 100 * i})},
                                               {"thickness", 8.0}}));
        }
        plan.event_handler->install_records(walls);
        plan.plan_view->setFocus();
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(plan.plan_scene->selectedItems().size(), 3);
        QCOMPARE(indicators.selection_label()->text(), QStringLiteral("3 sélectionnés"));
        QCOMPARE(scene.selectedItems().size(), 2);
        // A wall chain under way takes Escape first.
        plan.tool_manager->activate_tool(QStringLiteral("tool_wall"));
        // Selects the walls again under the wall tool; the click that follows lands off them at
        // (400, 400) and starts a chain.
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        QTest::mouseClick(plan.plan_view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          plan.plan_view->mapFromScene(QPointF(400, 400)));
        auto* wall_tool = dynamic_cast<CreateWallTool*>(plan.tool_manager->get_active_tool());
        QVERIFY(wall_tool && !wall_tool->points().isEmpty());
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(wall_tool->points().isEmpty());
        // The first Escape emptied the chain and left the three walls selected; the next one
        // clears them.
        QCOMPARE(plan.plan_scene->selectedItems().size(), 3);
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(plan.plan_scene->selectedItems().isEmpty());
        // The zoom shown is the plan view's.
        QCOMPARE(
            indicators.zoom_label()->text(),
            QStringLiteral("Zoom: %1%").arg(static_cast<long long>(plan.plan_view->transform().m11() * 100)));
        window.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        // The annotator's scene is rebuilt on the way back, and its count is the one shown.
        QCOMPARE(indicators.selection_label()->isHidden(), scene.selectedItems().isEmpty());
        QCOMPARE(indicators.zoom_label()->text(),
                 QStringLiteral("Zoom: %1%")
                     .arg(static_cast<long long>(window.canvas_view->transform().m11() * 100)));
        // After the switch the cursor label shows dashes until there is a position to show, and
        // unlike the selection label it stays visible.
        QCOMPARE(indicators.cursor_label()->text(), QStringLiteral("X: –, Y: –"));
        QVERIFY(!indicators.cursor_label()->isHidden());
        // The annotator project and the plan keep separate saved flags, so both are reset.
        window.context->project_manager->work_is_saved = true;
        plan.work_is_saved = true;
    }

    // The blank plan is drawn on the plan tab: the window goes there and says so.
    void a_new_blank_project_opens_the_plan_tab() {
        MainWindow window(QStringLiteral("Lexend"), true);
        window.show();
        QCOMPARE(window.tab_bar->currentIndex(), ANNOTATOR_TAB_INDEX);
        // Nothing is unsaved at this point, so no answer is queued for this first trigger.
        window.actions.value(QStringLiteral("file_new_blank"))->trigger();
        QCOMPARE(window.tab_bar->currentIndex(), PLAN_TAB_INDEX);
        QVERIFY(window.statusBar()->currentMessage().startsWith(QStringLiteral("Nouveau plan vierge")));
        // Declined, nothing moves.
        window.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        window.context->mark_as_unsaved();
        // Answers are zero-based button positions, so 2 picks the third button. Had the project
        // been created, the window would have jumped to the plan tab again, so staying on the
        // annotator shows the refusal.
        dialogs->choice_answers = {2}; // "Annuler"
        window.actions.value(QStringLiteral("file_new_blank"))->trigger();
        QCOMPARE(window.tab_bar->currentIndex(), ANNOTATOR_TAB_INDEX);
        window.context->project_manager->work_is_saved = true;
    }

    void quit_goes_through_the_close_guard() {
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QMenu* file_menu = window.menuBar()->actions().first()->menu();
        // The last entry of the first menu has to be the very action that carries Ctrl+Q, so menu
        // and key share one path.
        QCOMPARE(file_menu->actions().last(), window.quit_action);
        QCOMPARE(window.quit_action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        window.context->mark_as_unsaved();
        dialogs->choice_answers = {2}; // "Annuler"
        // The first attempt goes through the key and is cancelled: one question, window still
        // open. The second goes through the action and accepts losing the changes.
        QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Modifications non enregistrées"));
        QVERIFY(window.isVisible());
        dialogs->choice_answers = {1}; // "Quitter sans sauvegarder"
        window.quit_action->trigger();
        QVERIFY(!window.isVisible());
    }

    void dock_toggle_follows_its_dock() {
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tab_bar->setCurrentIndex(1);
        // The toggle has to follow the dock when the dock is closed by its own means, and has to
        // reopen it when triggered.
        QVERIFY(window.toggle_gestion_action->isChecked());
        window.left_tab_dock->close();
        QVERIFY(!window.toggle_gestion_action->isChecked());
        window.toggle_gestion_action->trigger();
        // isHidden reports whether the dock itself was hidden, whatever the state of its parents.
        QVERIFY(!window.left_tab_dock->isHidden());
        QVERIFY(!window.toggle_adjustment_action->isChecked());
    }
};

// The moc output is included after the class because the Q_OBJECT class lives in a source file and
// not in a header.
RELEVIO_TEST_MAIN(TestMenus)
#include "test_menus.moc"
