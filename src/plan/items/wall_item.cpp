/*
 * Draws a wall as a straight band with a disc at each end, all derived from p1, p2 and the
 * record's thickness. The same band polygon serves the bounds, the hit shape and the painting, so
 * a change to it moves all three together.
 */
#include "plan/items/wall_item.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace relevio {

WallItem::WallItem(RecordPtr record, QGraphicsItem* parent) : LineBasedItem(std::move(record), parent) {}

QPolygonF WallItem::_get_polygon() const {
    const QPointF start = p1();
    const QPointF end = p2();
    const QPointF delta = end - start;
    const double length = std::hypot(delta.x(), delta.y());
    // Guards the division below: so short a wall has no usable direction, and callers test for the
    // empty polygon.
    if (length < 0.001) {
        return {};
    }
    // From (0, 0) to (100, 0) with a thickness of 20, the offset is (0, -10) and the band covers y
    // from -10 to 10.
    const QPointF offset = QPointF(delta.y(), -delta.x()) / length * (model_->real("thickness") / 2);
    return QPolygonF({start + offset, end + offset, end - offset, start - offset});
}

QRectF WallItem::compute_bounding_rect() const {
    const QPolygonF polygon = _get_polygon();
    if (polygon.isEmpty()) {
        return {};
    }
    // The round ends of a wall thicker than twice the margin reach beyond it; the toolkit would
    // leave traces of them behind when the wall moves.
    const qreal margin = std::max(BOUNDS_MARGIN, model_->real("thickness") / 2 + 1);
    // A thickness of 30 gives a margin of 16, enough for end discs of radius 15; a thickness of 10
    // keeps BOUNDS_MARGIN.
    return polygon.boundingRect().adjusted(-margin, -margin, margin, margin);
}

// The straight band without its round ends; a wall too short for a band yields an empty path.
QPainterPath WallItem::shape() const {
    QPainterPath path;
    const QPolygonF polygon = _get_polygon();
    if (!polygon.isEmpty()) {
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    return path;
}

FoundHandle WallItem::get_handle_at(QPointF scene_pos) const {
    return resolve_width_handle(scene_pos, LineBasedItem::get_handle_at(scene_pos));
}

void WallItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // Without an outline, band and discs merge into one silhouette of exactly the record's
    // thickness.
    painter->setPen(Qt::NoPen);
    painter->setBrush(plan_display_color(*this, QColor(model_->text("color_hex"))));
    const QPolygonF polygon = _get_polygon();
    if (!polygon.isEmpty()) {
        painter->drawPolygon(polygon);
    }
    const double radius = model_->real("thickness") / 2;
    painter->drawEllipse(p1(), radius, radius);
    painter->drawEllipse(p2(), radius, radius);
    painter->restore();
    if (isSelected()) {
        _draw_endpoint_handles(painter);
        draw_width_handles(painter);
    }
}

} // namespace relevio
