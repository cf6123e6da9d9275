/*
 * Sends synthetic mouse, wheel, drag, drop and context-menu events to the viewport of an
 * InteractiveGraphicsView in a shown window, then checks the effects. These are read from the
 * view's transform and scroll bars, from the calls that IndicatorWindow and RecordingTool write
 * down, and from pixels grabbed off the screen. init() builds a new scene, window and view for
 * each test function or data row, while the tool and its manager live as long as the test object
 * and are reset there. Events sent directly take effect before the next line runs; repaints are
 * queued, so the label tests wait for them.
 */
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "core/base_tool.h"
#include "core/base_tool_manager.h"
#include "core/canvas_status_indicators.h"
#include "core/interactive_graphics_view.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <memory>

using namespace relevio;

namespace {

// The main window as the canvas sees it: a widget with status indicators.
class IndicatorWindow : public QWidget, public CanvasStatusIndicators {
public:
    void set_zoom(double percent) override { zooms << percent; }
    void set_cursor_position(double x, double y) override { cursor_positions << QPointF(x, y); }
    bool is_mini_map_visible() const override { return mini_map_visible; }
    void update_mini_map_from_view(QGraphicsView* view) override { mini_map_updates << view; }

    // Calls are appended in order and not just counted, so comparing a whole list also catches a
    // report sent twice. The lists start empty in each test because init() creates a new window.
    QList<double> zooms;
    QList<QPointF> cursor_positions;
    // The view's answer to whether the mini map needs refreshing. It starts false, so a test that
    // expects entries in mini_map_updates has to set it first.
    bool mini_map_visible = false;
    QList<QGraphicsView*> mini_map_updates;
};

// Turns each mouse event that reaches it into one line of text and does nothing else, so a test
// can compare the exact sequence of calls with lines made by entry().
class RecordingTool : public BaseTool {
public:
    void on_press(QMouseEvent* event) override { record("press", event); }
    void on_move(QMouseEvent* event) override { record("move", event); }
    void on_release(QMouseEvent* event) override { record("release", event); }
    void on_double_click(QMouseEvent* event) override { record("double-click", event); }

    QStringList seen;

private:
    void record(const char* handler, QMouseEvent* event) {
        // toPoint() rounds to the nearest pixel, so fractional positions are recorded as whole
        // ones.
        const QPoint p = event->position().toPoint();
        // button() is the button that caused the event, not those held down, so a move during a
        // left drag is recorded with 0. A left press at (40, 50) gives "press 1 40,50". entry()
        // must keep the same format.
        seen << QStringLiteral("%1 %2 %3,%4")
                    .arg(QLatin1String(handler))
                    .arg(static_cast<int>(event->button()))
                    .arg(p.x())
                    .arg(p.y());
    }
};

// Hands out whatever active points to, without owning it. Null stands for no active tool.
class OneToolManager : public BaseToolManager {
public:
    BaseTool* get_active_tool() const override { return active; }
    BaseTool* active = nullptr;
};

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

QString entry(const char* handler, Qt::MouseButton button, QPoint p) {
    return QStringLiteral("%1 %2 %3,%4")
        .arg(QLatin1String(handler))
        .arg(static_cast<int>(button))
        .arg(p.x())
        .arg(p.y());
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for data-driven ones
// around each row, so a zoom, pan or handler set by one test does not reach the next.
class TestInteractiveGraphicsView : public QObject {
    Q_OBJECT

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<IndicatorWindow> window;
    // Not owned here: the view is a child widget of window and is deleted with it, so this pointer
    // is stale between cleanup() and the next init().
    InteractiveGraphicsView* view = nullptr;
    RecordingTool tool;
    OneToolManager tools;

    QWidget* viewport() const { return view->viewport(); }

    void wheel(QPoint position, QPoint angle_delta) {
        // The pixel delta is left empty, so only the angle delta carries the movement. It counts
        // eighths of a degree: 120 is 15 degrees, one notch of an ordinary wheel.
        QWheelEvent event(position, viewport()->mapToGlobal(position), QPoint(), angle_delta, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Wheel and mouse events go to the viewport, as they do from the window system; the scroll
        // area passes them on to the view's handlers.
        QApplication::sendEvent(viewport(), &event);
    }

    // Positions with fractions, and moves without a button, which QTest cannot produce.
    void send_mouse(QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, position, viewport()->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }

    // The values grow as the view moves right and down over the scene, so dragging the content to
    // the right makes x smaller.
    QPoint scroll_position() const {
        return {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()};
    }

    // What the window system shows, not a fresh rendering: stale pixels left by scrolling appear here.
    QImage shown_viewport() const {
        // grabWindow() counts from the window's corner, so the viewport's offset inside the window
        // has to be added.
        const QPoint origin = viewport()->mapTo(window.get(), QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), origin.x(), origin.y(), viewport()->width(), viewport()->height())
            .toImage();
    }

private Q_SLOTS:
    void init() {
        // Far larger than the 400 by 300 view, which gives the scroll bars room in every
        // direction. If the whole scene fitted in the viewport, there would be nothing to scroll
        // and the panning checks would fail.
        scene = std::make_unique<QGraphicsScene>(-5000, -5000, 10000, 10000);
        window = std::make_unique<IndicatorWindow>();
        window->resize(400, 300);
        // The tool outlives the single test, so its lines from the previous one must go. The
        // active tool is set again for the same reason: one test sets it to null.
        tool.seen.clear();
        tools.active = &tool;
        view = new InteractiveGraphicsView(scene.get(), &tools, window.get());
        view->setGeometry(0, 0, 400, 300);
        window->show();
        // Paint events and screen grabs need a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        view->centerOn(0, 0);
    }

    void cleanup() {
        // The window goes first and takes the view with it, so the view never outlives the scene
        // it shows.
        window.reset();
        scene.reset();
    }

    void creation_settings() {
        QVERIFY(view->renderHints().testFlags(QPainter::Antialiasing | QPainter::SmoothPixmapTransform));
        // Without an anchor Qt does not scroll by itself when the scale changes, so keeping the
        // point under the cursor in place, as the wheel tests demand, is the view's own work.
        QCOMPARE(view->transformationAnchor(), QGraphicsView::NoAnchor);
        QCOMPARE(view->resizeAnchor(), QGraphicsView::NoAnchor);
        // Hidden scroll bars still hold a range and a value; panning moves them and
        // scroll_position() reads them.
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Without mouse tracking Qt delivers moves only while a button is held, and hovering would
        // report no position.
        QVERIFY(view->hasMouseTracking());
        QCOMPARE(view->viewportUpdateMode(), QGraphicsView::MinimalViewportUpdate);
        QCOMPARE(view->cacheMode(), QGraphicsView::CacheBackground);
        QVERIFY(view->acceptDrops() && viewport()->acceptDrops());
        QCOMPARE(view->owner_window(), window.get());
    }

    void one_wheel_event_applies_one_factor_about_the_cursor() {
        QFETCH(QPoint, angle_delta);
        QFETCH(double, factor);
        window->mini_map_visible = true;
        const QPoint cursor(123, 77);
        // Taken before zooming: the same viewport pixel must map to this scene point afterwards.
        const QPointF under_cursor = view->mapToScene(cursor);
        wheel(cursor, angle_delta);
        // The scale starts at 1, so after a single step it equals the factor itself.
        QCOMPARE(view->transform().m11(), factor);
        QCOMPARE(view->transform().m22(), factor);
        // Scroll bars hold whole pixels, so a correction rounded to them could miss by a fraction
        // of a pixel. The tolerance leaves no room for that.
        QVERIFY2(distance(view->mapToScene(cursor), under_cursor) < 1e-6, "the point under the cursor moved");
        // The window is told the resulting scale in percent, once per wheel event: a scale of 1.15
        // is reported as 115.
        QCOMPARE(window->zooms, QList<double>{factor * 100.0});
        QCOMPARE(window->mini_map_updates, QList<QGraphicsView*>{view});
        QVERIFY(tool.seen.isEmpty());
    }
    void one_wheel_event_applies_one_factor_about_the_cursor_data() {
        QTest::addColumn<QPoint>("angle_delta");
        QTest::addColumn<double>("factor");
        // Only the sign of the vertical delta counts: 8, 120 and 960 all give the same single step
        // in. A horizontal turn has a vertical delta of 0, which is not positive, and so zooms
        // out.
        QTest::newRow("notch up") << QPoint(0, 120) << InteractiveGraphicsView::ZOOM_IN_FACTOR;
        QTest::newRow("notch down") << QPoint(0, -120) << InteractiveGraphicsView::ZOOM_OUT_FACTOR;
        QTest::newRow("fast wheel, still one step")
            << QPoint(0, 960) << InteractiveGraphicsView::ZOOM_IN_FACTOR;
        QTest::newRow("high-resolution wheel") << QPoint(0, 8) << InteractiveGraphicsView::ZOOM_IN_FACTOR;
        QTest::newRow("horizontal only zooms out")
            << QPoint(120, 0) << InteractiveGraphicsView::ZOOM_OUT_FACTOR;
    }

    void one_step_in_and_one_out_return_to_the_same_scale() {
        const QPoint cursor(301, 44);
        const QPointF under_cursor = view->mapToScene(cursor);
        wheel(cursor, QPoint(0, 120));
        wheel(cursor, QPoint(0, -120));
        // The two factors are inverses, but their product in floating point may differ from 1 in
        // the last digits, hence the fuzzy comparison. The reported percentages are absolute, 115
        // and then 100, not relative to the step before.
        QVERIFY(qFuzzyCompare(view->transform().m11(), 1.0));
        QCOMPARE(window->zooms.size(), 2);
        QVERIFY(qFuzzyCompare(window->zooms[0], 115.0));
        QVERIFY(qFuzzyCompare(window->zooms[1], 100.0));
        QVERIFY(distance(view->mapToScene(cursor), under_cursor) < 1e-6);
    }

    void middle_drag_scrolls_by_the_mouse_displacement_and_reaches_no_tool() {
        // Set before the press so that the end of the test can tell a restored cursor from one
        // merely reset to the default arrow.
        viewport()->setCursor(Qt::CrossCursor); // the active tool's cursor
        const QPoint start(200, 150);
        const QPoint scroll = scroll_position();
        QTest::mousePress(viewport(), Qt::MiddleButton, Qt::NoModifier, start);
        QVERIFY(view->is_panning());
        QCOMPARE(viewport()->cursor().shape(), Qt::ClosedHandCursor);

        QTest::mouseMove(viewport(), start + QPoint(37, -21));
        // The content follows the mouse, so the scroll values change by the opposite of the
        // displacement: 37 right and 21 up gives -37 and +21.
        QCOMPARE(scroll_position(), scroll + QPoint(-37, 21));
        // Fractions are dropped toward zero at each step.
        send_mouse(QEvent::MouseMove, QPointF(start + QPoint(37, -21)) + QPointF(10.7, -3.6), Qt::NoButton,
                   Qt::MiddleButton);
        // The second step is (10.7, -3.6), cut to (10, -3). The totals are -37 - 10 = -47 and 21 +
        // 3 = 24; rounding to the nearest pixel would have given -48 and 25.
        QCOMPARE(scroll_position(), scroll + QPoint(-47, 24));

        QTest::mouseRelease(viewport(), Qt::MiddleButton, Qt::NoModifier, start + QPoint(47, -24));
        QVERIFY(!view->is_panning());
        QVERIFY(tool.seen.isEmpty());
        // Moves made while panning are not reported as cursor positions either.
        QVERIFY(window->cursor_positions.isEmpty());
        QCOMPARE(viewport()->cursor().shape(), Qt::CrossCursor);
    }

    void a_quick_second_middle_drag_still_pans() {
        const QPoint start(100, 100);
        QTest::mouseClick(viewport(), Qt::MiddleButton, Qt::NoModifier, start);
        const QPoint scroll = scroll_position();
        // A quick second press arrives as a double-click event instead of a press, and
        // mouseDClick() sends just that event. Panning therefore has to start from it as well, or
        // the following move would scroll nothing.
        QTest::mouseDClick(viewport(), Qt::MiddleButton, Qt::NoModifier, start);
        QTest::mouseMove(viewport(), start + QPoint(5, 6));
        QTest::mouseRelease(viewport(), Qt::MiddleButton, Qt::NoModifier, start + QPoint(5, 6));
        QCOMPARE(scroll_position(), scroll - QPoint(5, 6));
        QVERIFY(tool.seen.isEmpty());
    }

    void every_other_mouse_event_reaches_only_the_active_tool() {
        const QPoint a(40, 50), b(90, 70), c(120, 30);
        const QPoint scroll = scroll_position();
        QTest::mousePress(viewport(), Qt::LeftButton, Qt::NoModifier, a);
        QTest::mouseMove(viewport(), b);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, b);
        // The right button finishes polygon and wall drawings: it must reach the tool, not pan.
        QTest::mousePress(viewport(), Qt::RightButton, Qt::NoModifier, c);
        QTest::mouseMove(viewport(), a);
        QTest::mouseRelease(viewport(), Qt::RightButton, Qt::NoModifier, a);
        QTest::mouseDClick(viewport(), Qt::LeftButton, Qt::NoModifier, c);
        QTest::mouseRelease(viewport(), Qt::LeftButton, Qt::NoModifier, c);
        // A move with no button held is hovering, and the tool must see it too.
        send_mouse(QEvent::MouseMove, b, Qt::NoButton, Qt::NoButton);
        // Comparing the complete list fails on a lost, doubled or reordered event. The moves carry
        // NoButton even during a drag, because Qt names the held buttons in buttons() and not in
        // button().
        QCOMPARE(tool.seen,
                 (QStringList{entry("press", Qt::LeftButton, a), entry("move", Qt::NoButton, b),
                              entry("release", Qt::LeftButton, b), entry("press", Qt::RightButton, c),
                              entry("move", Qt::NoButton, a), entry("release", Qt::RightButton, a),
                              entry("double-click", Qt::LeftButton, c), entry("release", Qt::LeftButton, c),
                              entry("move", Qt::NoButton, b)}));
        QCOMPARE(scroll_position(), scroll);
        QVERIFY(!view->is_panning());
    }

    void only_the_tool_decides_what_a_click_selects() {
        auto* item = scene->addRect(-20, -20, 40, 40, QPen(Qt::black), QBrush(Qt::gray));
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        // The item is centred on the scene's origin, which is converted to the viewport pixel
        // where the click has to land.
        const QPoint on_item = view->mapFromScene(QPointF(0, 0));

        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, on_item);
        // The item is selectable and lies under the click, so it stays unselected only if the view
        // keeps the event from QGraphicsView's own handling while a tool is active.
        QVERIFY(!item->isSelected());
        // One click is a press and a release.
        QCOMPARE(tool.seen.size(), 2);

        tools.active = nullptr; // no active tool: a plain graphics view
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, on_item);
        QVERIFY(item->isSelected());
        // Still the two lines from the first click: the second one went to the default handling
        // alone.
        QCOMPARE(tool.seen.size(), 2);
    }

    void hover_reports_the_scene_position_to_the_owner_window() {
        send_mouse(QEvent::MouseMove, QPointF(50.4, 60.6), Qt::NoButton, Qt::NoButton);
        // The position is rounded to the nearest pixel before it is mapped, (50.4, 60.6) becoming
        // (50, 61), unlike panning, which cuts fractions off.
        QCOMPARE(window->cursor_positions, QList<QPointF>{view->mapToScene(QPoint(50, 61))});
        QVERIFY(window->mini_map_updates.isEmpty()); // the mini map is hidden

        // Re-parented by a layout (the annotator canvas lives in a stacked widget): still the owner.
        QWidget stack;
        view->setParent(&stack);
        window->mini_map_visible = true;
        send_mouse(QEvent::MouseMove, QPointF(10, 20), Qt::NoButton, Qt::NoButton);
        QCOMPARE(window->cursor_positions.size(), 2);
        QCOMPARE(window->cursor_positions.last(), view->mapToScene(QPoint(10, 20)));
        QCOMPARE(window->mini_map_updates, QList<QGraphicsView*>{view});
        // Back to the window before stack goes out of scope, since a parent widget deletes its
        // children.
        view->setParent(window.get());
    }

    void a_view_owned_by_a_window_without_indicators_reports_nothing() {
        QWidget plan_tab;
        InteractiveGraphicsView plan_view(scene.get(), &tools, &plan_tab);
        // The owner is the widget given to the constructor, not the current parent or top-level
        // window. If the view looked for indicators through its parents, it would find window here
        // and the empty-list checks below would fail.
        plan_view.setParent(window.get()); // even inside a window that has indicators
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), plan_view.viewport()->mapToGlobal(QPointF(5, 5)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plan_view.viewport(), &move);
        QWheelEvent wheel_event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                                Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(plan_view.viewport(), &wheel_event);
        QVERIFY(window->cursor_positions.isEmpty());
        QVERIFY(window->zooms.isEmpty());
        // The move still reaches the tool; the wheel event is not passed to it. Missing indicators
        // silence the reports and nothing else.
        QCOMPARE(tool.seen.size(), 1);
        plan_view.setParent(nullptr);
    }

    void context_menu_is_requested_from_the_owner() {
        QSignalSpy requests(view, &QWidget::customContextMenuRequested);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(33, 44),
                                viewport()->mapToGlobal(QPoint(33, 44)));
        QApplication::sendEvent(viewport(), &event);
        QCOMPARE(requests.size(), 1);
        // The signal carries the position relative to the viewport, not the global one, so a
        // receiver has to map it before opening a menu there.
        QCOMPARE(requests.first().first().toPoint(), QPoint(33, 44));
    }

    void layer_label_is_painted_in_the_corner_and_unchanged_text_repaints_nothing() {
        // Counts the paint events that reach the viewport. Returning false lets them through, so
        // the painting itself still happens.
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint)
                    ++paints;
                return false;
            }
        } counter;
        viewport()->installEventFilter(&counter);
        const QString text = QStringLiteral("Calque actif : Calque 1");

        view->setActiveLayerText(text);
        // Changing the text only schedules a repaint, so the check is retried while events are
        // processed.
        QTRY_VERIFY(counter.paints > 0);
        const QRect label = view->active_layer_label_rect();
        QCOMPARE(label.left(), InteractiveGraphicsView::OVERLAY_CORNER_OFFSET);
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. Adding 1 gives
        // the edge whose distance to the viewport's bottom must equal the offset.
        QCOMPARE(label.bottom() + 1, viewport()->height() - InteractiveGraphicsView::OVERLAY_CORNER_OFFSET);
        const QPoint inside_box(label.left() + 4, label.center().y());
        // A point far from the lower left corner, where the empty scene shows its bare background.
        const QColor background = shown_viewport().pixelColor(300, 20);
        // The box must be more than 60 grey levels darker than the background, out of 255, which
        // leaves its exact colour and opacity free.
        QVERIFY(qGray(shown_viewport().pixel(inside_box)) < qGray(background.rgb()) - 60);

        counter.paints = 0;
        view->setActiveLayerText(text);
        // A repaint would arrive later through the event loop, so the count means something only
        // after a wait.
        QTest::qWait(50);
        QCOMPARE(counter.paints, 0);

        view->setActiveLayerText(QString());
        QTRY_VERIFY(counter.paints > 0);
        // An empty text removes the label, and the area it covered has to be repainted, not just
        // left alone.
        QCOMPARE(shown_viewport().pixelColor(inside_box), background);
        viewport()->removeEventFilter(&counter);
    }

    void layer_label_stays_in_the_corner_while_panning() {
        view->setActiveLayerText(QStringLiteral("Calque actif : Calque 1"));
        QTest::qWait(50);
        const QRect label = view->active_layer_label_rect();
        const QImage before = shown_viewport();

        const QPoint start(200, 150);
        QTest::mousePress(viewport(), Qt::MiddleButton, Qt::NoModifier, start);
        // QGraphicsView can scroll by shifting pixels already drawn, and the label's would move
        // with them. The view has to repaint both where the label belongs and where its shifted
        // copy ends up.
        QTest::mouseMove(viewport(), start + QPoint(60, -50));
        QTest::mouseRelease(viewport(), Qt::MiddleButton, Qt::NoModifier, start + QPoint(60, -50));
        QTest::qWait(50);

        const QImage after = shown_viewport();
        // The empty scene looks the same everywhere, so the whole viewport must match: the label in
        // its corner, and no copy of it dragged along with the scene.
        QCOMPARE(after.copy(label), before.copy(label));
        QCOMPARE(after, before);
    }

    void drop_hands_the_image_to_the_project() {
        QFETCH(QString, content);
        QFETCH(bool, handler_takes_it);
        QFETCH(QSize, loaded_size);

        QTemporaryDir dir;
        const auto file = [&](const QString& name) { return QUrl::fromLocalFile(dir.filePath(name)); };
        QVERIFY(QImage(3, 2, QImage::Format_RGB32).save(dir.filePath("scan.TIF"), "TIFF"));
        QVERIFY(QImage(4, 4, QImage::Format_RGB32).save(dir.filePath("plan.png")));
        // PNG data under an .svg name: it would decode as 5 by 5 if it were tried, so a result of
        // 4 by 4 proves that the file was passed over by its suffix.
        QVERIFY(QImage(5, 5, QImage::Format_RGB32).save(dir.filePath("logo.svg"), "PNG"));
        QFile broken(dir.filePath("broken.png"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not an image");
        broken.close();

        QMimeData data;
        if (content == "image data") {
            QImage image(7, 5, QImage::Format_ARGB32);
            image.fill(Qt::red);
            data.setImageData(image);
        } else if (content == "capital TIF") {
            data.setUrls({file("scan.TIF")});
        } else if (content == "svg then png") {
            data.setUrls({file("logo.svg"), file("plan.png")});
        } else if (content == "project file") {
            // This file is never created; its suffix alone rules it out as an image.
            data.setUrls({file("chantier.rvproj")});
        } else if (content == "remote png") {
            data.setUrls({QUrl(QStringLiteral("https://example.com/plan.png")), file("chantier.rvproj")});
        } else if (content == "undecodable first image") {
            // The first file with an image suffix decides. When it cannot be decoded, the valid
            // plan.png after it is not tried.
            data.setUrls({file("broken.png"), file("plan.png")});
        } else if (content == "text") {
            data.setText(QStringLiteral("Calque 1"));
        } else if (content == "claims an image, carries none") {
            // The format's presence makes hasImage() true while there is no image to read. The
            // drop then yields nothing and does not fall back to the file.
            data.setData(QStringLiteral("application/x-qt-image"), QByteArray());
            data.setUrls({file("plan.png")});
        }

        QList<QImage> loaded;
        // Both lambda captures refer to locals, so the handler must not run once this function has
        // returned; cleanup() then destroys the view that holds it.
        view->set_image_drop_handler([&](const QImage& image) {
            loaded << image;
            return handler_takes_it;
        });
        // A real drag: enter and move first, which also makes this viewport the drop target.
        const QPoint spot(20, 20);
        QDragEnterEvent enter(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        // The move is accepted by kind of content, before anything is decoded: a project file or a
        // broken image passes here although no image will come of it, and plain text does not.
        QCOMPARE(move.isAccepted(), content != "text");
        QDropEvent event(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);

        // An invalid QSize, as QSize() creates, marks the rows where the handler must not be
        // called at all.
        QCOMPARE(loaded.size(), loaded_size.isValid() ? 1 : 0);
        if (loaded_size.isValid()) {
            QCOMPARE(loaded.first().size(), loaded_size);
            // Handed over as decoded, not converted into a copy: the background takes it as it is.
            QCOMPARE(loaded.first().depth(), 32);
        }
        // Otherwise the scene's default handling runs; with no item taking drops, nothing happens.
        if (loaded_size.isValid() && handler_takes_it)
            QVERIFY(event.isAccepted());
    }
    void a_dropped_picture_too_large_to_hold_is_refused_and_said() {
        QTemporaryDir dir;
        // 112 MB for the decoder, 3.6 GB once converted.
        relevio::tests::write_file(dir.filePath(QStringLiteral("vide.png")),
                                   relevio::tests::blank_png(30000, 30000, 1, 0));
        int loaded = 0;
        QString said;
        // This handler would accept any image, so a count of 0 can only mean that the picture was
        // stopped before reaching it.
        view->set_image_drop_handler([&loaded](const QImage&) {
            ++loaded;
            return true;
        });
        view->set_image_refusal_handler([&said](const QString& reason) { said = reason; });
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("vide.png")))});
        const QPoint spot(20, 20);
        QDragEnterEvent enter(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &move);
        QDropEvent event(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
        QCOMPARE(loaded, 0);
        // The reason must name the picture's dimensions; if it does not, the text received is
        // printed with the failure.
        QVERIFY2(said.contains(QStringLiteral("30000 × 30000")), qPrintable(said));
        // A refused picture still counts as a handled drop, since the user has been given the
        // reason.
        QVERIFY(event.isAccepted());
    }

    // Qt Test finds this function by its _data suffix and runs the test once per row. The content
    // strings must match the comparisons in the test exactly: a name that matches none leaves the
    // dropped data empty.
    void drop_hands_the_image_to_the_project_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<bool>("handler_takes_it");
        QTest::addColumn<QSize>("loaded_size");
        QTest::newRow("image data") << "image data" << true << QSize(7, 5);
        QTest::newRow("capital TIF") << "capital TIF" << true << QSize(3, 2);
        QTest::newRow("svg then png") << "svg then png" << true << QSize(4, 4);
        QTest::newRow("project file") << "project file" << true << QSize();
        QTest::newRow("remote png") << "remote png" << true << QSize();
        QTest::newRow("undecodable first image") << "undecodable first image" << true << QSize();
        QTest::newRow("claims an image, carries none") << "claims an image, carries none" << true << QSize();
        QTest::newRow("text") << "text" << true << QSize();
        // The handler is still called once with the decoded image; its false answer only means
        // that acceptance of the event is not checked.
        QTest::newRow("no project to take it") << "image data" << false << QSize(7, 5);
    }
};

// The moc output included below belongs to a Q_OBJECT class defined in this .cpp, so it has to
// come after that class.
RELEVIO_TEST_MAIN(TestInteractiveGraphicsView)
#include "test_interactive_graphics_view.moc"
