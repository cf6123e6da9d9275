#include "plan/tools/plan_edit_tool.h"

#include "core/interactive_graphics_view.h"
#include "core/move_items_command.h"
#include "core/records/record_geometry.h"
#include "plan/commands/plan_record_canvas.h"
#include "plan/commands/update_plan_item_command.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QSet>
#include <QTransform>
#include <algorithm>
#include <cmath>

namespace relevio {

namespace {

RecordPtr record_of(const QGraphicsItem* item) {
    const PlanItemProtocol* plan_item = as_plan_item(item);
    return plan_item ? plan_item->model() : nullptr;
}

void refresh(QGraphicsItem* item) {
    if (PlanItemProtocol* plan_item = as_plan_item(item)) {
        plan_item->update();
    }
}

// The plan item a press may grab by a handle or its body; rooms have no handle test.
const PlanItemProtocol* with_handles(const QGraphicsItem* item) {
    const PlanItemProtocol* plan_item = as_plan_item(item);
    return plan_item && plan_item->model() && plan_item->offers_handles() ? plan_item : nullptr;
}

QPointF opposite_corner(const QRectF& rect, std::string_view handle) {
    if (handle == HandleType::TOP_LEFT) {
        return rect.bottomRight();
    }
    if (handle == HandleType::TOP_RIGHT) {
        return rect.bottomLeft();
    }
    if (handle == HandleType::BOTTOM_LEFT) {
        return rect.topRight();
    }
    return rect.topLeft();
}

// The fields of `now` whose value differs from `before`, with their new values.
Json changed_fields(const Record& now, const Record& before) {
    const Json after_values = now.to_json();
    const Json before_values = before.to_json();
    Json changes = Json::object();
    for (auto it = after_values.begin(); it != after_values.end(); ++it) {
        if (!before_values.contains(it.key()) || before_values.at(it.key()) != it.value()) {
            changes[it.key()] = it.value();
        }
    }
    return changes;
}

} // namespace

PlanEditTool::PlanEditTool(PlanDrawerTab& tab) : BaseTool(&tab), tab_(tab) {}

InteractiveGraphicsView* PlanEditTool::canvas() const {
    return tab_.plan_view;
}

void PlanEditTool::activate() {
    set_selection_mode(true);
}

void PlanEditTool::deactivate() {
    // A tool change never completes a drag: its records go back to where the press found them, so
    // that nothing is left changed without an undo step.
    cancel_gesture();
    // Hover tracking stays as the view keeps it: the opening tool's preview and the status bar's
    // pointer position live on hover moves, and the opening tool does not turn it on itself.
    set_no_drag_mode();
    cursor_.reset(view());
}

std::optional<PlanEditTool::Pick> PlanEditTool::find_item_and_handle(QPointF scene_pos) const {
    const QGraphicsScene* plan_scene = scene();
    if (!plan_scene) {
        return std::nullopt;
    }
    for (QGraphicsItem* item : plan_scene->selectedItems()) {
        if (const PlanItemProtocol* plan_item = with_handles(item)) {
            if (const FoundHandle handle = plan_item->get_handle_at(scene_pos)) {
                return Pick{item, *handle};
            }
        }
    }
    const QGraphicsView* plan_view = view();
    if (!plan_view) {
        return std::nullopt;
    }
    for (QGraphicsItem* item : plan_view->items(plan_view->mapFromScene(scene_pos))) {
        const PlanItemProtocol* plan_item = with_handles(item);
        // An unselected item shows no handles, so none may hide its body: the middle of a thin wall
        // lies within reach of its width handles, and would otherwise be left to the toolkit.
        if (plan_item && (plan_item->get_handle_at(scene_pos) == HandleType::BODY ||
                          item->shape().contains(item->mapFromScene(scene_pos)))) {
            return Pick{item, HandleType::BODY};
        }
    }
    return std::nullopt;
}

void PlanEditTool::update_cursor(QPointF scene_pos) {
    const std::optional<Pick> pick = find_item_and_handle(scene_pos);
    cursor_.show(view(), cursor_for_handle(pick ? FoundHandle(pick->handle) : std::nullopt));
}

void PlanEditTool::on_press(QMouseEvent* event) {
    // A drag whose release never arrived (the pointer was taken by a dialog) leaves nothing behind.
    cancel_gesture();
    const QPointF point = scene_pos(event);
    const std::optional<Pick> pick = find_item_and_handle(point);
    bool toolkit_grabbed_item = false;
    if (pick) {
        select_picked(pick->item, event->modifiers());
        event->accept();
    } else if (InteractiveGraphicsView* plan_view = canvas()) {
        plan_view->default_press(event);
        // A room (or any plan item the toolkit took) is dragged by this tool like any other body; a
        // press on empty space starts a rubber band, which must not drag the selection, even with
        // Ctrl keeping it.
        toolkit_grabbed_item = scene() && as_plan_item(scene()->mouseGrabberItem());
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    drag_start_pos_ = point;
    if (pick) {
        item_being_edited_ = pick->item;
        active_handle_ = pick->handle;
    }
    if (pick || toolkit_grabbed_item) {
        take_snapshots();
    }
}

void PlanEditTool::select_picked(QGraphicsItem* item, Qt::KeyboardModifiers modifiers) {
    if (item->isSelected()) {
        return;
    }
    if (modifiers != Qt::ShiftModifier) {
        scene()->clearSelection();
    }
    item->setSelected(true);
}

void PlanEditTool::take_snapshots() {
    for (QGraphicsItem* item : scene()->selectedItems()) {
        if (const RecordPtr record = record_of(item)) {
            item_states_.emplace_back(item, ItemState{record->deep_copy(), std::nullopt});
        }
    }
    if (item_being_edited_ && active_handle_ && is_resize_corner(*active_handle_)) {
        if (ItemState* state = state_of(item_being_edited_)) {
            state->anchor_point =
                opposite_corner(item_being_edited_->shape().boundingRect(), *active_handle_);
        }
    }
}

PlanEditTool::ItemState* PlanEditTool::state_of(const QGraphicsItem* item) {
    const auto entry = std::find_if(item_states_.begin(), item_states_.end(),
                                    [item](const auto& state) { return state.first == item; });
    return entry == item_states_.end() ? nullptr : &entry->second;
}

void PlanEditTool::on_move(QMouseEvent* event) {
    const QPointF point = scene_pos(event);
    InteractiveGraphicsView* plan_view = canvas();
    if (!drag_start_pos_) {
        update_cursor(point);
        if (plan_view) {
            plan_view->default_move(event);
        }
        return;
    }
    if (item_being_edited_ && active_handle_ != HandleType::BODY) {
        drag_handle(point);
    } else if (active_handle_ == HandleType::BODY || (!item_being_edited_ && !item_states_.empty())) {
        drag_body(point);
    } else if (plan_view) {
        plan_view->default_move(event); // the rubber band follows
    }
}

void PlanEditTool::drag_handle(QPointF point) {
    const RecordPtr record = record_of(item_being_edited_);
    const ItemState* state = state_of(item_being_edited_);
    if (!record || !state) {
        return;
    }
    const Record& snapshot = *state->snapshot;
    const std::string_view handle = *active_handle_;
    if (is_resize_corner(handle)) {
        if (!state->anchor_point) {
            return;
        }
        drag_corner(*record, *state, point);
    } else if (handle == HandleType::ROTATION) {
        if (!record->has_move_handle_to()) {
            return;
        }
        record->move_handle_to(handle, point, QPointF(snapshot.real("x"), snapshot.real("y")));
    } else if (handle == HandleType::P1) {
        record->set_point("p1", point);
    } else if (handle == HandleType::P2) {
        record->set_point("p2", point);
    } else if (handle == HandleType::WIDTH) {
        drag_width(*record, snapshot, point);
    } else {
        return;
    }
    refresh(item_being_edited_);
}

void PlanEditTool::drag_corner(Record& record, const ItemState& state, QPointF point) const {
    const Record& snapshot = *state.snapshot;
    const QPointF centre(snapshot.real("x"), snapshot.real("y"));
    const double angle = snapshot.real("angle");
    // The item's frame as it was at the press: the live record moves its own frame as it changes.
    QTransform press_frame;
    press_frame.translate(centre.x(), centre.y());
    press_frame.rotate(angle);
    const QRectF rect = QRectF(*state.anchor_point, press_frame.inverted().map(point)).normalized();
    record.set_real("width", rect.width());
    record.set_real("height", rect.height());
    const QPointF new_centre = centre + QTransform().rotate(angle).map(rect.center());
    record.set_real("x", new_centre.x());
    record.set_real("y", new_centre.y());
}

void PlanEditTool::drag_width(Record& record, const Record& snapshot, QPointF point) const {
    const QPointF p1 = snapshot.point("p1");
    const QPointF p2 = snapshot.point("p2");
    if (p1 == p2) {
        return;
    }
    const QPointF axis = p2 - p1;
    const double length = std::hypot(axis.x(), axis.y());
    const QPointF normal(-axis.y() / length, axis.x() / length);
    const double value = 2 * std::abs(QPointF::dotProduct(point - (p1 + p2) / 2, normal));
    record.set_real(record.kind() == RecordKind::WallModel ? "thickness" : "width", value);
}

void PlanEditTool::drag_body(QPointF point) {
    const QPointF delta = point - *drag_start_pos_;
    for (const auto& [item, state] : item_states_) {
        if (const RecordPtr record = record_of(item)) {
            // From the press-time values at each move, so that the records never drift.
            assign_record_values(*record, *state.snapshot);
            move_record(*record, delta);
            refresh(item);
        }
    }
}

void PlanEditTool::on_release(QMouseEvent* event) {
    InteractiveGraphicsView* plan_view = canvas();
    if (event->button() != Qt::LeftButton || !drag_start_pos_) {
        if (plan_view) {
            plan_view->default_release(event);
        }
        return;
    }
    const QPointF point = scene_pos(event);
    // The toolkit sees the release of every drag, so that an item it took on the press (a room)
    // lets the mouse go and a rubber band ends. It moves nothing on a release, and it changes the
    // selection only on a release at the very point of its own press, which a drag never is.
    if (plan_view) {
        plan_view->default_release(event);
    }
    commit(point);
}

void PlanEditTool::commit(QPointF release_point) {
    forget_removed_items();
    const QPointF delta = release_point - *drag_start_pos_;
    const bool is_move = !active_handle_ || *active_handle_ == HandleType::BODY;
    QGraphicsItem* edited = item_being_edited_;

    // A handle edit is read off the live record before the snapshots put it back.
    RecordPtr before;
    Json handle_changes;
    if (!is_move && edited) {
        const RecordPtr record = record_of(edited);
        const ItemState* state = state_of(edited);
        if (record && state) {
            before = state->snapshot;
            handle_changes = changed_fields(*record, *before);
        }
    }
    std::vector<QGraphicsItem*> moved;
    for (const auto& entry : item_states_) {
        moved.push_back(entry.first);
    }
    restore_snapshots();
    // The gesture is over before its command runs: the history settles gestures first and must
    // find none left to abandon.
    clear_drag_state();

    if (is_move) {
        // A tiny drag is a click: the items are back where they were and nothing is recorded.
        if (delta.manhattanLength() > MOVE_THRESHOLD && !moved.empty()) {
            execute_command(std::make_unique<MoveItemsCommand>(moved, delta.x(), delta.y(),
                                                               std::make_shared<PlanRecordCanvas>(tab_)));
        }
        return;
    }
    if (before && !handle_changes.empty()) {
        execute_command(std::make_unique<UpdatePlanItemCommand>(tab_, edited, before, handle_changes));
    }
}

void PlanEditTool::cancel_gesture() {
    if (!drag_start_pos_) {
        return;
    }
    forget_removed_items();
    restore_snapshots();
    clear_drag_state();
    release_toolkit_grab();
}

void PlanEditTool::forget_removed_items() {
    const QList<QGraphicsItem*> items = scene() ? scene()->items() : QList<QGraphicsItem*>();
    const QSet<QGraphicsItem*> present(items.begin(), items.end());
    std::erase_if(item_states_, [&present](const auto& entry) { return !present.contains(entry.first); });
    if (!present.contains(item_being_edited_)) {
        item_being_edited_ = nullptr;
    }
}

void PlanEditTool::restore_snapshots() {
    // Written back into the very records, which the plan sequence holds too.
    for (const auto& [item, state] : item_states_) {
        if (const RecordPtr record = record_of(item)) {
            assign_record_values(*record, *state.snapshot);
            refresh(item);
        }
    }
}

void PlanEditTool::clear_drag_state() {
    drag_start_pos_.reset();
    item_states_.clear();
    item_being_edited_ = nullptr;
    active_handle_.reset();
}

void PlanEditTool::release_toolkit_grab() const {
    // An abandoned drag must not leave a room grabbed by the toolkit: the rest of the gesture would
    // reach it through the default handling and move it without any undo step.
    if (QGraphicsScene* plan_scene = scene()) {
        if (QGraphicsItem* grabber = plan_scene->mouseGrabberItem()) {
            grabber->ungrabMouse();
        }
    }
}

} // namespace relevio
