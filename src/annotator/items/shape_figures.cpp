/*
 * Builds the outline of a symbol from its type name and a rectangle, as a painter path around the
 * origin. shape_rect() chooses the proportions, figure_path() draws within them, and the two
 * danger helpers place the parts of the exclamation mark. Apart from the ellipse and rectangle
 * cases, only the width and height of the rectangle are read, so it must be centred on the origin
 * for the figures to line up with it. The y axis points down, as usual in Qt.
 */
#include "annotator/items/shape_figures.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace relevio::shape_figures {

namespace {

// A divisor of the outer radius: a star 100 wide has radii 50 and 20.
constexpr double STAR_INNER_RATIO = 2.5;
// In radians, about 28.6 degrees, whereas polar() takes degrees.
constexpr double ARROW_BARB_ANGLE = 0.5;
constexpr double ARROW_BARB_RATIO = 0.2;
constexpr double ARROW_BARB_MAX = 12;

double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

// With y pointing down, angles grow clockwise on screen: polar(10, 90) is (0, 10), below the
// centre.
QPointF polar(double radius, double degrees) {
    return {radius * std::cos(radians(degrees)), radius * std::sin(radians(degrees))};
}

QPainterPath closed_polygon(const QPolygonF& corners) {
    QPainterPath path;
    path.addPolygon(corners);
    // addPolygon leaves the outline open; closing it gives the last corner a proper line join.
    path.closeSubpath();
    return path;
}

QPainterPath regular_polygon(double radius, int corners) {
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        // The first corner lies at the far right. A hexagon of radius 50 steps by 60 degrees and
        // reaches only about 43.3 above and below the centre.
        polygon << polar(radius, 360.0 / corners * i);
    }
    return closed_polygon(polygon);
}

void add_stroke(QPainterPath& path, QPointF from, QPointF to) {
    path.moveTo(from);
    path.lineTo(to);
}

QPainterPath triangle(double w) {
    // The height of an equilateral triangle of side w. For w = 100 it is about 86.6, so the apex
    // is at y = -43.3 and the base at 43.3: centred by height, not on the centroid.
    const double t = std::sqrt(3.0) / 2 * w;
    return closed_polygon(QPolygonF({{0, -t / 2}, {-w / 2, t / 2}, {w / 2, t / 2}}));
}

QPainterPath star(double w) {
    QPolygonF polygon;
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? w / 2 : (w / 2) / STAR_INNER_RATIO;
        // Steps of 36 degrees starting at -90 put the first outer point at the top; odd steps fall
        // on the inner radius.
        polygon << polar(radius, 180.0 / 5 * i - 90);
    }
    return closed_polygon(polygon);
}

QPainterPath arrow(double w) {
    QPainterPath path;
    const QPointF end(w / 2, 0);
    add_stroke(path, QPointF(-w / 2, 0), end);
    // Barbs grow with the arrow up to a limit: 8 for a width of 40, and 12 from a width of 60 on.
    // Both run back from the tip, one on each side of the shaft.
    const double barb = std::min(ARROW_BARB_RATIO * w, ARROW_BARB_MAX);
    add_stroke(path, end, end - QPointF(std::cos(ARROW_BARB_ANGLE), std::sin(ARROW_BARB_ANGLE)) * barb);
    add_stroke(path, end, end - QPointF(std::cos(-ARROW_BARB_ANGLE), std::sin(-ARROW_BARB_ANGLE)) * barb);
    return path;
}

QPainterPath drop(double w, double h) {
    QPainterPath path(QPointF(0, -h / 2));
    // The first control point is level with the start, which rounds the top, while the second
    // brings the curve in at a slant, which makes the bottom pointed. The curve stays inside its
    // control points: for w = 100 it reaches 37.5 from the axis. The second curve mirrors this
    // one.
    path.cubicTo(QPointF(w / 2, -h / 2), QPointF(w / 2, h / 4), QPointF(0, h / 2));
    path.cubicTo(QPointF(-w / 2, h / 4), QPointF(-w / 2, -h / 2), QPointF(0, -h / 2));
    path.closeSubpath();
    return path;
}

} // namespace

QRectF shape_rect(const QString& shape_type, double size) {
    if (shape_type == QStringLiteral("ellipse") || shape_type == QStringLiteral("rectangle")) {
        // Size 100 gives 100 by 60, starting at (-50, -30).
        return {-size / 2, -0.3 * size, size, 0.6 * size};
    }
    return {-size / 2, -size / 2, size, size};
}

bool is_open_figure(const QString& shape_type) {
    return shape_type == QStringLiteral("croix") || shape_type == QStringLiteral("chevron") ||
           shape_type == QStringLiteral("flèche") || shape_type == QStringLiteral("trait");
}

QPainterPath figure_path(const QString& type, const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    if (type == QStringLiteral("cercle") || type == QStringLiteral("ellipse")) {
        path.addEllipse(rect);
    } else if (type == QStringLiteral("carré") || type == QStringLiteral("rectangle")) {
        path.addRect(rect);
    } else if (type == QStringLiteral("triangle") || type == QStringLiteral("danger")) {
        path = triangle(w);
    } else if (type == QStringLiteral("losange")) {
        path = closed_polygon(QPolygonF({{0, -h / 2}, {w / 2, 0}, {0, h / 2}, {-w / 2, 0}}));
    } else if (type == QStringLiteral("hexagone")) {
        path = regular_polygon(w / 2, 6);
    } else if (type == QStringLiteral("octogone")) {
        path = regular_polygon(w / 2, 8);
    } else if (type == QStringLiteral("étoile")) {
        path = star(w);
    } else if (type == QStringLiteral("croix")) {
        add_stroke(path, QPointF(-w / 2, -h / 2), QPointF(w / 2, h / 2));
        add_stroke(path, QPointF(w / 2, -h / 2), QPointF(-w / 2, h / 2));
    } else if (type == QStringLiteral("chevron")) {
        path.moveTo(w / 2, -h / 2);
        path.lineTo(-w / 2, 0);
        path.lineTo(w / 2, h / 2);
    } else if (type == QStringLiteral("flèche")) {
        path = arrow(w);
    } else if (type == QStringLiteral("eclair")) {
        // Each corner has its opposite through the origin three places further on, so moving one
        // alone breaks the symmetry.
        path = closed_polygon(QPolygonF({{w / 4, -h / 2},
                                         {-w / 2, h / 10},
                                         {0, h / 10},
                                         {-w / 4, h / 2},
                                         {w / 2, -h / 10},
                                         {0, -h / 10}}));
    } else if (type == QStringLiteral("goutte")) {
        path = drop(w, h);
    } else if (type == QStringLiteral("ventilation")) {
        for (const double degrees : {0.0, 120.0, 240.0}) {
            // Each stroke is a separate two-point subpath that encloses no area, so a fill brush
            // adds nothing.
            add_stroke(path, QPointF(0, 0), polar(w / 2, degrees));
        }
    } else if (type == QStringLiteral("trait")) {
        add_stroke(path, QPointF(-w / 2, 0), QPointF(w / 2, 0));
    }
    return path;
}

QRectF danger_bar_rect(const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    // In a 100 by 100 rectangle the bar spans y = -10 to 25 and the dot starts at 30, leaving a
    // gap of 5.
    return {-0.05 * w, -0.1 * h, 0.1 * w, 0.35 * h};
}

QRectF danger_dot_rect(const QRectF& rect) {
    const double w = rect.width();
    const double h = rect.height();
    // Both sides come from the width, which keeps the dot round in any rectangle.
    return {-0.07 * w, 0.3 * h, 0.14 * w, 0.14 * w};
}

} // namespace relevio::shape_figures
