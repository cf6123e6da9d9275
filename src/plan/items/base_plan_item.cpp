/*
 * Gives plan items a cached bounding rectangle, handle squares and hit testing. Sized items
 * convert the scene position to their own coordinates first, while two-point items compare it
 * directly with their end points. Anything that changes geometry must go through
 * announce_geometry_change(), since the cached rectangle is otherwise kept.
 */
#include "plan/items/base_plan_item.h"

#include <QPainter>

namespace relevio {

BasePlanItem::BasePlanItem(RecordPtr record, QGraphicsItem* parent)
    : QGraphicsItem(parent), PlanItemProtocol(std::move(record)) {
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, true);
    setZValue(0);
}

QRectF BasePlanItem::rotation_reference_rect() const {
    // Both fields are required. A record of width 100 and height 40 gives a box from (-50, -20) to
    // (50, 20), centred on the item's origin.
    if (model_ && model_->has_field("width") && model_->has_field("height")) {
        const double width = model_->real("width");
        const double height = model_->real("height");
        return {-width / 2, -height / 2, width, height};
    }
    return shape().boundingRect();
}

void BasePlanItem::update() {
    announce_geometry_change();
    QGraphicsItem::update();
}

void BasePlanItem::announce_geometry_change() {
    // Called while the old rectangle is still cached, because the scene must be told before the
    // bounds change. Clearing the cache first could make it see the new rectangle too early.
    prepareGeometryChange();
    bounds_.reset();
}

QRectF BasePlanItem::boundingRect() const {
    // Computed at the first request after a refresh, not in the constructor, where the virtual
    // call would not reach the derived class.
    if (!bounds_) {
        bounds_ = compute_bounding_rect();
    }
    return *bounds_;
}

QList<std::pair<std::string_view, QRectF>> BasePlanItem::_get_resize_handles_rects() const {
    const QRectF reference = rotation_reference_rect();
    return {
        {HandleType::TOP_LEFT, plan_handles::square(reference.topLeft(), HANDLE_SIZE)},
        {HandleType::TOP_RIGHT, plan_handles::square(reference.topRight(), HANDLE_SIZE)},
        {HandleType::BOTTOM_LEFT, plan_handles::square(reference.bottomLeft(), HANDLE_SIZE)},
        {HandleType::BOTTOM_RIGHT, plan_handles::square(reference.bottomRight(), HANDLE_SIZE)},
    };
}

QRectF BasePlanItem::_get_rotation_handle_rect() const {
    return rotation_handle_rect(rotation_reference_rect());
}

FoundHandle BasePlanItem::get_handle_at(QPointF scene_pos) const {
    const auto local = scene_to_item(scene_pos);
    if (!local) {
        return std::nullopt;
    }
    // The first hit wins, so a handle takes precedence over the body beneath it, and on a very
    // small box an earlier corner over a later one.
    for (const auto& [handle, rect] : _get_resize_handles_rects()) {
        if (rect.contains(*local)) {
            return handle;
        }
    }
    if (_get_rotation_handle_rect().contains(*local)) {
        return HandleType::ROTATION;
    }
    if (shape().contains(*local)) {
        return HandleType::BODY;
    }
    return std::nullopt;
}

void BasePlanItem::_draw_selection_handles(QPainter* painter) const {
    painter->save();
    painter->setPen(plan_handles::pen());
    painter->setBrush(plan_handles::brush());
    for (const auto& entry : _get_resize_handles_rects()) {
        painter->drawRect(entry.second);
    }
    // Restored first, so the rotation handle does not inherit the pen and brush of the squares.
    painter->restore();
    draw_rotation_handle(painter, rotation_reference_rect());
}

LineBasedItem::LineBasedItem(RecordPtr record, QGraphicsItem* parent)
    : BasePlanItem(std::move(record), parent) {}

QPointF LineBasedItem::p1() const {
    return model_->point("p1");
}

QPointF LineBasedItem::p2() const {
    return model_->point("p2");
}

FoundHandle LineBasedItem::get_handle_at(QPointF scene_pos) const {
    // No conversion is needed as long as the item stays at the scene origin, unrotated. When both
    // end points coincide, P1 is the one found.
    if (plan_handles::square(p1(), HANDLE_SIZE).contains(scene_pos)) {
        return HandleType::P1;
    }
    if (plan_handles::square(p2(), HANDLE_SIZE).contains(scene_pos)) {
        return HandleType::P2;
    }
    if (shape().contains(scene_pos)) {
        return HandleType::BODY;
    }
    return std::nullopt;
}

void LineBasedItem::_draw_endpoint_handles(QPainter* painter) const {
    painter->save();
    painter->setPen(plan_handles::pen());
    painter->setBrush(plan_handles::brush());
    // The same squares that get_handle_at() tests, so what is drawn is what can be grabbed.
    painter->drawRect(plan_handles::square(p1(), HANDLE_SIZE));
    painter->drawRect(plan_handles::square(p2(), HANDLE_SIZE));
    painter->restore();
}

} // namespace relevio
