/*
 * Exercises the application's main window, its docks and a few widgets and start-up helpers
 * through Qt Test, mostly by building a real window and reading back its public members. Before a
 * test runs, init empties both stores where settings persist and installs a fresh scripted dialog
 * object, so the window starts as on a first run. Answers to dialogs are queued before the action
 * that asks, because the question comes up inside that action. Persistence tests let one object go
 * and then build another that must read back what the first one wrote. Slots ending in _data
 * supply rows to the slot with the same base name, which runs once per row.
 */
#include "support/test_support.h"

#include "annotator/annotator_tab.h"
#include "annotator/tools/tool_manager.h"
#include "app/animated_splash.h"
#include "app/app_context.h"
#include "app/main_action_handler.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "base/widgets/dock_widgets.h"
#include "base/widgets/premium_progress_bar.h"
#include "core/interactive_graphics_view.h"
#include "project/project_manager.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryFile>
#include <QToolButton>

using namespace relevio;

class TestMainWindow : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;

    // Sits above the private slots section, so Qt Test does not run it as a test. The organisation
    // and application names must stay the same as in the tests that read the "main_window/" keys,
    // or stale values would survive.
    static void clear_native_settings() {
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
    }

private Q_SLOTS:
    // Qt Test calls this before each test and again before each data row. Two stores need
    // clearing: the native settings hold geometry, last tab and dock visibility, while the JSON
    // file holds preferences such as the properties width. Left in place, either would carry one
    // test's layout into the next.
    void init() {
        clear_native_settings();
        // The result is ignored, since remove simply returns false when there is no file yet.
        QFile::remove(AppSettingsManager::default_file_path());
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The raw pointer has to be taken before the move, which gives ownership away. Tests use
        // it to queue answers and read what was asked; the next init replaces it, so neither
        // carries over.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
    }

    void shell_has_its_tabs_docks_and_status_bar() {
        MainWindow window(QStringLiteral("Lexend"));
        QCOMPARE(window.tab_bar->count(), 2);
        QCOMPARE(window.tab_bar->tabText(0), QStringLiteral("1. Dessin de Plan"));
        QCOMPARE(window.tab_bar->tabText(1), QStringLiteral("2. Annotation sur Image"));
        QCOMPARE(window.view_stack->count(), 2);
        // Titles are what the user reads, but object names matter too: QMainWindow::saveState and
        // restoreState match docks by objectName, so renaming one would stop layouts saved earlier
        // from finding it.
        const std::vector<std::pair<QDockWidget*, std::pair<const char*, const char*>>> docks = {
            {window.tools_dock, {"Outils", "ToolsDock"}},
            {window.properties_dock, {"Propriétés", "PropertiesDock"}},
            {window.adjustment_dock, {"Ajustement de l'Image", "AdjustmentDock"}},
            {window.left_tab_dock, {"Gestion", "LeftTabDock"}},
        };
        for (const auto& [dock, names] : docks) {
            // fromUtf8 is needed for the accented title, which is held as a plain char string.
            QCOMPARE(dock->windowTitle(), QString::fromUtf8(names.first));
            QCOMPARE(dock->objectName(), QString::fromUtf8(names.second));
        }
        QCOMPARE(window.dockWidgetArea(window.tools_dock), Qt::LeftDockWidgetArea);
        QCOMPARE(window.dockWidgetArea(window.left_tab_dock), Qt::LeftDockWidgetArea);
        QCOMPARE(window.dockWidgetArea(window.properties_dock), Qt::RightDockWidgetArea);
        // tabifiedDockWidgets lists the docks that share a tab area with the given one and leaves
        // that one out, so asking from one side is enough.
        QVERIFY(window.tabifiedDockWidgets(window.properties_dock).contains(window.adjustment_dock));
        QVERIFY(window.tabifiedDockWidgets(window.tools_dock).contains(window.left_tab_dock));
        // The window is not shown in this test, so isVisible would be false for every dock.
        // isHidden tells apart a dock that was explicitly hidden.
        QVERIFY(window.adjustment_dock->isHidden());
        QCOMPARE(window.statusBar()->objectName(), QStringLiteral("MainStatusBar"));
        QCOMPARE(window.size(), QSize(1280, 720));
        // A first start shows the annotations, where the welcome screen is.
        QCOMPARE(window.tab_bar->currentIndex(), ANNOTATOR_TAB_INDEX);
    }

    void title_follows_the_saved_state_and_the_file_name() {
        MainWindow window(QStringLiteral("Lexend"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Relevio - Nouveau Projet"));
        // The spy has to be connected before the first mark, or the one expected signal would be
        // missed.
        QSignalSpy spy(window.context, &AppContext::project_dirty_state_changed);
        window.context->mark_as_unsaved();
        window.context->mark_as_unsaved();
        QCOMPARE(spy.count(), 1); // only the saved-to-unsaved transition signals
        QCOMPARE(window.windowTitle(), QStringLiteral("Relevio - Nouveau Projet*"));
        // Assigning these fields notifies nobody, so update_window_title is called by hand. The
        // title then keeps the file name with its extension, drops the directory, and loses the
        // star because the work counts as saved.
        window.context->project_manager->current_project_path = QStringLiteral("/tmp/dossier/Étage 1.rvproj");
        window.context->project_manager->work_is_saved = true;
        window.update_window_title();
        QCOMPARE(window.windowTitle(), QStringLiteral("Relevio - Étage 1.rvproj"));
    }

    void maximised_window_keeps_its_last_normal_geometry() {
        {
            MainWindow window(QStringLiteral("Lexend"));
            window.resize(900, 600);
            window.tab_bar->setCurrentIndex(1);
            window.left_tab_dock->hide();
            // First save, in the normal state: it records 900x600, tab 1 and the hidden dock.
            window.save_geometry_and_state();
            window.setWindowState(Qt::WindowMaximized);
            // Second save, now maximised: it must set the flag yet leave the normal geometry
            // alone. If it stored the maximised size, un-maximising after a restart would have no
            // 900x600 to go back to.
            window.save_geometry_and_state();
        }
        QSettings native(QStringLiteral("Kestrane"), QStringLiteral("Relevio"));
        // Comparing as text works whether the backend hands back a bool or a string, since a true
        // bool also converts to "true".
        QCOMPARE(native.value(QStringLiteral("main_window/is_maximized")).toString(), QStringLiteral("true"));
        QCOMPARE(native.value(QStringLiteral("main_window/last_tab_index")).toInt(), 1);
        QCOMPARE(native.value(QStringLiteral("main_window/gestion_dock_visible")).toBool(), false);

        MainWindow restored(QStringLiteral("Lexend"));
        // windowState is a set of flags, so the maximised bit is tested by itself and not by
        // equality.
        QVERIFY(restored.windowState() & Qt::WindowMaximized);
        QCOMPARE(restored.normalGeometry().size(), QSize(900, 600));
        QCOMPARE(restored.tab_bar->currentIndex(), 1);
        QVERIFY(restored.left_tab_dock->isHidden());
    }

    // A new width is clamped to 190..360 and then stored only if it differs enough from the last
    // stored one. From 230, 232 is 2 px away and is dropped; 500 becomes 360, 130 px away, and is
    // stored; 100 becomes 190, 170 px from 360, and is stored.
    void properties_width_is_clamped_and_stored_on_real_changes() {
        MainWindow window(QStringLiteral("Lexend"));
        AppSettingsManager& settings = *window.context->settings_manager;
        const QString key = QStringLiteral("preferences.general.properties_dock_width");
        // With the settings emptied by init, 230 is the default and the value later changes are
        // measured against.
        QCOMPARE(window.last_stored_properties_width, 230);
        window.on_properties_dock_width_changed(232);
        QCOMPARE(settings.get(key).get<int>(), 230); // under 4 px: not stored
        window.on_properties_dock_width_changed(500);
        QCOMPARE(settings.get(key).get<int>(), 360);
        window.on_properties_dock_width_changed(100);
        QCOMPARE(settings.get(key).get<int>(), 190);
    }

    void stored_properties_width_is_clamped_at_start_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("expected");
        // Zero is treated as "not set" and gives the default 230; clamping it like the 50 below
        // would have given 190.
        QTest::newRow("zero means default") << 0 << 230;
        QTest::newRow("too narrow") << 50 << 190;
        QTest::newRow("too wide") << 900 << 360;
        QTest::newRow("in range") << 300 << 300;
    }
    void stored_properties_width_is_clamped_at_start() {
        QFETCH(int, stored);
        QFETCH(int, expected);
        {
            // The settings object is gone before the window is built, so the width can reach the
            // window only through what was stored.
            AppSettingsManager settings;
            settings.set(QStringLiteral("preferences.general.properties_dock_width"), stored, true);
        }
        MainWindow window(QStringLiteral("Lexend"));
        QCOMPARE(window.last_stored_properties_width, expected);
    }

    // The file is read after close returns, so saving has to be finished by then and not left for
    // the window's destruction.
    void closing_saves_settings_with_the_shortcuts() {
        const QString path = AppSettingsManager::default_file_path();
        QVERIFY(path.endsWith(QStringLiteral("/Kestrane/settings.json")));
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        window.context->settings_manager->set(QStringLiteral("theme"), "dark");
        // close returns true only when the close event is accepted. Nothing is unsaved in this
        // project, so no answer is queued.
        QVERIFY(window.close());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The test sets only the theme, so the shortcut must come from the application itself. The
        // match includes the single space after the colon and therefore also depends on how the
        // JSON is laid out.
        QVERIFY(text.contains("\"tool_crop\": \"C\""));
        QVERIFY(QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).contains(QStringLiteral("main_window/geometry")));
    }

    // Answers are zero-based button positions. Cancelling makes close return false and leaves the
    // window on screen; choosing to quit without saving lets it go.
    void unsaved_work_guards_the_close() {
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        window.context->mark_as_unsaved();
        dialogs->choice_answers = {2}; // "Annuler"
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Modifications non enregistrées"));
        // The work is still unsaved after the cancel, so the second close asks again and needs its
        // own answer.
        dialogs->choice_answers = {1}; // "Quitter sans sauvegarder"
        QVERIFY(window.close());
    }

    void missing_command_line_project_is_reported() {
        MainWindow window(QStringLiteral("Lexend"));
        // An empty path means that no project was asked for: the call fails without a message.
        // Only a path that was given and does not exist is reported.
        QVERIFY(!window.open_project_path(QString()));
        QVERIFY(dialogs->asked.empty());
        QVERIFY(!window.open_project_path(QStringLiteral("/nulle/part/projet.rvproj")));
        // Comparing the whole list also proves that the empty path above added no message.
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Fichier introuvable")});
        QCOMPARE(dialogs->asked.back().text,
                 QStringLiteral("Le fichier suivant est introuvable :\n/nulle/part/projet.rvproj"));
        // A failed open must leave the current project as it was, and so the title too.
        QCOMPARE(window.windowTitle(), QStringLiteral("Relevio - Nouveau Projet"));
    }

    // The first element is the program name and is skipped. After it, arguments beginning with two
    // dashes are passed over and the first other one is the path; later paths are ignored.
    void project_path_is_the_first_plain_argument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QStringList{"relevio"} << QString();
        QTest::newRow("only options") << QStringList{"relevio", "--verbose", "--x=1"} << QString();
        QTest::newRow("option then two paths") << QStringList{"relevio", "--opt", "a.rvproj", "b.rvproj"} << "a.rvproj";
        // One dash is not enough to make an option, so a file whose name begins with a dash can
        // still be opened.
        QTest::newRow("single dash is a path") << QStringList{"relevio", "-plan.rvproj"} << "-plan.rvproj";
    }
    void project_path_is_the_first_plain_argument() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(project_path_from_arguments(arguments), expected);
    }

    // The number on the command line counts from 1 and the result from 0, so "--tab=2" gives index
    // 1. A number with no matching tab, such as 3, counts as none asked for.
    void tab_argument_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("expected"); // -1: none asked for
        QTest::newRow("none") << QStringList{"relevio", "a.rvproj"} << -1;
        QTest::newRow("plan") << QStringList{"relevio", "--tab=1", "a.rvproj"} << 0;
        QTest::newRow("annotator after the path") << QStringList{"relevio", "a.rvproj", "--tab=2"} << 1;
        QTest::newRow("the last one counts") << QStringList{"relevio", "--tab=2", "--tab=1"} << 0;
        QTest::newRow("out of range") << QStringList{"relevio", "--tab=3"} << -1;
        // The only element stands in the program name's place, so it is skipped even though it
        // looks like an option.
        QTest::newRow("the program name is not an argument") << QStringList{"--tab=2"} << -1;
    }
    void tab_argument() {
        QFETCH(QStringList, arguments);
        QFETCH(int, expected);
        // An empty optional becomes -1, which is not a valid tab index, so one int column covers
        // both outcomes.
        QCOMPARE(tab_from_arguments(arguments).value_or(-1), expected);
    }

    // Progress is clamped to 0..100 before it is shown: 150 reads as "100%" and -3 as "0%". Mind
    // the argument order: set_progress takes the number first, update_message the text first.
    void splash_progress_and_monogram() {
        AnimatedSplash splash;
        QVERIFY(!splash.has_logo());
        QCOMPARE(splash.monogram_text(), QStringLiteral("RV"));
        QCOMPARE(splash.size(), QSize(450, 580));
        splash.set_progress(150, QStringLiteral("Prêt !"));
        QCOMPARE(splash.progress_value(), 100);
        QCOMPARE(splash.percentage_text(), QStringLiteral("100%"));
        QCOMPARE(splash.message_text(), QStringLiteral("Prêt !"));
        splash.set_progress(-3);
        QCOMPARE(splash.percentage_text(), QStringLiteral("0%"));
        QCOMPARE(splash.message_text(), QStringLiteral("Prêt !")); // an empty message keeps the line
        splash.update_message(QStringLiteral("Finalisation…"), 90);
        QCOMPARE(splash.progress_value(), 90);
        QCOMPARE(splash.message_text(), QStringLiteral("Finalisation…"));
    }

    // The fill is the bar's width times value over maximum: 300 * 1 / 3 = 100 px. A value above
    // the maximum is clamped, so 7 of 3 becomes 3 and fills all 300 px. Keeping the maximum at 1
    // or more keeps that ratio defined.
    void progress_bar_fill_width() {
        PremiumProgressBar bar;
        bar.resize(300, 6);
        bar.setMaximum(0); // raised to 1
        QCOMPARE(bar.maximum(), 1);
        bar.setMaximum(3);
        bar.setValue(1);
        QCOMPARE(bar.filled_width(), 100);
        bar.setValue(7);
        QCOMPARE(bar.value(), 3);
        QCOMPARE(bar.filled_width(), 300);
    }

    // Restoring the dock layout hides docks without any visibility signal: the "Panneau" entries
    // must still show what is on screen.
    void panel_check_marks_follow_the_restored_docks() {
        {
            MainWindow window(QStringLiteral("Lexend"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.tools_dock->hide();
            window.properties_dock->hide();
            // The window is destroyed here without being closed, so the layout is saved by hand.
            window.save_geometry_and_state();
        }
        MainWindow restored(QStringLiteral("Lexend"));
        restored.show();
        QVERIFY(QTest::qWaitForWindowExposed(&restored));
        QVERIFY(restored.tools_dock->isHidden());
        QVERIFY(restored.properties_dock->isHidden());
        // These checks fail if the marks rely on visibility signals alone, since restoring the
        // layout sends none; they have to be matched to the docks afterwards.
        QVERIFY(!restored.toggle_tools_action->isChecked());
        QVERIFY(!restored.toggle_properties_action->isChecked());
        // The annotator, shown first, shows the "Gestion" dock; the plan tab hides it, and the
        // annotator brings it back.
        QVERIFY(restored.toggle_gestion_action->isChecked());
        restored.tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        QVERIFY(!restored.toggle_gestion_action->isChecked());
        restored.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        QVERIFY(restored.toggle_gestion_action->isChecked());
        QVERIFY(!restored.toggle_adjustment_action->isChecked());
        // Triggering the unchecked entry must show the dock again, which proves the mark and the
        // dock still work together after a restore.
        restored.toggle_tools_action->trigger();
        QVERIFY(!restored.tools_dock->isHidden());
        QVERIFY(restored.toggle_tools_action->isChecked());
    }

    // The adjustment dock shares the properties dock's tab area; its own width must not become the
    // properties dock's, nor be stored as the user's choice, at the first start or after a restart.
    void properties_dock_opens_at_its_stored_width() {
        const QString key = QStringLiteral("preferences.general.properties_dock_width");
        {
            AppSettingsManager settings;
            settings.set(key, 300, true);
        }
        // Both starts run inside one test so that init does not clear the settings between them.
        // The first has the stored 300 but no saved layout; the second also restores the layout
        // written when the first window closed.
        for (int start = 0; start < 2; ++start) {
            MainWindow window(QStringLiteral("Lexend"));
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // Gives delayed layout work time to run, so that the width measured is the settled
            // one.
            QTest::qWait(50);
            QVERIFY2(
                std::abs(window.properties_dock->width() - 300) < 4,
                qPrintable(QStringLiteral("start %1: %2").arg(start).arg(window.properties_dock->width())));
            // The preference must be exactly 300 although the dock on screen may be up to 3 px
            // off: differences under 4 px are not stored, so small layout rounding cannot drift
            // into the user's choice.
            QCOMPARE(window.context->settings_manager->get(key).get<int>(), 300);
            // At least its 200 px: the annotator, shown first, widens it until every tool's
            // label fits.
            QVERIFY2(window.tools_dock->width() >= 196,
                     qPrintable(QStringLiteral("tools %1").arg(window.tools_dock->width())));
            // Closing is what saves the layout for the second pass.
            QVERIFY(window.close());
        }
    }

    // The tab switch completes the annotator tool's gesture and deactivates it, which takes back its
    // drag mode and hover tracking; coming back activates it again.
    void leaving_the_annotator_deactivates_its_tool_until_it_returns() {
        MainWindow window(QStringLiteral("Lexend"));
        window.resize(1000, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        InteractiveGraphicsView* view = window.canvas_view;
        ToolManager& tools = *window.context->tool_manager;
        // A first start opens on the annotator, so this is a real tab change and sends the tool
        // through deactivation.
        window.tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        QCOMPARE(view->dragMode(), QGraphicsView::NoDrag); // the edit tool waits on the plan tab
        QVERIFY(!view->hasMouseTracking());
        window.tab_bar->setCurrentIndex(1);
        // Coming back activates the edit tool again, which restores both its rubber-band selection
        // and its hover tracking.
        QCOMPARE(view->dragMode(), QGraphicsView::RubberBandDrag);
        QVERIFY(view->hasMouseTracking());

        // A zone with three vertices is finished (after its name) when the user leaves the tab.
        tools.activate_tool(QStringLiteral("tool_zone"));
        // Mouse events in a graphics view are received by its viewport, so the scene point is
        // converted to viewport pixels first, at each click, using the transform in force at that
        // moment.
        auto click = [view](QPointF scene_point) {
            const QPoint at = view->mapFromScene(scene_point);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        };
        click({10, 10});
        click({200, 10});
        click({200, 150});
        // Queued before the tab switch because finishing the zone asks for its name during the
        // switch.
        dialogs->text_answers = {QStringLiteral("Salle 1")};
        window.tab_bar->setCurrentIndex(0);
        QCOMPARE(window.context->project_manager->annotations.size(), std::size_t(1));
        QCOMPARE(window.context->project_manager->annotations[0]->text("name"), QStringLiteral("Salle 1"));
        QVERIFY(!view->hasMouseTracking());
        // Deactivation does not clear the active tool's id, which is how the return to the tab
        // knows which tool to activate.
        QCOMPARE(tools.get_active_tool_id().value(), QStringLiteral("tool_zone"));

        window.tab_bar->setCurrentIndex(1);
        QVERIFY(view->hasMouseTracking());
        QCOMPARE(view->viewport()->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(tools.get_active_tool_id().value(), QStringLiteral("tool_zone"));
        // The new zone changed the project; marking it saved leaves no pending work when the
        // window goes away.
        window.context->project_manager->work_is_saved = true;
    }

    // A crop leaves a smaller picture: the view is fitted to it, as after an open.
    void cropped_picture_fills_the_canvas() {
        MainWindow window(QStringLiteral("Lexend"));
        window.tab_bar->setCurrentIndex(1);
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QImage scan(2000, 1000, QImage::Format_ARGB32);
        // A QImage built from a size has undefined pixels until it is filled.
        scan.fill(Qt::white);
        window.load_new_image_into_project(scan, {});
        InteractiveGraphicsView* view = window.canvas_view;
        window.context->tool_manager->activate_tool(QStringLiteral("tool_crop"));
        // Both corners are converted only after the picture is loaded and the tool is active, so
        // they use the view's final scale. In the scene they span 100..500 by 100..300, a crop of
        // 400x200.
        const QPoint from = view->mapFromScene(QPointF(100, 100));
        const QPoint to = view->mapFromScene(QPointF(500, 300));
        // The crop asks for confirmation, so the answer has to be waiting before the button is
        // released.
        dialogs->yes_no_answers = {true};
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        const QSize cropped = window.context->project_manager->source_image.size();
        // The corners were rounded to whole viewport pixels, which can shift the crop by a pixel
        // or so in picture units, hence the tolerance of 2.
        QVERIFY(std::abs(cropped.width() - 400) <= 2 && std::abs(cropped.height() - 200) <= 2);
        // Lets queued work, such as a fit posted by the crop, run before the view is measured.
        QCoreApplication::processEvents();
        const QRect viewport = view->viewport()->rect();
        const QRect shown = view->mapFromScene(QRectF(QPointF(0, 0), QSizeF(cropped))).boundingRect();
        const QString where = QStringLiteral("picture at %1,%2 %3x%4 in a %5x%6 viewport")
                                  .arg(shown.x())
                                  .arg(shown.y())
                                  .arg(shown.width())
                                  .arg(shown.height())
                                  .arg(viewport.width())
                                  .arg(viewport.height());
        QVERIFY2(viewport.adjusted(-4, -4, 4, 4).contains(shown), qPrintable(where));
        // A fit that keeps proportions fills only one direction. The 2:1 crop in a less elongated
        // viewport, for example, takes its full width and leaves bands above and below, so one
        // matching side is enough. Together with the containment check this rules out a picture
        // left too large or too small.
        QVERIFY2(std::abs(shown.width() - viewport.width()) <= 6 ||
                     std::abs(shown.height() - viewport.height()) <= 6,
                 qPrintable(where));
        window.context->project_manager->work_is_saved = true;
    }

    // At the tools dock's default width every tool label is shown whole, in both themes, whether
    // the window opens on the annotator tab or reaches it from the plan tab.
    void tool_labels_are_whole_at_the_default_dock_width() {
        QFETCH(int, first_tab);
        MainWindow window(QStringLiteral("Lexend"));
        window.tab_bar->setCurrentIndex(first_tab);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // For the row starting on the plan tab, this is the first time the annotator appears,
        // after the window has already been laid out; for the other row it changes nothing.
        window.tab_bar->setCurrentIndex(1);
        // Toggling after each pass covers both themes and ends on the one it started with.
        for (int theme = 0; theme < 2; ++theme) {
            QTest::qWait(50);
            for (QToolButton* button : window.annotator_tab_widget->tool_buttons) {
                // sizeHint is the width the button wants for its text in the current font and
                // style, so anything narrower could cut the label. It is read again in each pass
                // because a theme can change it.
                QVERIFY2(button->width() >= button->sizeHint().width(),
                         qPrintable(QStringLiteral("%1: %2 < %3")
                                        .arg(button->text())
                                        .arg(button->width())
                                        .arg(button->sizeHint().width())));
            }
            window.context->main_action_handler->toggle_theme();
        }
    }
    void tool_labels_are_whole_at_the_default_dock_width_data() {
        QTest::addColumn<int>("first_tab");
        QTest::newRow("opened on the annotator") << 1;
        QTest::newRow("reached from the plan") << 0;
    }

    // The float and close buttons are small round buttons inside the title bar, none cut at the edge.
    void dock_title_buttons_sit_inside_their_docks() {
        MainWindow window(QStringLiteral("Lexend"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The casts give the braced list a single element type, which the loop needs in order to
        // deduce it.
        for (QDockWidget* dock : {static_cast<QDockWidget*>(window.tools_dock),
                                  static_cast<QDockWidget*>(window.properties_dock)}) {
            // The title bar's buttons are direct children of the dock. Searching deeper would also
            // pick up buttons in its content and break the count of two.
            const QList<QAbstractButton*> buttons =
                dock->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
            QCOMPARE(buttons.size(), 2);
            for (const QAbstractButton* button : buttons) {
                const QRect box = button->geometry();
                QVERIFY2(button->isVisible() && dock->rect().contains(box) && box.width() <= 20 &&
                             box.height() <= 20,
                         qPrintable(QStringLiteral("%1: %2,%3 %4x%5 in %6 px")
                                        .arg(dock->objectName())
                                        .arg(box.x())
                                        .arg(box.y())
                                        .arg(box.width())
                                        .arg(box.height())
                                        .arg(dock->width())));
            }
        }
    }

    void dock_content_is_swapped_without_being_destroyed() {
        ToolsDockWidget dock(QStringLiteral("Outils"));
        // QPointer turns null when its widget is deleted, so the later check on it shows whether
        // the swap destroyed the old content.
        QPointer<QWidget> first = new QWidget;
        auto* second = new QWidget;
        dock.set_content_widget(first);
        dock.set_content_widget(second);
        QVERIFY(first);
        // With no parent, nothing else will delete the replaced widget: it belongs to the caller
        // again, hence the delete at the end.
        QVERIFY(first->parent() == nullptr);
        QCOMPARE(dock.content_widget(), second);
        delete first;
    }
};

// A Q_OBJECT class defined in a .cpp needs its .moc file included after the class; it supplies the
// meta-object through which Qt Test finds the slots.
RELEVIO_TEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
