#include "plan/items/base_opening_item.h"

#include <QPainter>

namespace relevio {

BaseOpeningItem::BaseOpeningItem(RecordPtr record, QGraphicsItem* parent)
    : BasePlanItem(std::move(record), parent) {}

FoundHandle BaseOpeningItem::get_handle_at(QPointF scene_pos) const {
    return resolve_rotation_or_body_handle(scene_pos, shape_, _rotation_handle_bounds());
}

QRectF BaseOpeningItem::_rotation_handle_bounds() const {
    return shape_.boundingRect();
}

void BaseOpeningItem::_draw_selection_handles(QPainter* painter) const {
    draw_rotation_handle(painter, _rotation_handle_bounds());
}

void BaseOpeningItem::draw_selection_if_needed(QPainter* painter) const {
    if (isSelected()) {
        _draw_selection_handles(painter);
    }
}

QRectF BaseOpeningItem::compute_bounding_rect() const {
    // An outline from (-50, -8) to (50, 8) grows to (-55, -43) to (55, 13); the larger top margin
    // holds the rotation handle.
    const QRectF around_outline =
        shape_.controlPointRect().adjusted(-SIDE_MARGIN, -TOP_MARGIN, SIDE_MARGIN, SIDE_MARGIN);
    return around_outline.united(painted_extent().adjusted(-2, -2, 2, 2));
}

void BaseOpeningItem::update() {
    _recompute_shape();
    _refresh_transform();
    QGraphicsItem::update();
}

void BaseOpeningItem::_refresh_transform() {
    announce_geometry_change();
    // Turned about its own position, which lies on the wall's axis: about the centre of its
    // outline, a door whose leaf swings to one side would leave its wall at every angle but 0.
    setTransformOriginPoint(QPointF(0, 0));
    setPos(model_->real("x"), model_->real("y"));
    setRotation(model_->real("angle"));
}

void BaseOpeningItem::_recompute_shape() {
    announce_geometry_change();
    shape_ = _build_shape();
}

QColor BaseOpeningItem::opening_color() const {
    return plan_display_color(*this, QColor(model_->text("color_hex")));
}

} // namespace relevio
