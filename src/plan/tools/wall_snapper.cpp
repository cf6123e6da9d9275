/*
 * Decides where a wall point lands for a given pointer position. The caller gathers the wall end
 * points and passes them to snap(), which tries its rules in turn and returns at the first that
 * applies, with the data for drawing its guides. Nearness is measured in view pixels, while the
 * points returned are in scene coordinates.
 */
#include "plan/tools/wall_snapper.h"

#include "plan/items/wall_item.h"

#include <QGraphicsScene>
#include <QtMath>
#include <cmath>

namespace relevio::wall_snapping {

double round_half_even(double value) {
    return std::nearbyint(value); // the default rounding mode is to nearest, ties to even
}

// With a grid of 20, x = 10 goes to 0 and x = 30 goes to 40. The size is a divisor, so it must not
// be zero.
QPointF snap_to_grid(QPointF point, double grid_size) {
    return {round_half_even(point.x() / grid_size) * grid_size,
            round_half_even(point.y() / grid_size) * grid_size};
}

std::vector<QPointF> collect_wall_endpoints(const QGraphicsScene& scene) {
    std::vector<QPointF> endpoints;
    for (QGraphicsItem* item : scene.items()) {
        if (const auto* wall = dynamic_cast<const WallItem*>(item)) {
            endpoints.push_back(wall->p1());
            endpoints.push_back(wall->p2());
        }
    }
    return endpoints;
}

Result snap(QPointF scene_pos, QPointF start_pos, const std::vector<QPointF>& endpoints,
            const QTransform& scene_to_view, double grid_size) {
    Result result;
    const QPointF pointer = scene_to_view.map(scene_pos);

    // The first end point in range wins, not the nearest, so list order matters. The distance is
    // the sum of both offsets: 6 and 3 pixels snap, 6 and 5 do not.
    for (const QPointF& end : endpoints) {
        const QPointF delta = scene_to_view.map(end) - pointer;
        if (std::abs(delta.x()) + std::abs(delta.y()) < SNAP_DISTANCE_PIXELS) {
            result.point = end;
            result.rule = Rule::EndPoint;
            result.indicator = end;
            return result;
        }
    }

    QPointF aligned = scene_pos;
    // Each axis is tested alone, so x and y may come from different walls. When several ends match
    // on one axis, the last in the list decides.
    for (const QPointF& end : endpoints) {
        const QPointF delta = scene_to_view.map(end) - pointer;
        if (std::abs(delta.x()) < SNAP_DISTANCE_PIXELS) {
            aligned.setX(end.x());
            result.vertical_guide_x = end.x();
        }
        if (std::abs(delta.y()) < SNAP_DISTANCE_PIXELS) {
            aligned.setY(end.y());
            result.horizontal_guide_y = end.y();
        }
    }
    if (result.vertical_guide_x || result.horizontal_guide_y) {
        result.point = aligned;
        result.rule = Rule::Alignment;
        return result;
    }

    const QPointF d = scene_pos - start_pos;
    const double length = std::hypot(d.x(), d.y());
    // A segment no longer than one grid step skips the angle rule and goes to the grid.
    if (length > grid_size) {
        const double angle = qRadiansToDegrees(std::atan2(d.y(), d.x()));
        // An angle of 50 degrees is 5 from 45 and snaps; 33 is 12 away and does not. The length is
        // kept, only the direction changes.
        const double nearest = std::round(angle / 45.0) * 45.0;
        if (std::abs(angle - nearest) < ANGLE_SNAP_DEGREES) {
            const double radians = qDegreesToRadians(nearest);
            result.point = start_pos + QPointF(length * std::cos(radians), length * std::sin(radians));
            result.rule = Rule::Angle;
            return result;
        }
    }

    result.point = snap_to_grid(scene_pos, grid_size);
    result.rule = Rule::Grid;
    return result;
}

} // namespace relevio::wall_snapping
