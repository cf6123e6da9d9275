/*
 * Tests the navigator, a small view that shows a main graphics view's whole scene with a mark on
 * the visible part, and the sliding change between stacked pages. The first tests use a bare pair
 * of views in one window: scrolling the main view has to move the mark, and pressing or dragging
 * in the navigator has to recentre the main view. The transition test drives
 * TabTransitionAnimation on a plain QStackedWidget. The last test checks the same parts inside
 * MainWindow, where changing the tab connects or disconnects the navigator and starts the slide.
 */
#include "support/test_support.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "core/interactive_graphics_view.h"
#include "project/project_manager.h"
#include "plan/plan_drawer_tab.h"
#include "ui/navigator_view.h"
#include "ui/tab_transition_animation.h"

#include <QDockWidget>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>

using namespace relevio;

namespace {

QPointF view_centre(QGraphicsView& view) {
    return view.mapToScene(view.viewport()->rect().center());
}

} // namespace

class TestStatusNavigator : public QObject {
    Q_OBJECT

    // A main view on a 4000 x 3000 scene, zoomed in, and its navigator beside it.
    struct Setup {
        // window owns both views as their parent, so the raw pointers below need no delete and
        // stay valid as long as the Setup.
        QWidget window;
        QGraphicsScene scene;
        QGraphicsView* main = nullptr;
        NavigatorView* navigator = nullptr;

        Setup() {
            window.resize(900, 500);
            scene.setSceneRect(0, 0, 4000, 3000);
            scene.addRect(QRectF(0, 0, 4000, 3000), QPen(Qt::black), QBrush(Qt::green));
            main = new QGraphicsView(&scene, &window);
            main->setGeometry(0, 0, 600, 500);
            // At half scale the 600 x 500 view covers roughly 1200 x 1000 of the 4000 x 3000
            // units, which leaves room to scroll both ways.
            main->scale(0.5, 0.5);
            navigator = new NavigatorView(main, &window);
            navigator->setGeometry(610, 0, 280, 210);
        }
    };

private Q_SLOTS:
    void init() {
        // Stored window settings and the settings file would carry over from one test to the next.
        // The scripted dialogs take the place of real ones, which would block waiting for a user.
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
        QFile::remove(AppSettingsManager::default_file_path());
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
    }

    void navigator_marks_what_the_main_view_shows() {
        Setup s;
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(s.navigator->is_connected()); // shown: connected and updated
        QCOMPARE(s.navigator->sceneRect(), QRectF(0, 0, 4000, 3000));
        QCOMPARE(s.navigator->view_rect(), s.main->mapToScene(s.main->viewport()->rect()).boundingRect());
        QVERIFY(s.navigator->scene()->items().isEmpty()); // draws the watched scene, copies nothing

        // No update_navigator() call follows, so the mark can only move through the connected
        // signals.
        s.main->horizontalScrollBar()->setValue(s.main->horizontalScrollBar()->value() + 300);
        QCOMPARE(s.navigator->view_rect(), s.main->mapToScene(s.main->viewport()->rect()).boundingRect());

        // The live scene is in the picture: the green of the big rectangle and the red mark.
        const QImage picture = s.navigator->viewport()->grab().toImage();
        // Plain Qt::green has red and blue both at 0, so more red than blue at this pixel can only
        // come from the mark. The far point lies outside the mark and must keep the pure scene
        // colour.
        const QPoint mark = s.navigator->mapFromScene(s.navigator->view_rect().center());
        const QColor marked = picture.pixelColor(mark);
        QVERIFY(marked.red() > marked.blue());
        const QPoint far = s.navigator->mapFromScene(QPointF(3900, 2900));
        QCOMPARE(picture.pixelColor(far), QColor(Qt::green));

        // A change of the watched scene shows at the next paint.
        s.scene.addRect(QRectF(3800, 2800, 200, 200), QPen(Qt::NoPen), QBrush(Qt::blue));
        // The new rectangle covers x 3800 to 4000 and y 2800 to 3000, so it lies over the sampled
        // point. The scene reports changes through the event loop, hence the retry.
        QTRY_COMPARE(s.navigator->viewport()->grab().toImage().pixelColor(far), QColor(Qt::blue));
    }

    void navigator_moves_the_main_view() {
        Setup s;
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        const QPoint target = s.navigator->mapFromScene(QPointF(3000, 2000));
        // The 4000 units are squeezed into at most 280 pixels, over 14 units each, so the result
        // is compared with the pixel's own scene point, not with (3000, 2000). The limit of 4.0 is
        // two main-view pixels at half scale.
        QTest::mousePress(s.navigator->viewport(), Qt::RightButton, {}, target); // any button
        // One navigator pixel spans many scene units: the target is the scene point of that pixel.
        QVERIFY(QLineF(view_centre(*s.main), s.navigator->mapToScene(target)).length() < 4.0);
        QTest::mouseRelease(s.navigator->viewport(), Qt::RightButton, {}, target);

        // Dragging with the left button follows the pointer.
        const QPoint start = s.navigator->mapFromScene(QPointF(1200, 1000));
        const QPoint end = s.navigator->mapFromScene(QPointF(1800, 1500));
        QTest::mousePress(s.navigator->viewport(), Qt::LeftButton, {}, start);
        // A move event names no button of its own; the held ones go in the next argument. That
        // argument is what tells this drag from the hover below.
        QMouseEvent drag(QEvent::MouseMove, end, s.navigator->viewport()->mapToGlobal(end), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s.navigator->viewport(), &drag);
        QVERIFY(QLineF(view_centre(*s.main), s.navigator->mapToScene(end)).length() < 4.0);
        QCOMPARE(s.navigator->view_rect(), s.main->mapToScene(s.main->viewport()->rect()).boundingRect());
        QTest::mouseRelease(s.navigator->viewport(), Qt::LeftButton, {}, end);

        // A move without the left button alone does not.
        const QPointF before = view_centre(*s.main);
        // start is far from end, where the drag left the view, so a reaction to this move would
        // change the centre.
        QMouseEvent hover(QEvent::MouseMove, start, s.navigator->viewport()->mapToGlobal(start), Qt::NoButton,
                          Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(s.navigator->viewport(), &hover);
        QCOMPARE(view_centre(*s.main), before);
    }

    void hidden_main_view_leaves_the_mark_and_hidden_navigator_disconnects() {
        Setup s;
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        const QRectF marked = s.navigator->view_rect();
        s.main->hide();
        s.main->horizontalScrollBar()->setValue(s.main->horizontalScrollBar()->value() + 500);
        // update_navigator() is called outright here, so the unchanged mark is due to the hidden
        // main view and not to a signal that failed to arrive.
        s.navigator->update_navigator();
        QCOMPARE(s.navigator->view_rect(), marked);

        s.main->show();
        s.navigator->hide();
        QVERIFY(!s.navigator->is_connected());
        const QRectF when_hidden = s.navigator->view_rect();
        s.main->verticalScrollBar()->setValue(s.main->verticalScrollBar()->value() + 200);
        QCOMPARE(s.navigator->view_rect(), when_hidden);
        s.navigator->disconnect_signals(); // twice is harmless
        // Showing the navigator again has to reconnect it and also catch up with the 200-step
        // scroll it missed.
        s.navigator->show();
        QVERIFY(s.navigator->is_connected());
        QCOMPARE(s.navigator->view_rect(), s.main->mapToScene(s.main->viewport()->rect()).boundingRect());
    }

    void transition_slides_the_new_page_from_its_side() {
        QStackedWidget stack;
        stack.resize(400, 300);
        auto* plan = new QWidget;
        auto* annotator = new QWidget;
        stack.addWidget(plan);
        stack.addWidget(annotator);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));
        TabTransitionAnimation animator(&stack);

        // Equal indexes or a negative one start nothing and leave the current page.
        animator.animate_transition(1, 1);
        animator.animate_transition(-1, 1);
        QVERIFY(!animator.is_running());
        QCOMPARE(stack.currentIndex(), 0);

        // Plan to annotator: the annotator page comes in from the left.
        animator.animate_transition(0, 1);
        QCOMPARE(stack.currentIndex(), 1);
        QVERIFY(animator.is_running());
        QCOMPARE(animator.current_animation()->duration(), TabTransitionAnimation::SLIDE_DURATION);
        // One full stack width to the left: the stack is 400 wide, so the slide starts at x =
        // -400.
        QCOMPARE(animator.current_animation()->startValue().toPoint(), QPoint(-400, 0));
        QVERIFY(annotator->x() <= 0);
        QVERIFY(!plan->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(annotator->pos(), QPoint(0, 0), 1000);

        // Back: the plan page comes in from the right.
        animator.animate_transition(1, 0);
        QCOMPARE(animator.current_animation()->startValue().toPoint(), QPoint(400, 0));
        QVERIFY(plan->x() >= 0);
        QTest::qWait(100);
        // A second switch within the slide stops it; the page left is put back in place.
        animator.animate_transition(0, 1, QStringLiteral("left"));
        // The plan page was stopped part-way through its slide; left there, it would be out of
        // place when shown again.
        QCOMPARE(plan->pos(), QPoint(0, 0));
        // The third argument overrides the side derived from the indexes: 0 to 1 started at -400
        // above, while "left" starts it at +400.
        QCOMPARE(animator.current_animation()->startValue().toPoint(), QPoint(400, 0));
        QCOMPARE(stack.currentIndex(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(annotator->pos(), QPoint(0, 0), 1000);
        // The last frame puts the page in place a moment before the animation reports its end.
        QTRY_VERIFY_WITH_TIMEOUT(!animator.is_running(), 1000);
    }

    void main_window_puts_the_navigator_in_gestion_and_slides_between_tabs() {
        MainWindow window(QStringLiteral("DejaVu Sans"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tab_bar->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(window.canvas_view->pos(), QPoint(0, 0), 1000);
        // The navigator first, then the annotator's layers.
        QCOMPARE(window.left_tabs_widget->count(), 2);
        QCOMPARE(window.left_tabs_widget->tabText(0), QStringLiteral("Navigateur"));
        QCOMPARE(window.left_tabs_widget->tabText(1), QStringLiteral("Calques"));
        QCOMPARE(window.left_tabs_widget->widget(0), window.annotator_navigator_view);
        QVERIFY(window.annotator_navigator_view->is_connected());

        // The navigator of the "Gestion" dock moves the annotator canvas.
        window.left_tab_dock->show();
        window.left_tab_dock->raise();
        QGraphicsScene* scene = window.context->scene;
        scene->addRect(QRectF(0, 0, 3000, 2000));
        scene->setSceneRect(0, 0, 3000, 2000);
        window.canvas_view->scale(2, 2);
        NavigatorView* navigator = window.annotator_navigator_view;
        QTRY_VERIFY(navigator->isVisible());
        // The scene rectangle and zoom have just changed, so the navigator is refreshed before
        // mapFromScene() turns a scene point into a pixel.
        navigator->update_navigator();
        const QPoint target = navigator->mapFromScene(QPointF(2500, 1500));
        QTest::mouseClick(navigator->viewport(), Qt::LeftButton, {}, target);
        QVERIFY(QLineF(view_centre(*window.canvas_view), navigator->mapToScene(target)).length() < 2.0);

        // Leaving the annotator disconnects its navigator; the page slides.
        window.tab_bar->setCurrentIndex(0);
        // These checks come straight after the tab change, so the slide is still under way and the
        // plan page is still to the right of 0.
        QVERIFY(!window.annotator_navigator_view->is_connected());
        QCOMPARE(window.left_tabs_widget->count(), 0);
        QVERIFY(window.tab_animator && window.tab_animator->is_running());
        QVERIFY(window.plan_drawer_tab_widget->x() > 0);
        QTRY_COMPARE_WITH_TIMEOUT(window.plan_drawer_tab_widget->pos(), QPoint(0, 0), 1000);
        QCOMPARE(window.view_stack->currentIndex(), 0);
    }
};

RELEVIO_TEST_MAIN(TestStatusNavigator)
#include "test_status_navigator.moc"
