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

} // namespace relevio
