/*
 * Builds a door's outline and paints it in one of three styles, reading sizes, sides and colour
 * from the record each time. The outline made by the _shape methods is cached by the base class
 * for picking and bounds, while the _draw methods run at each paint. The two must agree on their
 * rectangles, and a changed record needs update() before its outline follows.
 */
#include "plan/items/door_item.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <cmath>

namespace relevio {

namespace {

QPainterPath rect_path(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

} // namespace

DoorItem::DoorItem(RecordPtr record, QGraphicsItem* parent) : BaseOpeningItem(std::move(record), parent) {
    // Called here because _build_shape() is pure virtual in the base class and can only be reached
    // once the base is constructed.
    update();
}

QString DoorItem::door_style() const {
    const QString style = model_->text("door_style");
    if (style == QLatin1String("pocket") || style == QLatin1String("garage")) {
        return style;
    }
    return QStringLiteral("classic");
}

QLineF DoorItem::classic_leaf() const {
    const double width = opening_width();
    const double hinge_side = double(model_->integer("hinge_side"));
    const double swing_side = double(model_->integer("swing_side"));
    const QPointF hinge(width / 2 * hinge_side, 0);
    const double quarter_turn_half = std::atan(1.0); // 45 degrees
    // With width 100 and both sides 1, the hinge is at (50, 0) and the free end at about (-20.7,
    // -70.7). A hinge_side of -1 mirrors x, a swing_side of -1 mirrors y.
    const QPointF free_end(hinge.x() - width * std::cos(quarter_turn_half) * hinge_side,
                           -width * std::sin(quarter_turn_half) * swing_side);
    return {hinge, free_end};
}

QPainterPath DoorItem::_build_shape() const {
    const QString style = door_style();
    if (style == QLatin1String("pocket")) {
        return _shape_pocket();
    }
    if (style == QLatin1String("garage")) {
        return _shape_garage();
    }
    return _shape_classic();
}

QRectF DoorItem::painted_extent() const {
    const QRectF outline = BaseOpeningItem::painted_extent();
    // Only the pocket style erases wall well beyond its outline. With width 80 and thickness 10
    // the outline spans x from -80 to 40, but the erased area runs from -80 to 80 and y from -11
    // to 11. This rectangle must match the first one in _draw_pocket(), or part of the painting
    // falls outside the bounds.
    if (door_style() != QLatin1String("pocket")) {
        return outline;
    }
    const double width = opening_width();
    const double thickness = opening_thickness();
    return outline.united(QRectF(-width, -thickness - 1, 2 * width, 2 * thickness + 2));
}

void DoorItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const CommonElements common = _get_common_elements();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QString style = door_style();
    if (style == QLatin1String("pocket")) {
        _draw_pocket(painter, common);
    } else if (style == QLatin1String("garage")) {
        _draw_garage(painter, common);
    } else {
        _draw_classic(painter, common);
    }
    painter->restore();
    draw_selection_if_needed(painter);
}

DoorItem::CommonElements DoorItem::_get_common_elements() const {
    // Made anew for each paint, so a changed colour shows without rebuilding the outline.
    return {QPen(opening_color(), 2), plan_masking_brush(*this)};
}

// Erases no wall, so the common elements go unused; the leaf and the line across the opening have
// pens of their own.
void DoorItem::_draw_classic(QPainter* painter, const CommonElements&) const {
    const double half = opening_width() / 2;
    painter->setBrush(Qt::NoBrush);
    QPen leaf_pen(opening_color(), 3);
    leaf_pen.setCapStyle(Qt::RoundCap);
    painter->setPen(leaf_pen);
    painter->drawLine(classic_leaf());
    painter->setPen(QPen(opening_color(), 1, Qt::SolidLine));
    painter->drawLine(QPointF(-half, 0), QPointF(half, 0));
}

QPainterPath DoorItem::_shape_classic() const {
    const double width = opening_width();
    QPainterPath leaf;
    const QLineF line = classic_leaf();
    leaf.moveTo(line.p1());
    leaf.lineTo(line.p2());
    QPainterPathStroker stroker;
    // A bare line has no area to click in. The stroke makes the leaf pickable 4 units to either
    // side, and the rectangle below does the same for the opening, 8 units to either side of the
    // wall axis.
    stroker.setWidth(LEAF_PICK_WIDTH);
    QPainterPath shape = rect_path(QRectF(-width / 2, -CLASSIC_PICK_DEPTH / 2, width, CLASSIC_PICK_DEPTH));
    return shape.united(stroker.createStroke(leaf));
}

void DoorItem::_draw_pocket(QPainter* painter, const CommonElements& common) const {
    const double width = opening_width();
    const double thickness = opening_thickness();
    painter->setPen(Qt::NoPen);
    painter->setBrush(common.masking_brush);
    // The order matters, as each step paints over the last: wall erased, leaf drawn, opening
    // cleared. With width 80 the leaf covers x from -80 to 0 and the opening -40 to 40, so the
    // leaf shows in full only from -80 to -40. Between -40 and 0 just a strip of a quarter of the
    // thickness remains at each edge.
    painter->drawRect(QRectF(-width, -thickness - 1, 2 * width, 2 * thickness + 2));
    painter->setPen(common.outline_pen);
    painter->setBrush(opening_color().lighter(120));
    painter->drawRect(QRectF(-width, -0.75 * thickness, width, 1.5 * thickness));
    painter->setBrush(common.masking_brush);
    painter->drawRect(QRectF(-width / 2, -thickness / 2, width, thickness));
}

void DoorItem::_draw_garage(QPainter* painter, const CommonElements& common) const {
    const double width = opening_width();
    const double thickness = opening_thickness();
    painter->setPen(Qt::NoPen);
    painter->setBrush(common.masking_brush);
    // Reaches one unit past the thickness on both sides, so that the wall's edge lines are covered
    // too.
    painter->drawRect(QRectF(-width / 2, -thickness / 2 - 1, width, thickness + 2));
    painter->setPen(common.outline_pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(-width / 2, -thickness / 2, width, thickness));
    // Dividers at the quarter points make four equal sections: x = -50, 0 and 50 for a width of
    // 200.
    for (const double x : {-width / 4, 0.0, width / 4}) {
        painter->drawLine(QPointF(x, -thickness / 2), QPointF(x, thickness / 2));
    }
    QPen dotted = common.outline_pen;
    dotted.setStyle(Qt::DotLine);
    painter->setPen(dotted);
    painter->drawLine(QPointF(-width / 2, 0), QPointF(-width / 2, -width / 3));
    painter->drawLine(QPointF(width / 2, 0), QPointF(width / 2, -width / 3));
}

QPainterPath DoorItem::_shape_pocket() const {
    const double width = opening_width();
    const double thickness = opening_thickness();
    // The leaf and opening rectangles of _draw_pocket(), without the erased wall: what is only
    // masked cannot be picked.
    return rect_path(QRectF(-width, -0.75 * thickness, width, 1.5 * thickness))
        .united(rect_path(QRectF(-width / 2, -thickness / 2, width, thickness)));
}

QPainterPath DoorItem::_shape_garage() const {
    const double width = opening_width();
    const double thickness = opening_thickness();
    return rect_path(QRectF(-width / 2, -thickness / 2, width, thickness));
}

Json door_mirror_properties(const Record& door, DoorMirror mirror) {
    const char* field = mirror == DoorMirror::Horizontal ? "hinge_side" : "swing_side";
    // Negating swaps 1 and -1, so the same mirror applied twice gives the first value back. The
    // door itself is left unchanged.
    return Json{{field, -door.integer(field)}};
}

// Changes only the record; an item showing it needs update() to rebuild its outline. Of the three
// styles only the classic one reads these fields, so the others look the same afterwards.
void mirror_door(Record& door, DoorMirror mirror) {
    const char* field = mirror == DoorMirror::Horizontal ? "hinge_side" : "swing_side";
    door.set_integer(field, -door.integer(field));
}

} // namespace relevio
