/*
 * Draws a measured segment with its length centred along it. Length, angle and pickable rectangle
 * are worked out from the record's two end points at each call, while the rectangle the scene sees
 * is the one the base class keeps until the next update().
 */
#include "plan/items/dimension_line_item.h"

#include "base/app_constants.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace relevio {

namespace {

QFont label_font() {
    return QFont(QStringLiteral("Arial"), DimensionLineItem::LABEL_POINT_SIZE);
}

} // namespace

DimensionLineItem::DimensionLineItem(RecordPtr record, QGraphicsItem* parent)
    : LineBasedItem(std::move(record), parent) {}

QRectF DimensionLineItem::compute_bounding_rect() const {
    // Either end point may be the left or upper one, so the rectangle is normalized before it
    // grows. From (100, 50) to (20, 50) it spans x -10 to 130 and y 20 to 80.
    return QRectF(p1(), p2())
        .normalized()
        .adjusted(-BOUNDS_MARGIN, -BOUNDS_MARGIN, BOUNDS_MARGIN, BOUNDS_MARGIN);
}

QPainterPath DimensionLineItem::shape() const {
    QPainterPath path;
    // The base class takes its rectangle from shape(). Here it is the reverse, so without the
    // override above the two would call each other endlessly.
    path.addRect(compute_bounding_rect());
    return path;
}

QString DimensionLineItem::label() const {
    const QPointF delta = p2() - p1();
    return format_two_decimals(std::hypot(delta.x(), delta.y()) / PIXELS_PER_METER) + QStringLiteral(" m");
}

double DimensionLineItem::label_angle() const {
    const QPointF delta = p2() - p1();
    return std::atan2(delta.y(), delta.x()) * 180.0 / M_PI;
}

void DimensionLineItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QColor color = plan_display_color(*this, QColor(model_->text("color_hex")));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color, 1));
    painter->drawLine(p1(), p2());
    const QPointF delta = p2() - p1();
    // A line of zero length has no direction to set text along and gets no label.
    if (std::hypot(delta.x(), delta.y()) > 0.0) {
        const QFont font = label_font();
        const QFontMetricsF metrics(font);
        const QString text = label();
        painter->setFont(font);
        painter->translate((p1() + p2()) / 2);
        painter->rotate(label_angle());
        painter->drawText(QPointF(-metrics.horizontalAdvance(text) / 2, -metrics.height()), text);
    }
    // Undoes the label's shift and turn, since the end point handles are placed in item
    // coordinates.
    painter->restore();
    if (isSelected()) {
        _draw_endpoint_handles(painter);
    }
}

} // namespace relevio
