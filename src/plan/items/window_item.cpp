/*
 * Draws a window around its own origin, with the opening's width along x and the wall's thickness
 * along y. Painting goes from back to front: the mask that hides the wall, then the frame, then
 * the middle line. The mask is larger than the clickable shape, so painted_extent() has to cover
 * the same rectangle that paint() fills.
 */
#include "plan/items/window_item.h"

#include <QPainter>

namespace relevio {

WindowItem::WindowItem(RecordPtr record, QGraphicsItem* parent) : BaseOpeningItem(std::move(record), parent) {
    // Called at this level because virtual calls made in a base constructor would not reach this
    // class's overrides.
    update();
}

QPainterPath WindowItem::_build_shape() const {
    const double width = opening_width();
    const double thickness = opening_thickness();
    QPainterPath path;
    path.addRect(QRectF(-width / 2, -thickness / 2, width, thickness));
    return path;
}

QRectF WindowItem::painted_extent() const {
    const double width = opening_width();
    const double thickness = opening_thickness();
    // With width 80 and thickness 10 the mask is (-40, -11, 80, 22), while the shape is 80 by 10.
    return BaseOpeningItem::painted_extent().united(
        QRectF(-width / 2, -thickness - 1, width, 2 * thickness + 2));
}

void WindowItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const double width = opening_width();
    const double thickness = opening_thickness();
    const QBrush masking = plan_masking_brush(*this);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(masking);
    painter->drawRect(QRectF(-width / 2, -thickness - 1, width, 2 * thickness + 2));
    painter->setPen(QPen(opening_color(), 3));
    painter->drawRect(QRectF(-width / 2, -thickness / 2, width, thickness));
    painter->setPen(QPen(opening_color(), 1));
    painter->drawLine(QPointF(0, -thickness / 2), QPointF(0, thickness / 2));
    painter->restore();
    draw_selection_if_needed(painter);
}

} // namespace relevio
