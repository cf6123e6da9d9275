/*
 * Remembers the last shape shown, so that show can skip repeats, while reset sets the arrow on the
 * view unconditionally.
 */
#include "core/tool_cursor.h"

#include <QGraphicsView>

namespace relevio {

void ToolCursor::show(QGraphicsView* view, Qt::CursorShape shape) {
    if (shape == shape_) {
        return;
    }
    shape_ = shape;
    if (view) {
        view->viewport()->setCursor(shape);
    }
}

void ToolCursor::reset(QGraphicsView* view) {
    shape_ = Qt::ArrowCursor;
    if (view) {
        view->viewport()->setCursor(Qt::ArrowCursor);
    }
}

} // namespace relevio
