#include "core/handle_type.h"

#include <cmath>
#include <numbers>

namespace relevio {

double rotation_angle_from_handle(QPointF pos, QPointF center) {
    // Adding +0.0 turns a negative zero into a positive one: atan2(-0.0, -x) is -180, which
    // would give -90 for a cursor exactly left of the centre where 270 is wanted.
    const double dx = (pos.x() - center.x()) + 0.0;
    const double dy = (pos.y() - center.y()) + 0.0;
    return std::atan2(dy, dx) * 180.0 / std::numbers::pi + 90.0;
}

bool is_resize_corner(std::string_view handle) {
    return handle == HandleType::TOP_LEFT || handle == HandleType::TOP_RIGHT ||
           handle == HandleType::BOTTOM_LEFT || handle == HandleType::BOTTOM_RIGHT;
}

Qt::CursorShape cursor_for_handle(FoundHandle handle) {
    if (!handle) {
        return Qt::ArrowCursor;
    }
    if (*handle == HandleType::START || *handle == HandleType::END || *handle == HandleType::P1 ||
        *handle == HandleType::P2 || *handle == HandleType::WIDTH) {
        return Qt::SizeVerCursor;
    }
    if (*handle == HandleType::ROTATION) {
        return Qt::CrossCursor;
    }
    if (*handle == HandleType::TOP_LEFT || *handle == HandleType::BOTTOM_RIGHT) {
        return Qt::SizeFDiagCursor;
    }
    if (*handle == HandleType::TOP_RIGHT || *handle == HandleType::BOTTOM_LEFT) {
        return Qt::SizeBDiagCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace relevio
