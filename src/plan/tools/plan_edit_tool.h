#pragma once

#include "core/base_tool.h"
#include "core/handle_type.h"
#include "core/tool_cursor.h"
#include "core/records/record.h"

#include <QPointF>
#include <Qt>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class QGraphicsItem;

namespace relevio {

class InteractiveGraphicsView;
class PlanDrawerTab;

// The plan's selection tool: click, Shift-click and rubber-band selection, dragging the selection
// (rooms included), and dragging the handles of a selected item: wall, stairs and dimension-line
// ends, wall and stairs widths, furniture corners, and the rotation of openings, furniture and
// texts. Records follow the pointer live; on release they are put back as they were at the press
// and one command (a move, or one update holding the changed fields) makes the change undoable.
class PlanEditTool : public BaseTool {
public:
    // A body drag no longer than this (Manhattan length) is a click: the items stay where they were.
    static constexpr double MOVE_THRESHOLD = 2.0;

    struct ItemState {
        RecordPtr snapshot;
        // The fixed corner of a resize, in the item's coordinates at the press.
        std::optional<QPointF> anchor_point;
    };
    struct Pick {
        QGraphicsItem* item = nullptr;
        std::string_view handle;
    };

    explicit PlanEditTool(PlanDrawerTab& tab);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_release(QMouseEvent* event) override;
    void cancel_gesture() override;

    // The item and handle a press at this scene point grabs: any handle of a selected item first, in
    // selection order; else the topmost item under the pointer hit on its body. Rooms are never
    // found here: the view's own handling selects them.
    std::optional<Pick> find_item_and_handle(QPointF scene_pos) const;
    void update_cursor(QPointF scene_pos);

    bool is_dragging() const { return drag_start_pos_.has_value(); }
    QGraphicsItem* item_being_edited() const { return item_being_edited_; }
    std::optional<std::string_view> active_handle() const { return active_handle_; }
    const std::vector<std::pair<QGraphicsItem*, ItemState>>& item_states() const { return item_states_; }
    Qt::CursorShape current_cursor() const { return cursor_.shape(); }

private:
    InteractiveGraphicsView* canvas() const;
    void select_picked(QGraphicsItem* item, Qt::KeyboardModifiers modifiers);
    void take_snapshots();
    ItemState* state_of(const QGraphicsItem* item);
    void drag_handle(QPointF point);
    void drag_corner(Record& record, const ItemState& state, QPointF point) const;
    void drag_width(Record& record, const Record& snapshot, QPointF point) const;
    void drag_body(QPointF point);
    void commit(QPointF release_point);
    // Items the scene no longer holds are forgotten, never read.
    void forget_removed_items();
    void restore_snapshots();
    void clear_drag_state();
    void release_toolkit_grab() const;

    PlanDrawerTab& tab_;
    std::optional<QPointF> drag_start_pos_;
    // Every selected item with a record at the press, in selection order.
    std::vector<std::pair<QGraphicsItem*, ItemState>> item_states_;
    QGraphicsItem* item_being_edited_ = nullptr;
    std::optional<std::string_view> active_handle_;
    ToolCursor cursor_;
};

} // namespace relevio
