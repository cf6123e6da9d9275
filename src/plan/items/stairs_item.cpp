/*
 * Computes and draws a flight of stairs from the end points and width of its record. The outline,
 * treads and arrow are derived anew at each call from p1, p2 and the width, so no cached geometry
 * can go stale. Each function that divides by the flight's length first handles a length of zero,
 * which gives empty geometry and paints nothing.
 */
#include "plan/items/stairs_item.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace relevio {

StairsItem::StairsItem(RecordPtr record, QGraphicsItem* parent) : LineBasedItem(std::move(record), parent) {}

double StairsItem::length() const {
    const QPointF delta = p2() - p1();
    return std::hypot(delta.x(), delta.y());
}

// For a flight from (0, 0) to (100, 0) with a width of 40, the unit vector is (1, 0) and the
// offset (0, 20): the long sides run at y = 20 and y = -20. Without length there is no direction,
// hence the null offset.
QPointF StairsItem::half_width_offset() const {
    const double flight = length();
    if (flight == 0.0) {
        return {};
    }
    const QPointF unit = (p2() - p1()) / flight;
    return QPointF(-unit.y(), unit.x()) * (model_->real("width") / 2);
}

QRectF StairsItem::compute_bounding_rect() const {
    // The whole width, not half of it, plus 10: a width of 40 gives 50 on every side, which covers
    // the band at any angle. The rectangle is normalized first because p2 may lie left of or above
    // p1.
    const double margin = model_->real("width") + 10;
    return QRectF(p1(), p2()).normalized().adjusted(-margin, -margin, margin, margin);
}

QPainterPath StairsItem::shape() const {
    QPainterPath path;
    const QPointF delta = p2() - p1();
    const double flight = length();
    if (flight == 0.0) {
        return path;
    }
    // The opposite sign of half_width_offset() changes the order of the corners, not the band they
    // enclose.
    const QPointF offset = QPointF(delta.y(), -delta.x()) / flight * (model_->real("width") / 2);
    path.addPolygon(QPolygonF({p1() + offset, p2() + offset, p2() - offset, p1() - offset}));
    path.closeSubpath();
    return path;
}

FoundHandle StairsItem::get_handle_at(QPointF scene_pos) const {
    return resolve_width_handle(scene_pos, LineBasedItem::get_handle_at(scene_pos));
}

int StairsItem::step_count() const {
    // A length of 95 gives 4 steps, so the 3 treads stand 23.75 apart. The steps share the whole
    // length, which leaves no shorter one at the top.
    return int(length() / STEP_DEPTH);
}

QList<QLineF> StairsItem::treads() const {
    QList<QLineF> lines;
    const int steps = step_count();
    const QPointF delta = p2() - p1();
    const QPointF offset = half_width_offset();
    // Both ends are left out because paint() draws them as part of the outline. Under 40 units
    // there is at most one step and no tread, and with zero steps the division below is not
    // reached.
    for (int i = 1; i < steps; ++i) {
        const QPointF at = p1() + delta * (double(i) / steps);
        lines.append(QLineF(at + offset, at - offset));
    }
    return lines;
}

QLineF StairsItem::arrow_shaft() const {
    const double flight = length();
    if (flight == 0.0) {
        return {};
    }
    const QPointF unit = (p2() - p1()) / flight;
    // Half the flight up to the cap: a flight of 60 gets an arrow of 30, a flight of 100 gets 40
    // instead of 50.
    const double arrow = std::min(flight / 2, MAX_ARROW_LENGTH);
    const QPointF middle = (p1() + p2()) / 2;
    return {middle - unit * (arrow / 2), middle + unit * (arrow / 2)};
}

QPolygonF StairsItem::arrow_head() const {
    const double flight = length();
    if (flight == 0.0) {
        return {};
    }
    const QPointF unit = (p2() - p1()) / flight;
    const QPointF normal(-unit.y(), unit.x());
    // Starting from the shaft's end keeps head and shaft together. From (0, 0) to (100, 0) the
    // shaft runs from x = 30 to x = 70, with the tip at (70, 0) and the base corners at (62, 4)
    // and (62, -4).
    const QPointF tip = arrow_shaft().p2();
    const QPointF base = tip - unit * ARROW_HEAD_LENGTH;
    return QPolygonF({tip, base + normal * ARROW_HEAD_HALF_WIDTH, base - normal * ARROW_HEAD_HALF_WIDTH});
}

void StairsItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (length() == 0.0) {
        return;
    }
    const QColor color = plan_display_color(*this, QColor(model_->text("color_hex")));
    const QPointF offset = half_width_offset();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(color, 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(p1() + offset, p2() + offset);
    painter->drawLine(p1() - offset, p2() - offset);
    painter->drawLine(p1() + offset, p1() - offset);
    painter->drawLine(p2() + offset, p2() - offset);
    for (const QLineF& tread : treads()) {
        painter->drawLine(tread);
    }
    painter->setPen(QPen(color, 1));
    painter->drawLine(arrow_shaft());
    painter->setBrush(color);
    painter->drawPolygon(arrow_head());
    painter->restore();
    if (isSelected()) {
        _draw_endpoint_handles(painter);
        draw_width_handles(painter);
    }
}

} // namespace relevio
