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

// The annotator's selection tool: click, Shift-click and rubber-band selection, dragging the
// selection, and dragging an item's handles (leader-line ends, rotation, resize corners). Records
// follow the mouse live; at the end of the gesture they are put back as they were at the press and
// one command applies the whole change, so each gesture is one undo step.
class EditTool : public BaseTool {
public:
    // A drag shorter than this (Manhattan length) is a click and moves nothing.
    static constexpr double MOVE_THRESHOLD = 2.0;

    struct Pick {
        QGraphicsItem* item = nullptr;
        std::string_view handle;
    };

    explicit EditTool(ToolOwner* owner, std::optional<ToolServices> services = std::nullopt);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_release(QMouseEvent* event) override;
    void on_double_click(QMouseEvent* event) override;
    void finalize_drawing() override;
    void cancel_gesture() override;

    // The item and handle a press at this scene point would grab: a selected item on any of its
    // handles first, then unselected probes and ZPSO boxes, other items, and texts last, on their body.
    std::optional<Pick> pick_at(QPointF scene_pos) const;

    bool is_dragging() const { return drag_start_.has_value(); }
    QGraphicsItem* item_being_edited() const { return item_being_edited_; }
    std::optional<std::string_view> active_handle() const { return active_handle_; }
    std::optional<QPointF> anchor_point() const { return anchor_point_; }
    Qt::CursorShape current_cursor() const { return cursor_.shape(); }

private:
    InteractiveGraphicsView* canvas() const;
    void begin_item_drag(const Pick& pick, Qt::KeyboardModifiers modifiers, QPointF point);
    void take_snapshots();
    std::optional<QPointF> corner_anchor(QGraphicsItem* item, std::string_view handle) const;
    void drag_handle(QPointF point);
    void drag_corner(QPointF point);
    void drag_body(QPointF point);
    void commit(QPointF final_point);
    void restore_snapshots();
    void clear_drag_state();
    const RecordPtr* snapshot_of(const QGraphicsItem* item) const;

    std::optional<QPointF> drag_start_;
    // The records of the items selected at the press, as they were then, in selection order.
    std::vector<std::pair<QGraphicsItem*, RecordPtr>> snapshots_;
    QGraphicsItem* item_being_edited_ = nullptr;
    std::optional<std::string_view> active_handle_;
    std::optional<QPointF> anchor_point_;
    std::optional<QPointF> last_known_point_;
    ToolCursor cursor_;
};

} // namespace relevio
