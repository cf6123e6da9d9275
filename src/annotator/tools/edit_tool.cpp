/*
 * Selects, moves and resizes annotations through one gesture that runs from press to release. A
 * press picks an item and a handle and copies the records concerned; moves then change the live
 * records so the user sees the result at once. On release the records are put back to their copies
 * and the change is made again by a single command. A press that hits no item goes to the view for
 * rubber band selection. An engaged drag_start_ means a gesture is running, and clear_drag_state
 * resets all of its state together.
 */
#include "annotator/tools/edit_tool.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/annotator_record_canvas.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/commands/update_properties_command.h"
#include "annotator/items/annotation_item.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/items/logo_item.h"
#include "annotator/items/text_item.h"
#include "annotator/items/zone_item.h"
#include "annotator/items/zpso_item.h"
#include "core/interactive_graphics_view.h"
#include "core/move_items_command.h"
#include "core/records/record_geometry.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace relevio {

namespace {

// Recognises the record by its fields, not its class, so both fields must be present.
bool is_zpso_record(const Record& record) {
    return record.has_field("linked_probe_ids") && record.has_field("position");
}

// Zone previews drawn by the zone tool are items of the scene too, but no record of the project.
bool is_pickable(const QGraphicsItem* item) {
    const AnnotationItemProtocol* annotation = as_annotation_item(item);
    if (!annotation || !annotation->model()) {
        return false;
    }
    const auto* zone = dynamic_cast<const ZoneItem*>(item);
    return !zone || !zone->is_preview();
}

// Where a press on the item lands: one of its handles (only when `any_handle`, for selected items),
// else its body. Zones and legends have no handle test: a zone is grabbed inside its outline, a
// legend inside its bounding rectangle.
FoundHandle hit(const QGraphicsItem* item, QPointF scene_pos, bool any_handle) {
    const AnnotationItemProtocol* annotation = as_annotation_item(item);
    const QPointF local = item->mapFromScene(scene_pos);
    if (!annotation->offers_handles()) {
        bool inside = false;
        if (const auto* zone = dynamic_cast<const ZoneItem*>(item)) {
            inside = zone->polygon().containsPoint(local, Qt::OddEvenFill);
        } else {
            inside = item->boundingRect().contains(local);
        }
        return inside ? FoundHandle(HandleType::BODY) : std::nullopt;
    }
    // get_handle_at takes scene coordinates, unlike the shape and polygon tests, which need the
    // item's local ones.
    const FoundHandle handle = annotation->get_handle_at(scene_pos);
    // When only the body counts, a hit on another handle is not a miss yet: it falls through to
    // the shape test and may still be returned as BODY.
    if (handle && (any_handle || *handle == HandleType::BODY)) {
        return handle;
    }
    if (item->shape().contains(local)) {
        return HandleType::BODY;
    }
    return std::nullopt;
}

// Sizes are whole numbers: halves go to the even neighbour (the default floating-point rounding),
// and nothing shrinks below 1.
double whole_size(double value) {
    // For example 12.5 becomes 12, 13.5 becomes 14 and 0.3 becomes 1.
    return std::max(1.0, std::nearbyint(value));
}

// Writes the size through the setter that matches the field's declared type, and ignores a field
// the schema lacks. The integer cast drops any fraction, so callers round with whole_size first.
void set_size_field(Record& record, std::string_view name, double value) {
    const int index = record.schema().index_of(name);
    if (index < 0) {
        return;
    }
    if (record.schema().fields[static_cast<std::size_t>(index)].type == FieldType::Integer) {
        record.set_integer(name, static_cast<long long>(value));
    } else {
        record.set_real(name, value);
    }
}

// Null both for an item that is no annotation and for an annotation without a record, so callers
// need a single test.
RecordPtr record_of(const QGraphicsItem* item) {
    const AnnotationItemProtocol* annotation = as_annotation_item(item);
    return annotation ? annotation->model() : nullptr;
}

void refresh(QGraphicsItem* item) {
    if (AnnotationItemProtocol* annotation = as_annotation_item(item)) {
        annotation->update();
    }
}

} // namespace

EditTool::EditTool(ToolOwner* owner, std::optional<ToolServices> services)
    : BaseTool(owner, std::move(services)) {}

// Null when there is no view or when it is of another class. Callers then skip the view's default
// mouse handling and carry on.
InteractiveGraphicsView* EditTool::canvas() const {
    return dynamic_cast<InteractiveGraphicsView*>(view());
}

void EditTool::activate() {
    set_selection_mode(true);
}

void EditTool::deactivate() {
    set_selection_mode(false);
    cursor_.reset(view());
}

// Tries the selected items first, with all their handles, so a resize corner can be grabbed even
// where another item lies over it. Unselected items can only be picked by their body, which means
// an item must be selected before it can be resized.
std::optional<EditTool::Pick> EditTool::pick_at(QPointF scene_pos) const {
    QGraphicsScene* canvas_scene = scene();
    if (!canvas_scene) {
        return std::nullopt;
    }
    for (QGraphicsItem* item : canvas_scene->selectedItems()) {
        if (!is_pickable(item)) {
            continue;
        }
        if (const FoundHandle handle = hit(item, scene_pos, true)) {
            return Pick{item, *handle};
        }
    }
    const QGraphicsView* canvas_view = view();
    if (!canvas_view) {
        return std::nullopt;
    }
    // Small markers first, so that a probe under a large text or highlight stays reachable; texts
    // last, because their rectangles cover much more than their letters.
    std::vector<QGraphicsItem*> leaders;
    std::vector<QGraphicsItem*> others;
    std::vector<QGraphicsItem*> texts;
    // Qt lists the items from topmost to bottommost, and that order is kept within each group, so
    // the topmost hit of the first matching group wins. The lookup uses whole view pixels, which
    // is why each candidate is tested again with the exact scene point.
    for (QGraphicsItem* item : canvas_view->items(canvas_view->mapFromScene(scene_pos))) {
        if (!is_pickable(item)) {
            continue;
        }
        if (dynamic_cast<AnnotationItem*>(item) || dynamic_cast<ZPSOItem*>(item)) {
            leaders.push_back(item);
        } else if (dynamic_cast<TextItem*>(item)) {
            texts.push_back(item);
        } else {
            others.push_back(item);
        }
    }
    for (const std::vector<QGraphicsItem*>* group : {&leaders, &others, &texts}) {
        for (QGraphicsItem* item : *group) {
            if (hit(item, scene_pos, false)) {
                return Pick{item, HandleType::BODY};
            }
        }
    }
    return std::nullopt;
}

void EditTool::on_press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF point = scene_pos(event);
    // A press always starts a new drag; one whose release was lost keeps its records as they are.
    clear_drag_state();
    if (const std::optional<Pick> pick = pick_at(point)) {
        begin_item_drag(*pick, event->modifiers(), point);
        event->accept();
        return;
    }
    // drag_start_ without item_being_edited_ stands for a rubber band drag. on_move and on_release
    // rely on this pair to forward their events to the view, and commit to issue no command.
    drag_start_ = point;
    last_known_point_ = point;
    if (InteractiveGraphicsView* canvas_view = canvas()) {
        canvas_view->default_press(event);
    }
}

// Settles the selection before take_snapshots, which reads it to decide which records to copy. An
// item that is already selected leaves the selection alone, so pressing one of several selected
// items drags them all.
void EditTool::begin_item_drag(const Pick& pick, Qt::KeyboardModifiers modifiers, QPointF point) {
    if (!pick.item->isSelected()) {
        // The comparison is exact: Shift alone extends the selection, whereas Ctrl+Shift clears it
        // like a plain press.
        if (modifiers != Qt::ShiftModifier) {
            scene()->clearSelection();
        }
        pick.item->setSelected(true);
    }
    drag_start_ = point;
    last_known_point_ = point;
    item_being_edited_ = pick.item;
    active_handle_ = pick.handle;
    take_snapshots();
    // Computed once, before the record changes, and kept in scene coordinates so that it stays put
    // while the item is resized under the pointer.
    if (is_resize_corner(pick.handle)) {
        anchor_point_ = corner_anchor(pick.item, pick.handle);
    }
}

void EditTool::take_snapshots() {
    QList<QGraphicsItem*> items = selection_roots(scene()->selectedItems());
    // A handle of a child inside a selected group edits that child: it needs its own before-image.
    if (item_being_edited_ && active_handle_ && *active_handle_ != HandleType::BODY &&
        !items.contains(item_being_edited_)) {
        items.append(item_being_edited_);
    }
    for (QGraphicsItem* item : items) {
        if (const RecordPtr record = record_of(item)) {
            // A deep copy is needed because the drag writes into the live record, and the copy
            // must keep the values from before the press.
            snapshots_.emplace_back(item, record->deep_copy());
        }
    }
}

// The pointer refers to an element of snapshots_, so it must not be used after that vector is
// changed or cleared. Null means the item was not copied at the press.
const RecordPtr* EditTool::snapshot_of(const QGraphicsItem* item) const {
    for (const auto& [snapshot_item, snapshot] : snapshots_) {
        if (snapshot_item == item) {
            return &snapshot;
        }
    }
    return nullptr;
}

// Gives the scene position of the corner opposite the grabbed one. Records with a size use a
// square centred on the item's origin in place of the bounding rectangle: with size 40, grabbing
// the top left corner anchors local point (20, 20). A handle that matches none of the three named
// corners is treated as the bottom right one.
std::optional<QPointF> EditTool::corner_anchor(QGraphicsItem* item, std::string_view handle) const {
    const RecordPtr record = record_of(item);
    if (!record) {
        return std::nullopt;
    }
    QRectF rect;
    if (const auto* logo = dynamic_cast<const LogoItem*>(item)) {
        rect = logo->picture_rect();
    } else if (record->has_field("size")) {
        const double size = record->real("size");
        rect = QRectF(-size / 2, -size / 2, size, size);
    } else {
        rect = item->boundingRect();
    }
    QPointF opposite;
    if (handle == HandleType::TOP_LEFT) {
        opposite = rect.bottomRight();
    } else if (handle == HandleType::TOP_RIGHT) {
        opposite = rect.bottomLeft();
    } else if (handle == HandleType::BOTTOM_LEFT) {
        opposite = rect.topRight();
    } else {
        opposite = rect.topLeft();
    }
    return item->mapToScene(opposite);
}

void EditTool::on_move(QMouseEvent* event) {
    const QPointF point = scene_pos(event);
    last_known_point_ = point;
    // With no gesture running, a move only updates the cursor, using the same pick_at as a press,
    // so the cursor announces what a press there would grab.
    if (!drag_start_) {
        const std::optional<Pick> pick = pick_at(point);
        cursor_.show(view(), cursor_for_handle(pick ? std::optional(pick->handle) : std::nullopt));
        if (InteractiveGraphicsView* canvas_view = canvas()) {
            canvas_view->default_move(event);
        }
        return;
    }
    if (!item_being_edited_) {
        if (InteractiveGraphicsView* canvas_view = canvas()) {
            canvas_view->default_move(event); // the rubber band follows
        }
        return;
    }
    // active_handle_ can be dereferenced here because begin_item_drag sets it together with
    // item_being_edited_.
    if (*active_handle_ == HandleType::BODY) {
        drag_body(point);
    } else {
        drag_handle(point);
    }
}

// Changes only the item being edited, even when several are selected. Resize corners need the
// anchor from the press; other handles are left to the record, if it supports them.
void EditTool::drag_handle(QPointF point) {
    const RecordPtr record = record_of(item_being_edited_);
    if (!record) {
        return;
    }
    const std::string_view handle = *active_handle_;
    if (is_resize_corner(handle)) {
        if (!anchor_point_) {
            return;
        }
        drag_corner(point);
    } else if (record->has_move_handle_to()) {
        // Taken from the snapshot, so each move of the drag is given the same centre, even after
        // the live position has changed.
        std::optional<QPointF> center;
        if (const RecordPtr* snapshot = snapshot_of(item_being_edited_);
            snapshot && (*snapshot)->has_field("position")) {
            center = (*snapshot)->point("position");
        }
        record->move_handle_to(handle, point, center);
        // The box sits at position and its line begins at start_pos, so moving the start handle
        // has to bring the box along.
        if (is_zpso_record(*record) && handle == HandleType::START) {
            record->set_point("position", record->point("start_pos"));
        }
    }
    refresh(item_being_edited_);
}

// Rebuilds the rectangle from the fixed anchor and the pointer on each move. With the anchor at
// local (20, 20) and the pointer at (-40, -10), it measures 60 by 30 around (-10, 5): the centre
// becomes the position, a size field gets the longer side, 60, and a width field gets 60.
void EditTool::drag_corner(QPointF point) {
    Record& record = *record_of(item_being_edited_);
    // In the item's own frame the rectangle is upright whatever the item's angle.
    const QRectF rect =
        QRectF(item_being_edited_->mapFromScene(*anchor_point_), item_being_edited_->mapFromScene(point))
            .normalized();
    if (record.has_field("position")) {
        record.set_point("position", item_being_edited_->mapToScene(rect.center()));
    }
    if (record.has_field("size")) {
        set_size_field(record, "size", whole_size(std::max(rect.width(), rect.height())));
    }
    if (record.has_field("width")) {
        set_size_field(record, "width", whole_size(rect.width()));
    }
}

void EditTool::drag_body(QPointF point) {
    // Measured from the press and added to the snapshot, never to the live record, so moves do not
    // pile up. After a press at x = 10 and moves to 15 and then 30, the item is shifted by 20, not
    // 25.
    const QPointF delta = point - *drag_start_;
    for (const auto& [item, snapshot] : snapshots_) {
        const RecordPtr record = record_of(item);
        if (!record) {
            continue;
        }
        // Tested before position, since a record may have all three fields. Its two line ends then
        // move together and position is set from start_pos.
        if (snapshot->has_field("start_pos") && snapshot->has_field("end_pos")) {
            record->set_point("start_pos", snapshot->point("start_pos") + delta);
            record->set_point("end_pos", snapshot->point("end_pos") + delta);
            if (record->has_field("position")) {
                record->set_point("position", record->point("start_pos"));
            }
        } else if (snapshot->has_field("position")) {
            record->set_point("position", snapshot->point("position") + delta);
        } else if (snapshot->has_field("points")) {
            QList<QPointF> points = snapshot->points("points");
            for (QPointF& p : points) {
                p += delta;
            }
            record->set_points("points", points);
        } else {
            continue; // groups follow on release, through the move command
        }
        refresh(item);
    }
}

void EditTool::on_release(QMouseEvent* event) {
    InteractiveGraphicsView* canvas_view = canvas();
    if (event->button() != Qt::LeftButton || !drag_start_) {
        if (canvas_view) {
            canvas_view->default_release(event);
        }
        return;
    }
    // The press was forwarded to the view, so the release must be too. A release that ends an item
    // drag is kept from the view, as its press was.
    if (!item_being_edited_ && canvas_view) {
        canvas_view->default_release(event); // ends the rubber band; its selection stays
    }
    commit(scene_pos(event));
}

void EditTool::on_double_click(QMouseEvent* event) {
    if (InteractiveGraphicsView* canvas_view = canvas()) {
        canvas_view->default_double_click(event);
    }
}

// Ends a running drag as if the button had been released at the last point seen. last_known_point_
// is also set by plain hovering, so it is drag_start_ that tells whether there is anything to
// commit.
void EditTool::finalize_drawing() {
    if (drag_start_ && last_known_point_) {
        commit(*last_known_point_);
    }
}

void EditTool::restore_snapshots() {
    // Written back into the very records rather than swapping copies in: the project's sequence and
    // a group's children keep holding the record the item shows.
    for (const auto& [item, snapshot] : snapshots_) {
        if (const RecordPtr record = record_of(item)) {
            assign_record_values(*record, *snapshot);
            refresh(item);
        }
    }
}

// Drops the gesture without issuing a command. The records must be restored first, because
// clear_drag_state empties the snapshots.
void EditTool::cancel_gesture() {
    if (!drag_start_) {
        return;
    }
    restore_snapshots();
    clear_drag_state();
}

// Turns the finished gesture into at most one command. The order matters: read the edited values,
// restore the records, clear the gesture, then execute, so that the command starts from the values
// before the drag. It needs a running gesture, as it dereferences drag_start_.
void EditTool::commit(QPointF final_point) {
    const QPointF delta = final_point - *drag_start_;
    // Items destroyed behind the tool's back are forgotten rather than read.
    const QList<QGraphicsItem*> present = scene() ? scene()->items() : QList<QGraphicsItem*>();
    // Only the pointer values are compared here. This has to precede record_of and
    // restore_snapshots, which would read the items themselves.
    std::erase_if(snapshots_, [&present](const auto& entry) { return !present.contains(entry.first); });
    QGraphicsItem* item = present.contains(item_being_edited_) ? item_being_edited_ : nullptr;
    const std::optional<std::string_view> handle = active_handle_;

    // A handle edit is read off the live record before the snapshots put it back.
    Json handle_changes;
    if (item && handle && *handle != HandleType::BODY) {
        const RecordPtr record = record_of(item);
        const RecordPtr* snapshot = snapshot_of(item);
        // handle_changes stays null when the record equals its snapshot, so pressing a handle and
        // letting go without changing anything issues no command.
        if (record && snapshot && !(*record == **snapshot)) {
            handle_changes = record->to_json();
        }
    }
    // Collected now because clear_drag_state empties snapshots_ before the move command is built.
    std::vector<QGraphicsItem*> moved;
    for (const auto& entry : snapshots_) {
        moved.push_back(entry.first);
    }
    restore_snapshots();
    // The gesture is over before its command runs: the history's settling must find nothing left to
    // cancel, and a command that throws must not leave the tool holding a gesture.
    clear_drag_state();

    AnnotatorContext* app_context = annotator_context(*this);
    // A rubber band drag ends here, having no item. The records are already restored, so leaving
    // at this point keeps no trace of the drag.
    if (!item || !handle || !app_context) {
        return;
    }
    if (*handle == HandleType::BODY) {
        // The Manhattan length adds both distances, so a shift of (3, -4) counts as 7. A shift at
        // or below the threshold is dropped, and the restored records put the items back where
        // they were.
        if (delta.manhattanLength() > MOVE_THRESHOLD && !moved.empty()) {
            execute_command(std::make_unique<MoveItemsCommand>(
                moved, delta.x(), delta.y(), std::make_shared<AnnotatorRecordCanvas>(*app_context)));
        }
        return; // a click on an item never moves it
    }
    if (!handle_changes.is_null()) {
        execute_command(std::make_unique<UpdatePropertiesCommand>(
            *app_context, std::vector<QGraphicsItem*>{item}, std::vector<Json>{std::move(handle_changes)}));
    }
}

// Forgets the gesture without touching any record: changes made during the drag stay unless
// restore_snapshots has run before. The items are only pointed to, so nothing is deleted.
void EditTool::clear_drag_state() {
    drag_start_.reset();
    snapshots_.clear();
    item_being_edited_ = nullptr;
    active_handle_.reset();
    anchor_point_.reset();
    last_known_point_.reset();
}

} // namespace relevio
