#pragma once

#include <QPointF>
#include <QTransform>
#include <optional>
#include <vector>

class QGraphicsScene;

namespace relevio {

// The wall tool's snapping, apart from any view so that it can be tested and measured alone. The
// rules apply in order and the first that applies decides: end point, alignment, 45-degree angle,
// grid.
namespace wall_snapping {

inline constexpr double SNAP_DISTANCE_PIXELS = 10;
inline constexpr double ANGLE_SNAP_DEGREES = 10;

enum class Rule { EndPoint, Alignment, Angle, Grid };

struct Result {
    QPointF point;
    Rule rule = Rule::Grid;
    // Where the magenta circle goes (end-point snap).
    std::optional<QPointF> indicator;
    // The x of the vertical guide, the y of the horizontal guide (alignment snap).
    std::optional<double> vertical_guide_x;
    std::optional<double> horizontal_guide_y;
};

// Rounds to the nearest integer, an exact half going to the even one (0.5 gives 0, 1.5 gives 2).
double round_half_even(double value);
// Each coordinate to the nearest multiple of `grid_size`, halves to even.
QPointF snap_to_grid(QPointF point, double grid_size);

// The end points of every wall of the scene, p1 then p2, walls in the scene's default order
// (topmost first).
std::vector<QPointF> collect_wall_endpoints(const QGraphicsScene& scene);

// `scene_to_view` maps scene points to view pixels: the snapping distances are on screen.
Result snap(QPointF scene_pos, QPointF start_pos, const std::vector<QPointF>& endpoints,
            const QTransform& scene_to_view, double grid_size);

} // namespace wall_snapping

} // namespace relevio
