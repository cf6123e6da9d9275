#pragma once

#include <QPointF>
#include <Qt>
#include <optional>
#include <string_view>

namespace relevio {

// Identifiers of the handles that items report and edit tools act on. They are compared by
// value and never written to files.
struct HandleType {
    static constexpr std::string_view BODY = "body";
    static constexpr std::string_view START = "start_handle";
    static constexpr std::string_view END = "end_handle";
    static constexpr std::string_view P1 = "p1_handle";
    static constexpr std::string_view P2 = "p2_handle";
    static constexpr std::string_view WIDTH = "width_handle";
    static constexpr std::string_view ROTATION = "rotation_handle";
    static constexpr std::string_view TOP_LEFT = "top_left_handle";
    static constexpr std::string_view TOP_RIGHT = "top_right_handle";
    static constexpr std::string_view BOTTOM_LEFT = "bottom_left_handle";
    static constexpr std::string_view BOTTOM_RIGHT = "bottom_right_handle";
};

// A handle found under the cursor, or none. The views always refer to the constants above.
using FoundHandle = std::optional<std::string_view>;

// The angle a rotation handle dragged to `pos` gives an item turning about `center`: 0 with the
// handle straight above the centre, 90 to its right, 180 below, 270 to its left. The result lies
// in (-90, 270]; the cursor on the centre gives 90.
double rotation_angle_from_handle(QPointF pos, QPointF center);

// True for the four resize corners.
bool is_resize_corner(std::string_view handle);

// The cursor the edit tools show over a handle: the vertical resize arrow for the ends of a line
// and the width handles, the cross for rotation, the diagonal that runs through the grabbed
// corner, and the arrow over a body or nothing.
Qt::CursorShape cursor_for_handle(FoundHandle handle);

} // namespace relevio
