#pragma once

#include <Qt>

class QGraphicsView;

namespace relevio {

// The cursor a tool shows over its view as the pointer crosses handles. The view is told only
// when the shape changes: hovering sends a stream of moves, and each setCursor is a window-system
// round trip.
class ToolCursor {
public:
    Qt::CursorShape shape() const { return shape_; }
    void show(QGraphicsView* view, Qt::CursorShape shape);
    // Back to the arrow, whatever the tool last showed.
    void reset(QGraphicsView* view);

private:
    Qt::CursorShape shape_ = Qt::ArrowCursor;
};

} // namespace relevio
