/*
 * Checks EditTool by sending mouse events to the canvas viewport, so that selection, dragging,
 * resizing and rotation go through the view and the tool manager as they would for a user. Before
 * each test, init builds a window, registers the tool and sets the view to one pixel per scene
 * unit. A test adds records to the scene, presses, moves and releases at scene points, then
 * compares the records, the selection and the undo history. Cleanup takes the objects apart in an
 * order that keeps their references valid.
 */
#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item.h"
#include "annotator/annotator_styles.h"
#include "annotator/tools/edit_tool.h"
#include "annotator/tools/tool_manager.h"
#include "annotator/items/zpso_item.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_manager.h"
#include "core/interactive_graphics_view.h"

#include <QMouseEvent>
#include <QTabBar>

using namespace relevio;
using namespace relevio::tests;

class TestEditTool : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // The manager is built with a reference to this object, so it must outlive the manager.
    std::unique_ptr<AnnotatorStyles> styles;
    // Owns the registered tool.
    std::unique_ptr<ToolManager> manager;
    // Not owned: valid from init until the manager is reset in cleanup.
    EditTool* tool = nullptr;

    // These accessors go through the window at each call, because init builds a new one for each
    // test.
    InteractiveGraphicsView* view() { return window->canvas_view; }
    QGraphicsScene& scene() { return *window->context->scene; }
    HistoryManager& history() { return *window->context->history_manager; }

    // Real mouse events on the canvas viewport, at exact scene points.
    void send(QEvent::Type type, QPointF scene_point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = view()->viewport();
        // Maps with floating-point numbers, so a release at 122.5 stays at 122.5.
        // QGraphicsView::mapFromScene would round to whole pixels and spoil the rounding cases of
        // the resize test.
        const QPointF local = view()->viewportTransform().map(scene_point);
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, modifiers);
        // sendEvent returns after the event has been handled, so a test can check the result on
        // the next line.
        QApplication::sendEvent(viewport, &event);
    }
    void press(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void move_to(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A move is caused by no button, but the left one is reported as held; this is what tells
        // a drag from a hover.
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void hover(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void release(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Qt reports the buttons still down after the event, hence none on release.
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void click(QPointF p, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(p, modifiers);
        release(p, modifiers);
    }
    // Two moves, through the midpoint and then to the end, so the tool sees a drag in progress
    // before its last position.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        press(from, modifiers);
        move_to((from + to) / 2, modifiers);
        move_to(to, modifiers);
        release(to, modifiers);
    }

    QGraphicsItem* add(const RecordPtr& record) { return show_in_scene(*window, record); }

    // Counts the steps by undoing them all, then redoes the same number, so the document ends in
    // the state it had before. The records do pass through their earlier values on the way.
    int undo_depth() {
        int depth = 0;
        while (history().can_undo()) {
            history().undo();
            ++depth;
        }
        for (int i = 0; i < depth; ++i) {
            history().redo();
        }
        return depth;
    }

    // A scene point where the item reports that handle, searched around a centre.
    static QPointF handle_spot(const QGraphicsItem* item, std::string_view handle, QPointF around) {
        // The item must be an annotation, since the result of the cast is used directly.
        const auto* annotation = as_annotation_item(item);
        // Scans from the top row down in steps of half a unit and returns the first hit, which
        // lies on the rim of the handle and not at its centre. Callers therefore reckon from the
        // returned point.
        for (double dy = -40; dy <= 40; dy += 0.5) {
            for (double dx = -40; dx <= 40; dx += 0.5) {
                const QPointF p = around + QPointF(dx, dy);
                if (annotation->get_handle_at(p) == FoundHandle(handle)) {
                    return p;
                }
            }
        }
        // Ends the whole run, so no value has to be returned here.
        qFatal("no such handle near the point");
    }

private Q_SLOTS:
    void init() {
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        window->show();
        window->tab_bar->setCurrentIndex(1);
        styles = std::make_unique<AnnotatorStyles>();
        manager = std::make_unique<ToolManager>(window.get(), *styles);
        auto edit = std::make_unique<EditTool>(window.get());
        // Kept before the move, as the manager takes over the tool.
        tool = edit.get();
        manager->register_tool(QStringLiteral("tool_edit"), std::move(edit));
        view()->set_tool_manager(manager.get());
        manager->activate_tool(QStringLiteral("tool_edit"));
        scene().setSceneRect(0, 0, 1000, 1000);
        // Without zoom one scene unit is one pixel. The fixed scene rectangle keeps the view from
        // scrolling as items are added.
        view()->resetTransform();
        view()->centerOn(500, 500);
        // Drops whatever the set-up recorded, so that tests can count steps from zero.
        history().clear();
    }
    void cleanup() {
        // The view holds a plain pointer to the manager and must let go of it before the manager
        // is destroyed. The styles and the window follow, because the manager was built with both.
        view()->set_tool_manager(nullptr);
        manager.reset();
        styles.reset();
        window.reset();
    }

    void activation_sets_rubber_band_and_hover() {
        QCOMPARE(view()->dragMode(), QGraphicsView::RubberBandDrag);
        QVERIFY(view()->viewport()->hasMouseTracking());
        // Leaving the tool must undo what its activation set on the view, both the rubber band and
        // the mouse tracking.
        manager->activate_tool(QStringLiteral("tool_text"));
        QCOMPARE(view()->dragMode(), QGraphicsView::NoDrag);
        QVERIFY(!view()->viewport()->hasMouseTracking());
    }

    void clicks_select_with_shift_and_ctrl_rules() {
        QGraphicsItem* first = add(make_probe({200, 200}, {260, 260}));
        QGraphicsItem* second = add(make_probe({400, 200}, {460, 260}));
        // Deep copies, since the live records could change under a plain list of pointers.
        const RecordList before = deep_copies(window->context->project_manager->annotations);

        click({200, 200});
        QCOMPARE(scene().selectedItems(), QList<QGraphicsItem*>{first});
        click({400, 200});
        QCOMPARE(scene().selectedItems(), QList<QGraphicsItem*>{second});
        click({200, 200}, Qt::ShiftModifier);
        QVERIFY(first->isSelected() && second->isSelected());
        // Another modifier with Shift is not exactly Shift.
        first->setSelected(false);
        // Acts as a plain click: the first item replaces the second in the selection instead of
        // joining it.
        click({200, 200}, Qt::ShiftModifier | Qt::AltModifier);
        QCOMPARE(scene().selectedItems(), QList<QGraphicsItem*>{first});

        second->setSelected(true);
        // On empty ground, Ctrl keeps the selection and a plain click clears it.
        click({800, 800}, Qt::ControlModifier);
        QVERIFY(first->isSelected() && second->isSelected());
        click({800, 800});
        QVERIFY(scene().selectedItems().isEmpty());

        // Selecting is not an edit: the records keep their values and no undo step appears.
        QVERIFY(same_values(window->context->project_manager->annotations, before));
        QVERIFY(!history().can_undo());
    }

    void rubber_band_selects_and_ctrl_adds() {
        QGraphicsItem* first = add(make_shape({200, 200}, {{"size", 20}}));
        QGraphicsItem* second = add(make_shape({300, 200}, {{"size", 20}}));
        QGraphicsItem* far = add(make_shape({700, 700}, {{"size", 20}}));
        // Starts on empty ground. The band covers both small shapes, which lie between 190 and 310
        // across, and stays far from the one at 700.
        drag({150, 150}, {350, 250});
        QVERIFY(first->isSelected() && second->isSelected() && !far->isSelected());
        // A rubber band is the view's own drag; the tool must not take it for a move of items.
        QVERIFY(!tool->is_dragging());
        drag({650, 650}, {750, 750}, Qt::ControlModifier);
        QVERIFY(first->isSelected() && second->isSelected() && far->isSelected());
        QVERIFY(!history().can_undo());
    }

    void dragging_one_of_three_selected_moves_all_in_one_step() {
        RecordPtr probe = make_probe({200, 200}, {260, 260});
        RecordPtr text = make_text({500, 500});
        RecordPtr zone = make_zone({{600, 100}, {700, 100}, {700, 200}});
        const RecordList records = {probe, text, zone};
        for (const RecordPtr& record : records) {
            add(record)->setSelected(true);
        }
        const RecordList before = deep_copies(records);

        // The press falls on an item that is already selected, so the selection of three is kept
        // and they all move.
        press({200, 200});
        move_to({230, 200});
        // The records follow live.
        QCOMPARE(probe->point("start_pos"), QPointF(230, 200));
        QCOMPARE(zone->points()[0], QPointF(630, 100));
        move_to({250, 200});
        release({250, 200});

        // Looks the item up again by identifier and takes the record it holds now, which after the
        // command need not be the object first added.
        const auto current = [this](const RecordPtr& record) {
            return as_annotation_item(find_item_by_model_id(scene(), record->id()))->model();
        };
        QCOMPARE(current(probe)->point("start_pos"), QPointF(250, 200));
        QCOMPARE(current(probe)->point("end_pos"), QPointF(310, 260));
        QCOMPARE(current(text)->point("position"), QPointF(550, 500));
        // The third corner began at (700, 200); a move of 50 to the right puts it at (750, 200).
        QCOMPARE(current(zone)->points()[2], QPointF(750, 200));
        QCOMPARE(window->context->project_manager->annotations[1], current(text));
        // Three items moved, yet one undo must bring them all back.
        QCOMPARE(undo_depth(), 1);

        history().undo();
        QVERIFY(same_values(window->context->project_manager->annotations, before));
        QVERIFY(!history().can_undo());
    }

    void move_threshold_is_a_manhattan_length_of_two() {
        // The sum of both distances has to exceed two: (2, 0) and (1, -1) add up to 2 and are
        // ignored, while (0, 3) and (2, 1) add up to 3 and are recorded.
        struct Case {
            QPointF delta;
            bool recorded;
        };
        for (const Case& c :
             {Case{{2, 0}, false}, Case{{1, -1}, false}, Case{{0, 3}, true}, Case{{2, 1}, true}}) {
            RecordPtr shape = make_shape({300, 300}, {{"size", 40}});
            QGraphicsItem* item = add(shape);
            const RecordPtr before = shape->deep_copy();
            drag({300, 300}, QPointF(300, 300) + c.delta);
            QCOMPARE(history().can_undo(), c.recorded);
            const RecordPtr shown = as_annotation_item(item)->model();
            QCOMPARE(shown->point("position"), c.recorded ? QPointF(300, 300) + c.delta : QPointF(300, 300));
            QCOMPARE(window->context->project_manager->annotations.back()->point("position"),
                     shown->point("position"));
            // Below the threshold the item goes back to its exact starting values, though the
            // moves may have shifted it meanwhile.
            if (!c.recorded) {
                QVERIFY(*shown == *before);
            }
            // The cases use the same spot, so the items, the project's records and the history are
            // all emptied before the next one.
            scene().clear();
            window->context->project_manager->annotations.clear();
            history().clear();
        }
    }

    void corner_resize_about_the_anchored_corner() {
        // For a release at (122.5, 105) the sides are 47.5 and 30. The longer one gives the size,
        // rounded to 48, and the centre is the middle of the unrounded rectangle, (98.75, 90).
        // With 121.5 the side of 46.5 goes down to 46. In the last case 0.3 would round to 0, so
        // the size is held at 1.
        struct Case {
            QPointF release;
            long long size;
            QPointF position;
        };
        // Anchor (75, 75): the rectangle to the release point; halves go to the even neighbour.
        for (const Case& c : {Case{{122.5, 105}, 48, {98.75, 90}}, Case{{121.5, 105}, 46, {98.25, 90}},
                              Case{{75.2, 75.3}, 1, {75.1, 75.15}}}) {
            RecordPtr shape = make_shape({100, 100}, {{"size", 50}});
            QGraphicsItem* item = add(shape);
            item->setSelected(true);
            // A shape of size 50 centred on (100, 100) reaches from 75 to 125, so this is its
            // bottom-right corner.
            press({125, 125});
            QCOMPARE(tool->active_handle(), FoundHandle(HandleType::BOTTOM_RIGHT));
            QCOMPARE(*tool->anchor_point(), QPointF(75, 75));
            move_to(c.release);
            QCOMPARE(shape->integer("size"), c.size); // live
            release(c.release);
            QCOMPARE(shape->integer("size"), c.size);
            QCOMPARE(shape->point("position"), c.position);
            QCOMPARE(undo_depth(), 1);
            history().undo();
            QCOMPARE(shape->integer("size"), 50LL);
            QCOMPARE(shape->point("position"), QPointF(100, 100));
            scene().clear();
            window->context->project_manager->annotations.clear();
            history().clear();
        }
    }

    void corner_resize_of_a_turned_shape_keeps_its_opposite_corner() {
        RecordPtr shape = make_shape({300, 300}, {{"size", 40}, {"angle", 90.0}});
        QGraphicsItem* item = add(shape);
        item->setSelected(true);
        // Turned a quarter clockwise, the item's bottom-right corner lies at scene (280, 320).
        press({280, 320});
        QCOMPARE(tool->active_handle(), FoundHandle(HandleType::BOTTOM_RIGHT));
        const QPointF anchor = *tool->anchor_point();
        // The item's own top-left corner, which the quarter turn has carried to the upper right of
        // the scene.
        QCOMPARE(anchor, QPointF(320, 280));
        move_to({270, 330});
        release({270, 330});
        // From (320, 280) to (270, 330) is 50 both ways, and the middle of the two points is (295,
        // 305), the new position.
        QCOMPARE(shape->integer("size"), 50LL);
        QCOMPARE(shape->point("position"), QPointF(295, 305));
    }

    void each_selected_logo_resizes_about_its_own_corner() {
        RecordPtr left = make_logo({100, 100}, {{"width", 100}});
        RecordPtr right = make_logo({400, 100}, {{"width", 100}});
        add(left)->setSelected(true);
        add(right)->setSelected(true);
        const RecordPtr left_before = left->deep_copy();
        // A 200 × 100 picture at width 100 is 100 × 50: the right logo spans (350, 75)–(450, 125).
        drag({450, 125}, {430, 115});
        // The corner opposite the dragged one, (350, 75), stays put. The rectangle up to (430,
        // 115) is 80 wide and its middle is (390, 95).
        QCOMPARE(right->integer("width"), 80LL);
        QCOMPARE(right->point("position"), QPointF(390, 95));
        // The left logo is selected too but must not change: a handle drag affects the item whose
        // handle was caught.
        QVERIFY(*left == *left_before);
        drag({50, 75}, {60, 85});
        // Here the top-left corner is dragged, so (150, 125) is fixed: the width is 150 - 60 = 90,
        // and the centre is halfway to (60, 85).
        QCOMPARE(left->integer("width"), 90LL);
        QCOMPARE(left->point("position"), QPointF(105, 105));
        QCOMPARE(undo_depth(), 2);
    }

    void leader_handles_move_their_own_end() {
        RecordPtr probe = make_probe({200, 200}, {300, 260});
        QGraphicsItem* probe_item = add(probe);
        probe_item->setSelected(true);
        drag({300, 260}, {330, 290});
        QCOMPARE(probe->point("end_pos"), QPointF(330, 290));
        QCOMPARE(probe->point("start_pos"), QPointF(200, 200));
        QCOMPARE(undo_depth(), 1);

        RecordPtr zpso = make_zpso({500, 500}, {600, 500});
        QGraphicsItem* zpso_item = add(zpso);
        // Removes the probe from the selection, so that its handles cannot take the next press.
        scene().clearSelection();
        zpso_item->setSelected(true);
        // The place of this handle is looked up, not assumed from the record's start point.
        const QPointF start_spot = handle_spot(zpso_item, HandleType::START, {500, 500});
        drag(start_spot, start_spot + QPointF(-40, 30));
        // The start goes to the pointer itself, with no offset kept from the place where the
        // handle was caught.
        QCOMPARE(zpso->point("start_pos"), start_spot + QPointF(-40, 30));
        // For this record the position follows the start point, and the undo below must restore
        // both.
        QCOMPARE(zpso->point("position"), zpso->point("start_pos"));
        QCOMPARE(zpso->point("end_pos"), QPointF(600, 500));
        history().undo();
        QCOMPARE(zpso->point("start_pos"), QPointF(500, 500));
        QCOMPARE(zpso->point("position"), QPointF(500, 500));
    }

    void rotation_handle_turns_about_the_position() {
        RecordPtr shape = make_shape({300, 300}, {{"size", 40}});
        QGraphicsItem* item = add(shape);
        item->setSelected(true);
        const QPointF spot = handle_spot(item, HandleType::ROTATION, {300, 250});
        press(spot);
        QCOMPARE(tool->active_handle(), FoundHandle(HandleType::ROTATION));
        // The handle sits above the shape. With the pointer level with the centre and to its
        // right, the shape has made a quarter turn clockwise, 90 degrees.
        move_to({400, 300});
        release({400, 300});
        QCOMPARE(shape->real("angle"), 90.0);
        QCOMPARE(shape->point("position"), QPointF(300, 300));
        QCOMPARE(undo_depth(), 1);
    }

    void handle_drag_ending_where_it_began_records_nothing() {
        RecordPtr probe = make_probe({200, 200}, {300, 260});
        add(probe)->setSelected(true);
        press({300, 260});
        // The end point really moves away and comes back. The values at the release equal those at
        // the press, so there is nothing to undo.
        move_to({340, 300});
        move_to({300, 260});
        release({300, 260});
        QVERIFY(!history().can_undo());
        QCOMPARE(probe->point("end_pos"), QPointF(300, 260));
    }

    void tool_switch_commits_the_drag_so_far() {
        RecordPtr shape = make_shape({300, 300}, {{"size", 40}});
        add(shape);
        press({300, 300});
        move_to({340, 310});
        // No release has been sent: the switch itself must end the drag and record the move of
        // (40, 10) as one step.
        manager->activate_tool(QStringLiteral("tool_text"));
        QVERIFY(!tool->is_dragging());
        QCOMPARE(shape->point("position"), QPointF(340, 310));
        QCOMPARE(undo_depth(), 1);
        history().undo();
        QCOMPARE(shape->point("position"), QPointF(300, 300));
    }

    void leaving_the_tab_commits_a_handle_drag() {
        RecordPtr probe = make_probe({200, 200}, {300, 260});
        add(probe)->setSelected(true);
        press({300, 260});
        move_to({320, 240});
        // What the tab switch calls on the active tool of the tab being left.
        tool->finalize_drawing();
        // The position of the last move is kept, although the button is still down.
        QCOMPARE(probe->point("end_pos"), QPointF(320, 240));
        QCOMPARE(undo_depth(), 1);
        // The release that follows finds no drag and commits nothing more.
        release({330, 230});
        QCOMPARE(undo_depth(), 1);
    }

    void markers_are_picked_before_larger_items_and_texts() {
        RecordPtr probe = make_probe({300, 300}, {360, 360});
        RecordPtr text = make_text({300, 300}, {{"text", "Couloir principal"}});
        RecordPtr highlight = make_highlight({{500, 500}, {600, 500}, {600, 600}, {500, 600}});
        RecordPtr over_highlight = make_text({550, 550}, {{"text", "Hall"}});
        QGraphicsItem* probe_item = add(probe);
        // The text lies on top, so picking by stacking order alone would return it instead of the
        // probe.
        add(text)->setZValue(10);
        QGraphicsItem* highlight_item = add(highlight);
        add(over_highlight)->setZValue(10);
        QCOMPARE(tool->pick_at({300, 300})->item, probe_item);
        // The highlight also comes before the text drawn over it.
        QCOMPARE(tool->pick_at({550, 550})->item, highlight_item);
        QCOMPARE(tool->pick_at({550, 550})->handle, HandleType::BODY);
        // Empty ground gives no pick at all, so the result must be tested before it is used.
        QVERIFY(!tool->pick_at({900, 900}));
        // A real click has to agree with what pick_at returned.
        click({300, 300});
        QCOMPARE(scene().selectedItems(), QList<QGraphicsItem*>{probe_item});
    }

    void zones_legends_and_groups_move_through_the_command() {
        RecordPtr zone = make_zone({{100, 100}, {300, 100}, {300, 300}, {100, 300}});
        RecordPtr legend = make_legend({600, 100});
        RecordPtr child = make_shape({500, 500}, {{"size", 30}});
        RecordPtr group = make_group({child, make_text({560, 520})});
        add(zone);
        add(legend);
        QGraphicsItem* group_item = add(group);
        const RecordList before = deep_copies({zone, legend, group});

        // The press falls inside the zone, away from its corners, and moves the whole zone by (20,
        // 30).
        drag({200, 200}, {220, 230});
        QCOMPARE(zone->points()[0], QPointF(120, 130));
        drag({610, 110}, {650, 110});
        QCOMPARE(legend->point("position"), QPointF(640, 100));

        const QPointF inside_group = group_item->sceneBoundingRect().center();
        press(inside_group);
        QCOMPARE(tool->item_being_edited(), group_item);
        move_to(inside_group + QPointF(25, 0));
        QCOMPARE(child->point("position"), QPointF(500, 500)); // groups follow on release
        release(inside_group + QPointF(50, 10));
        QCOMPARE(child->point("position"), QPointF(550, 510));
        // Both children move by the same (50, 10), from (560, 520) to (610, 530) for the text.
        QCOMPARE(group->children()[1]->point("position"), QPointF(610, 530));

        // One step for each of the three drags; undoing them all must give back the values copied
        // at the start.
        QCOMPARE(undo_depth(), 3);
        history().undo();
        history().undo();
        history().undo();
        QVERIFY(same_values({zone, legend, group}, before));
    }

    void hover_shows_the_cursor_of_the_handle_under_it() {
        RecordPtr shape = make_shape({300, 300}, {{"size", 40}});
        RecordPtr probe = make_probe({600, 600}, {700, 650});
        QGraphicsItem* shape_item = add(shape);
        // Both items are selected so that their handles can be hovered over.
        add(probe)->setSelected(true);
        shape_item->setSelected(true);
        struct Case {
            QPointF at;
            Qt::CursorShape cursor;
        };
        // Opposite corners share a diagonal cursor, the rotation handle shows a cross and the end
        // of the probe a vertical arrow. The body of a shape and empty ground both keep the plain
        // arrow.
        for (const Case& c :
             {Case{{320, 320}, Qt::SizeFDiagCursor}, Case{{280, 280}, Qt::SizeFDiagCursor},
              Case{{320, 280}, Qt::SizeBDiagCursor}, Case{{280, 320}, Qt::SizeBDiagCursor},
              Case{handle_spot(shape_item, HandleType::ROTATION, {300, 250}), Qt::CrossCursor},
              Case{{700, 650}, Qt::SizeVerCursor}, Case{{300, 300}, Qt::ArrowCursor},
              Case{{900, 100}, Qt::ArrowCursor}}) {
            hover(c.at);
            QCOMPARE(view()->viewport()->cursor().shape(), c.cursor);
        }
        // Hovering must not record anything.
        QVERIFY(!history().can_undo());
    }

    void a_new_press_drops_a_drag_whose_release_was_lost() {
        RecordPtr shape = make_shape({300, 300}, {{"size", 40}});
        add(shape);
        press({300, 300});
        move_to({350, 300});
        // The release happened outside the window; the next press starts afresh from the live state.
        drag({350, 300}, {360, 300});
        QCOMPARE(shape->point("position"), QPointF(360, 300));
        // The drag that lost its release leaves no step of its own.
        QCOMPARE(undo_depth(), 1);
        history().undo();
        // The undo returns to 350, where the lost drag had left the shape, and not to the original
        // 300.
        QCOMPARE(shape->point("position"), QPointF(350, 300));
    }
};

RELEVIO_TEST_MAIN(TestEditTool)
#include "test_edit_tool.moc"
