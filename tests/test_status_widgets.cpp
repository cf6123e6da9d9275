/*
 * Checks the status bar's indicator row, its badge, mini map and progress widget, first each alone
 * and then wired into a real main window. The widget tests call setters and read back text, hidden
 * flags and geometry, mostly without showing anything on screen. The window test goes the other
 * way: it sends wheel, mouse, scroll and selection changes to the canvas and expects the
 * indicators to follow. That last test is one long sequence in which the tab, zoom and scene left
 * by one step are the starting point of the next, so its blocks can't be reordered freely.
 */
#include "support/test_support.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/ui_manager.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "core/interactive_graphics_view.h"
#include "project/project_manager.h"
#include "ui/mini_map_widget.h"
#include "ui/status_badge.h"
#include "ui/status_indicators_widget.h"
#include "ui/status_progress_widget.h"
#include "ui/tab_transition_animation.h"

#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QWheelEvent>

using namespace relevio;

class TestStatusWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so no stored
    // setting carries over from one to the next. The scripted dialogs take the place of real ones,
    // which would block the run waiting for a user.
    void init() {
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
        QFile::remove(AppSettingsManager::default_file_path());
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
    }

    void indicators_start_hidden_with_their_initial_texts() {
        StatusIndicatorsWidget widget(QStringLiteral("dark"));
        QCOMPARE(widget.unsaved_badge()->text(), QStringLiteral("● Non sauvegardé"));
        QCOMPARE(widget.zoom_label()->text(), QStringLiteral("Zoom: 100%"));
        QCOMPARE(widget.cursor_label()->text(), QStringLiteral("X: 0, Y: 0"));
        QCOMPARE(widget.selection_label()->text(), QStringLiteral("0 sélectionné"));
        QCOMPARE(widget.get_mini_map()->objectName(), QStringLiteral("MiniMapWidget"));
        QCOMPARE(widget.unsaved_badge()->objectName(), QStringLiteral("UnsavedBadge"));
        const QList<QWidget*> elements = {
            widget.unsaved_badge(),   widget.separator(0),   widget.zoom_label(),
            widget.separator(1),      widget.cursor_label(), widget.separator(2),
            widget.selection_label(), widget.separator(3),   widget.get_mini_map()};
        // The row itself is never shown, so isVisible() would be false for every child whatever
        // its state. isHidden() reads the child's own flag and therefore tells a hidden indicator
        // from one that merely waits for its parent.
        for (QWidget* element : elements) {
            QVERIFY(element->isHidden());
        }
        QCOMPARE(widget.separator(0)->text(), QStringLiteral("|"));
        // The dark palette's dim text colours the separators; the light theme has its own.
        QVERIFY(widget.separator(0)->styleSheet().contains(QStringLiteral("#A0A0A0")));
        // The theme is changed on a live widget and a different separator is read, so the new
        // colour has to reach separators that already exist.
        widget.set_theme(QStringLiteral("light"));
        QVERIFY(widget.separator(3)->styleSheet().contains(QStringLiteral("#5E5E5E")));
    }

    // Qt Test pairs this with the function of the same name without the _data suffix and runs that
    // function once per row. Column a carries the zoom, the x position or the count; b is read for
    // the pointer alone.
    void zoom_pointer_and_selection_texts_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("zoom truncated") << "zoom" << 149.9 << 0.0 << "Zoom: 149%" << true;
        QTest::newRow("zoom tiny") << "zoom" << 0.4 << 0.0 << "Zoom: 0%" << true;
        QTest::newRow("zoom large") << "zoom" << 12345.99 << 0.0 << "Zoom: 12345%" << true;
        // A zoom of zero or less hides the label and leaves its text alone: the expected "Zoom:
        // 100%" is the initial text, still there because each row builds a fresh widget.
        QTest::newRow("zoom zero hides") << "zoom" << 0.0 << 0.0 << "Zoom: 100%" << false;
        QTest::newRow("zoom negative hides") << "zoom" << -20.0 << 0.0 << "Zoom: 100%" << false;
        // Coordinates are cut toward zero, not rounded or floored: -0.7 gives 0 where a floor
        // would give -1, and 12.9 gives 12 where rounding would give 13.
        QTest::newRow("pointer toward zero") << "cursor" << -0.7 << 12.9 << "X: 0, Y: 12" << true;
        QTest::newRow("pointer negative") << "cursor" << -15.99 << -0.2 << "X: -15, Y: 0" << true;
        QTest::newRow("one selected") << "selection" << 1.0 << 0.0 << "1 sélectionné" << true;
        QTest::newRow("three selected") << "selection" << 3.0 << 0.0 << "3 sélectionnés" << true;
        QTest::newRow("none selected") << "selection" << 0.0 << 0.0 << "0 sélectionné" << false;
    }

    void zoom_pointer_and_selection_texts() {
        QFETCH(QString, what);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, text);
        QFETCH(bool, shown);
        StatusIndicatorsWidget widget(QStringLiteral("dark"));
        QLabel* label = nullptr;
        QLabel* separator = nullptr;
        // Each branch also picks the separator whose visibility must match the label's. The
        // pointer and the selection are neighbours around separator 2, so either one alone is
        // enough to show it.
        if (what == QLatin1String("zoom")) {
            widget.set_zoom(a);
            label = widget.zoom_label();
            separator = widget.separator(1);
        } else if (what == QLatin1String("cursor")) {
            widget.set_cursor_position(a, b);
            label = widget.cursor_label();
            separator = widget.separator(2);
        } else {
            widget.set_selection_count(static_cast<int>(a));
            label = widget.selection_label();
            separator = widget.separator(2);
        }
        QCOMPARE(label->text(), text);
        QCOMPARE(!label->isHidden(), shown);
        QCOMPARE(!separator->isHidden(), shown);
    }

    // A separator may not vanish with the indicator on its left while something further right is
    // still shown. The steps hide indicators one at a time, with the pointer label as the later
    // one that holds separators 0 and 1 in place.
    void separators_stay_while_a_later_indicator_is_shown() {
        StatusIndicatorsWidget widget(QStringLiteral("dark"));
        widget.set_unsaved(true);
        QVERIFY(!widget.unsaved_badge()->isHidden());
        QVERIFY(!widget.separator(0)->isHidden());
        QVERIFY(widget.unsaved_badge()->is_pulsing());

        widget.set_cursor_position(3, 4);
        widget.set_unsaved(false);
        QVERIFY(widget.unsaved_badge()->isHidden());
        QVERIFY(!widget.unsaved_badge()->is_pulsing());
        // Stopping must put the opacity back to 1.0, otherwise the badge would next appear at
        // whatever faded level the pulse had reached.
        QCOMPARE(widget.unsaved_badge()->pulse_opacity(), 1.0);
        QVERIFY(!widget.separator(0)->isHidden()); // the pointer label is still shown

        // Zoom is shown and then hidden again while the pointer label remains, so separator 1 has
        // to stay even though the label before it is gone.
        widget.set_zoom(150);
        widget.set_zoom(0);
        QVERIFY(!widget.separator(1)->isHidden());
        widget.hide_cursor_position();
        QVERIFY(widget.cursor_label()->isHidden());
        QVERIFY(widget.separator(2)->isHidden());
        // Repeating set_zoom(0) makes the zoom indicator settle its separator again now that the
        // pointer label is hidden; the same is done below for the badge and separator 0. The state
        // between the two calls is not checked.
        widget.set_zoom(0);
        QVERIFY(widget.separator(1)->isHidden());
        widget.set_unsaved(false);
        QVERIFY(widget.separator(0)->isHidden());

        widget.set_mini_map_visible(true);
        QVERIFY(!widget.get_mini_map()->isHidden());
        QVERIFY(!widget.separator(3)->isHidden());
        widget.set_mini_map_visible(false);
        QVERIFY(widget.get_mini_map()->isHidden());
        QVERIFY(widget.separator(3)->isHidden());
    }

    void badge_pulses_between_full_and_half_opacity() {
        StatusBadge badge(QStringLiteral("● Non sauvegardé"));
        badge.resize(160, 20);
        const QImage still = badge.grab().toImage();
        badge.start_pulse();
        // The animation needs a running event loop, which the QTRY macro provides while it polls.
        // The 0.8 threshold lies between the two extremes, so a poll that misses the exact low
        // point still passes.
        QTRY_VERIFY_WITH_TIMEOUT(badge.pulse_opacity() < 0.8, 1500);
        QVERIFY(badge.pulse_opacity() >= 0.5);
        badge.stop_pulse();
        QCOMPARE(badge.pulse_opacity(), 1.0);
        // Comparing pixels with the grab taken before the pulse shows that the drawing is restored
        // too, not just the reported opacity.
        QCOMPARE(badge.grab().toImage(), still);
    }

    void mini_map_scale_offsets_and_navigation() {
        MiniMapWidget map;
        QCOMPARE(map.size(), QSize(120, 80));
        QCOMPARE(map.toolTip(), QStringLiteral("Mini carte - Cliquez pour naviguer"));
        QSignalSpy spy(&map, &MiniMapWidget::navigate_requested);
        // Nothing to navigate in yet.
        QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(spy.count(), 0);

        map.set_scene_bounds(QRectF(0, 0, 1000, 200));
        // The map is 120 by 80 with a 2 px inset, leaving 116 by 76. The smaller ratio wins:
        // 116/1000 = 0.116 against 76/200 = 0.38. The scene is then 23.2 px high, and centring it
        // leaves (76 - 23.2) / 2 = 26.4 above and nothing at the left.
        QVERIFY(qAbs(map.scale() - 0.116) < 1e-9);
        QVERIFY(qAbs(map.offset().x()) < 1e-9);
        QVERIFY(qAbs(map.offset().y() - 26.4) < 1e-9);
        QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(60, 40));
        QCOMPARE(spy.count(), 1);
        // The press is mapped back by removing inset and offset and dividing by the scale: (60 - 2
        // - 0) / 0.116 = 500 and (40 - 2 - 26.4) / 0.116 = 100.
        QVERIFY(qAbs(spy.at(0).at(0).toDouble() - 500.0) < 1e-6);
        QVERIFY(qAbs(spy.at(0).at(1).toDouble() - 100.0) < 1e-6);
        QTest::mouseClick(&map, Qt::RightButton, {}, QPoint(60, 40));
        QCOMPARE(spy.count(), 1);

        // A scene away from the origin: the press maps back through the scene's own corner.
        map.set_scene_bounds(QRectF(-500, 300, 200, 1000));
        // Here the height decides: 76/1000 = 0.076, so the scene is 15.2 px wide with a left
        // offset of 50.4. The press gives (60 - 2 - 50.4) / 0.076 = 100, added to -500 for x =
        // -400; y falls on the top edge, 300.
        QTest::mouseClick(&map, Qt::LeftButton, {}, QPoint(2 + 58, 2));
        QCOMPARE(spy.count(), 2);
        QVERIFY(qAbs(spy.at(1).at(0).toDouble() - (-400.0)) < 1e-6);
        QVERIFY(qAbs(spy.at(1).at(1).toDouble() - 300.0) < 1e-6);

        map.set_scene_bounds(QRectF(0, 0, 1000, 200));
        map.set_viewport_rect(QRectF(100, 50, 500, 100));
        // The marker is the viewport rectangle times 0.116, shifted by the inset and the offset:
        // 100 becomes 11.6, 50 becomes 5.8, and the 500 by 100 size becomes 58 by 11.6.
        QCOMPARE(map.viewport_marker(), QRectF(2 + 11.6, 2 + 26.4 + 5.8, 58, 11.6).toRect());
    }

    void mini_map_follows_a_view() {
        QGraphicsScene scene;
        scene.addRect(QRectF(0, 0, 400, 300));
        QGraphicsView view(&scene);
        view.resize(200, 150);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        MiniMapWidget map;
        map.update_from_view(&view);
        // The expected bounds are asked of the scene because an item's bounding rectangle includes
        // half its pen width, so they are slightly larger than the 400 by 300 given to addRect.
        QCOMPARE(map.scene_bounds(), scene.itemsBoundingRect());
        QCOMPARE(map.viewport_rect(), view.mapToScene(view.viewport()->rect()).boundingRect());

        // Without items, the scene rectangle; without a scene, nothing changes.
        QGraphicsScene empty;
        empty.setSceneRect(0, 0, 50, 60);
        QGraphicsView other(&empty);
        map.update_from_view(&other);
        QCOMPARE(map.scene_bounds(), QRectF(0, 0, 50, 60));
        QGraphicsView no_scene;
        map.update_from_view(&no_scene);
        QCOMPARE(map.scene_bounds(), QRectF(0, 0, 50, 60));
    }

    void progress_states_and_ranges() {
        StatusProgressWidget progress;
        QCOMPARE(progress.objectName(), QStringLiteral("StatusProgressWidget"));
        QCOMPARE(progress.bar()->objectName(), QStringLiteral("StatusProgressBar"));
        QCOMPARE(progress.state(), QStringLiteral("idle"));
        QVERIFY(progress.isHidden());
        // Idle is a full bar, 1 of 1. A QProgressBar whose minimum and maximum are both 0 shows
        // the busy animation, so the idle range must not be left at 0.
        QCOMPARE(progress.bar()->maximum(), 1);
        QCOMPARE(progress.bar()->value(), 1);

        progress.start(QStringLiteral("Sauvegarde en cours..."));
        QCOMPARE(progress.state(), QStringLiteral("active"));
        QVERIFY(!progress.isHidden());
        QCOMPARE(progress.bar()->maximum(), 0); // indeterminate
        // The first value after a start without a total turns the busy bar into a percentage, 0 to
        // 100. A start with a total, as below, keeps its own maximum when values arrive.
        progress.set_value(40);
        QCOMPARE(progress.bar()->maximum(), 100);
        QCOMPARE(progress.bar()->value(), 40);

        progress.start(QStringLiteral("Export"), 7);
        QCOMPARE(progress.bar()->maximum(), 7);
        QCOMPARE(progress.bar()->value(), 0);
        progress.set_value(5);
        QCOMPARE(progress.bar()->maximum(), 7);

        // A delay of 0 hides the widget within the call itself: the checks that follow run without
        // returning to the event loop.
        progress.finish(QString(), 0);
        QVERIFY(progress.isHidden());
        QCOMPARE(progress.state(), QStringLiteral("idle"));
        QCOMPARE(progress.label()->text(), QStringLiteral("Export")); // no message keeps the text
        QCOMPARE(progress.bar()->maximum(), 1);
        QCOMPARE(progress.bar()->value(), 1);
    }

    void finish_then_restart_keeps_the_bar() {
        StatusProgressWidget progress;
        progress.start(QStringLiteral("Première tâche"), 10);
        progress.finish(QStringLiteral("Terminé"), 1200);
        QCOMPARE(progress.state(), QStringLiteral("done"));
        QCOMPARE(progress.label()->text(), QStringLiteral("Terminé"));
        QVERIFY(!progress.isHidden());
        QTest::qWait(500);
        // The first task was to hide 1200 ms after its finish. The restart comes at about 500 ms
        // and the next wait ends at about 1500 ms, so a hide still pending from the first task
        // would show up here as a hidden, idle widget.
        progress.start(QStringLiteral("Seconde tâche"), 10);
        QTest::qWait(1000); // past the first task's hiding time
        QVERIFY(!progress.isHidden());
        QCOMPARE(progress.state(), QStringLiteral("active"));

        progress.finish(QString(), 100);
        QTRY_VERIFY_WITH_TIMEOUT(progress.isHidden(), 1000);
        QCOMPARE(progress.state(), QStringLiteral("idle"));
    }

    void main_window_feeds_its_indicators() {
        MainWindow window(QStringLiteral("DejaVu Sans"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tab_bar->setCurrentIndex(1);
        // The pages slide for 300 ms: the pointer must reach the canvas, not the page sliding out.
        QTRY_COMPARE_WITH_TIMEOUT(window.canvas_view->pos(), QPoint(0, 0), 1000);
        // The canvas being at the origin does not alone prove that the slide has ended, so the
        // animator is asked as well. It may be null, which counts as not running.
        QTRY_VERIFY_WITH_TIMEOUT(!window.context->ui_manager->tab_animator ||
                                     !window.context->ui_manager->tab_animator->is_running(),
                                 1000);
        StatusIndicatorsWidget* indicators = window.status_indicators;
        QVERIFY(indicators);
        QCOMPARE(indicators->parentWidget(), window.statusBar());
        QVERIFY(window.status_progress->isHidden());

        // The title's unsaved state reaches the badge.
        QVERIFY(indicators->unsaved_badge()->isHidden());
        window.context->mark_as_unsaved();
        QVERIFY(!indicators->unsaved_badge()->isHidden());
        QVERIFY(indicators->unsaved_badge()->is_pulsing());

        // The canvas reports its zoom and the pointer.
        QGraphicsScene* scene = window.context->scene;
        auto* a = scene->addRect(QRectF(0, 0, 100, 100));
        auto* b = scene->addRect(QRectF(2000, 1500, 100, 100));
        // The scene is made much larger than its items so that the view has room to scroll. A view
        // can't centre a point close to the edge of its scene rectangle, and the later click aims
        // near the far corner of the second item.
        scene->setSceneRect(0, 0, 4000, 3000);
        // Without this flag setSelected(true) has no effect, and the selection count further down
        // would stay at zero.
        a->setFlag(QGraphicsItem::ItemIsSelectable);
        b->setFlag(QGraphicsItem::ItemIsSelectable);
        InteractiveGraphicsView* canvas = window.canvas_view;
        QWidget* viewport = canvas->viewport();
        const QPoint centre = viewport->rect().center();
        // An angle delta of 120 is one notch of an ordinary wheel; the pixel delta is left empty.
        // The event goes to the viewport, since that is the widget of a scroll area that receives
        // wheel input.
        QWheelEvent wheel(centre, viewport->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
        QCOMPARE(indicators->zoom_label()->text(),
                 QStringLiteral("Zoom: %1%").arg(static_cast<int>(canvas->transform().m11() * 100)));
        // The welcome panel floats over an empty project's canvas and takes the pointer there.
        if (QWidget* welcome = window.welcome_screen()) {
            welcome->hide();
        }
        QTest::mouseMove(viewport, QPoint(10, 12));
        // The expected point is taken from the view after the zoom, so the test depends on no
        // particular zoom step or scroll position. The casts cut toward zero as the label does.
        const QPointF under = canvas->mapToScene(QPoint(10, 12));
        QCOMPARE(
            indicators->cursor_label()->text(),
            QStringLiteral("X: %1, Y: %2").arg(static_cast<int>(under.x())).arg(static_cast<int>(under.y())));

        // The annotator selection is counted.
        a->setSelected(true);
        b->setSelected(true);
        QCOMPARE(indicators->selection_label()->text(), QStringLiteral("2 sélectionnés"));
        scene->clearSelection();
        QVERIFY(indicators->selection_label()->isHidden());

        // The mini map belongs to the annotator tab, and a click there centres the canvas.
        MiniMapWidget* map = indicators->get_mini_map();
        QVERIFY(map->isVisible());
        // The status bar is far lower than the map: it floats whole in the bottom right corner of
        // the canvas, 8 px from the edges, over the picture, and the row keeps no separator for it.
        QCOMPARE(map->parentWidget(), viewport);
        QCOMPARE(map->size(), QSize(MiniMapWidget::WIDTH, MiniMapWidget::HEIGHT));
        // QRect::bottomRight() is the last pixel inside the rectangle, one less than left plus
        // width. Both sides use it, so the difference is exactly the 8 px margin.
        QCOMPARE(map->geometry().bottomRight(), viewport->rect().bottomRight() - QPoint(8, 8));
        QVERIFY(viewport->rect().contains(map->geometry()));
        QVERIFY(indicators->separator(3)->isHidden());
        window._update_mini_map();
        QCOMPARE(map->scene_bounds(), scene->itemsBoundingRect());
        // A click on the map centres the canvas on the scene point under it.
        const QPointF target(2050, 1550);
        // This is the map pixel where the scene's top left corner is drawn. The next line adds the
        // target's distance from that corner times the scale, the reverse of what a click does.
        const QPointF inner = map->inner_rect().topLeft() + map->offset();
        const QPointF on_map = inner + (target - map->scene_bounds().topLeft()) * map->scale();
        QTest::mouseClick(map, Qt::LeftButton, Qt::NoModifier, on_map.toPoint());
        const QPointF clicked = map->scene_point_at(on_map.toPoint());
        // The click lands on a whole pixel, and one pixel covers 1 / scale scene units: about 21
        // for bounds near 2101 by 1601 on a 120 by 80 map. The tolerance is therefore two map
        // pixels, not a fixed distance.
        QVERIFY(QLineF(clicked, target).length() < 2.0 / map->scale());
        // The centre is compared with the point really clicked, not with the target, so the map's
        // pixel rounding doesn't count here. The small margin remains because scroll bars move in
        // whole steps.
        QVERIFY(QLineF(canvas->mapToScene(viewport->rect().center()), clicked).length() < 2.0);
        QCOMPARE(map->viewport_rect(), canvas->mapToScene(viewport->rect()).boundingRect());

        // The map keeps its corner when the window changes size, and panning leaves it in place.
        window.resize(window.width() - 120, window.height() - 90);
        QTRY_COMPARE(map->geometry().bottomRight(), viewport->rect().bottomRight() - QPoint(8, 8));
        const QPoint corner = map->pos();
        // QWidget::scroll() carries child widgets along with the pixels, and the map is a child of
        // the viewport, so a pan could drag it out of its corner.
        canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->value() + 40);
        QCOMPARE(map->pos(), corner);
        // The map's frame follows a scroll made without the pointer (scroll bar, keys).
        QCOMPARE(map->viewport_rect(), canvas->mapToScene(viewport->rect()).boundingRect());
        canvas->verticalScrollBar()->setValue(canvas->verticalScrollBar()->value() - 30);
        QCOMPARE(map->viewport_rect(), canvas->mapToScene(viewport->rect()).boundingRect());
        // A rebuild (what opening a project does) shows the scene on the map without the pointer.
        QImage picture(640, 480, QImage::Format_RGB32);
        picture.fill(Qt::white);
        window.load_new_image_into_project(picture, {});
        // Emptying the bounds first ensures that the size found afterwards was put there by the
        // rebuild and not by the loading just before.
        map->set_scene_bounds(QRectF());
        window.rebuild_scene_from_models();
        QCOMPARE(map->scene_bounds(), QRectF(0, 0, 640, 480));

        window.tab_bar->setCurrentIndex(0);
        QVERIFY(map->isHidden());
        QVERIFY(!window.is_mini_map_visible());
        const QPointF before = canvas->mapToScene(viewport->rect().center());
        window.on_mini_map_navigate(0, 0); // only the annotator tab navigates
        QCOMPARE(canvas->mapToScene(viewport->rect().center()), before);
        window.tab_bar->setCurrentIndex(1);
        QVERIFY(window.is_mini_map_visible());
        QVERIFY(indicators->separator(3)->isHidden());

        // With the whole scene in view there is nowhere to go: the map steps aside rather than
        // cover the picture's corner, and comes back as soon as part of it is out of view.
        canvas->fit_to_rect(QRectF(0, 0, 640, 480));
        window._update_mini_map();
        QVERIFY(map->isHidden());
        QVERIFY(window.is_mini_map_visible()); // still following the view
        canvas->setTransform(QTransform::fromScale(4, 4));
        canvas->centerOn(320, 240);
        window._update_mini_map();
        QVERIFY(map->isVisible());
        QCOMPARE(map->geometry().bottomRight(), viewport->rect().bottomRight() - QPoint(8, 8));
        // The frame of what is shown stays inside the map's border, however wide the view.
        map->set_viewport_rect(QRectF(-5000, -5000, 20000, 20000));
        const QImage drawn = map->grab().toImage();
        const QColor border = drawn.pixelColor(MiniMapWidget::INSET, drawn.height() / 2);
        QVERIFY2(border.blue() < border.red() + 40, qPrintable(border.name())); // grey, not the frame's blue

        // The window's status task drives the progress widget.
        window.begin_status_task(QStringLiteral("Tâche"), 4);
        QVERIFY(window.status_progress->isVisible());
        window.update_status_task(2);
        QCOMPARE(window.status_progress->bar()->value(), 2);
        window.end_status_task(QStringLiteral("Fini"), 0);
        QVERIFY(window.status_progress->isHidden());
        window.context->project_manager->work_is_saved = true; // close without a question
    }
};

RELEVIO_TEST_MAIN(TestStatusWidgets)
#include "test_status_widgets.moc"
