/*
 * Draws a fitting as outlines whose parts are computed from the record's width and height around
 * the local origin. update() carries the record's position and angle over to the item, and paint()
 * picks the drawing by symbol. Picking uses the whole box, whichever symbol is drawn. After a
 * change to the record, update() has to run for the position, the angle and the rectangle known to
 * the scene to follow.
 */
#include "plan/items/furniture_item.h"

#include <QPainter>

namespace relevio {

FurnitureItem::FurnitureItem(RecordPtr record, QGraphicsItem* parent)
    : BasePlanItem(std::move(record), parent) {
    update();
}

QRectF FurnitureItem::box() const {
    const double width = model_->real("width");
    const double height = model_->real("height");
    return {-width / 2, -height / 2, width, height};
}

QRectF FurnitureItem::wc_tank() const {
    const double width = model_->real("width");
    const double height = model_->real("height");
    // Tank and bowl share the height 30 to 70 and meet without a gap. In a 40 by 60 box the tank
    // covers y -30 to -12 and the bowl y -12 to 30.
    return {-0.45 * width, -height / 2, 0.9 * width, 0.3 * height};
}

QRectF FurnitureItem::wc_bowl() const {
    const double width = model_->real("width");
    const double height = model_->real("height");
    return {-0.4 * width, -height / 2 + 0.3 * height, 0.8 * width, 0.7 * height};
}

QRectF FurnitureItem::sink_basin() const {
    const double width = model_->real("width");
    const double height = model_->real("height");
    return {-0.3 * width, -0.3 * height, 0.6 * width, 0.6 * height};
}

QRectF FurnitureItem::bathtub_inner() const {
    // The rim has the same thickness at any size: a 170 by 70 box leaves 160 by 60 inside.
    return box().adjusted(BATHTUB_INSET, BATHTUB_INSET, -BATHTUB_INSET, -BATHTUB_INSET);
}

QRectF FurnitureItem::compute_bounding_rect() const {
    // The larger margin lies on the local top side, where the rotation handle stands, and turns
    // with the item. An 80 by 60 box gives x -45 to 45 and y -65 to 35.
    return shape().boundingRect().adjusted(-SIDE_MARGIN, -TOP_MARGIN, SIDE_MARGIN, SIDE_MARGIN);
}

QPainterPath FurnitureItem::shape() const {
    QPainterPath path;
    path.addRect(box());
    return path;
}

void FurnitureItem::update() {
    // Must come before the position and angle change, so that the scene drops the item from where
    // it was filed.
    announce_geometry_change();
    // The box is centred on the origin, so the item turns about the record's (x, y) and a new size
    // leaves that point in place.
    setTransformOriginPoint(box().center());
    setPos(model_->real("x"), model_->real("y"));
    setRotation(model_->real("angle"));
    // The qualified call asks for a repaint; a plain update() would call this method again.
    QGraphicsItem::update();
}

void FurnitureItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(plan_display_color(*this, QColor(model_->text("color_hex"))), 2));
    painter->setBrush(Qt::NoBrush);
    const QString symbol = model_->text("symbol_type");
    if (symbol == QLatin1String("wc")) {
        _draw_wc(painter);
    } else if (symbol == QLatin1String("sink")) {
        _draw_sink(painter);
    } else if (symbol == QLatin1String("bathtub")) {
        _draw_bathtub(painter);
    } else if (symbol == QLatin1String("shower")) {
        _draw_shower(painter);
    } else if (symbol == QLatin1String("kitchen_sink")) {
        _draw_kitchen_sink(painter);
    } else {
        _draw_default(painter);
    }
    // The handles are drawn with the painter as it was received, not with the symbol's pen and
    // brush.
    painter->restore();
    if (isSelected()) {
        _draw_selection_handles(painter);
    }
}

void FurnitureItem::_draw_default(QPainter* painter) const {
    painter->drawRect(box());
}

void FurnitureItem::_draw_wc(QPainter* painter) const {
    painter->drawRect(wc_tank());
    painter->drawEllipse(wc_bowl());
}

void FurnitureItem::_draw_sink(QPainter* painter) const {
    painter->drawRect(box());
    painter->drawEllipse(sink_basin());
}

void FurnitureItem::_draw_bathtub(QPainter* painter) const {
    painter->drawRect(box());
    painter->drawRect(bathtub_inner());
}

void FurnitureItem::_draw_shower(QPainter* painter) const {
    const QRectF rect = box();
    painter->drawRect(rect);
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomLeft());
}

void FurnitureItem::_draw_kitchen_sink(QPainter* painter) const {
    _draw_sink(painter);
}

} // namespace relevio
