/*
 * Places, hit-tests and paints a rotation handle that floats above an item. Hit tests take scene
 * points, bring them into item coordinates and compare them there with the handle square or the
 * outline; painting uses the same square, so what is drawn and what can be grabbed agree as long
 * as both get the same bounds.
 */
#include "core/rotation_handle_mixin.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsItem>
#include <QPainter>
#include <QPen>
#include <QTransform>

namespace relevio {

QRectF RotationHandleMixin::rotation_reference_rect() const {
    return handle_item().shape().boundingRect();
}

QRectF RotationHandleMixin::rotation_handle_rect(std::optional<QRectF> bounds) const {
    const QRectF reference = bounds.value_or(rotation_reference_rect());
    // With the default size 8 and offset 15, a reference rectangle whose top is 0 and whose centre
    // is at x = 50 gives a square of side 12 centred on (50, -15), so its corner is (44, -21).
    const qreal side = 1.5 * handle_size();
    const QPointF center(reference.center().x(), reference.top() - rotation_handle_offset());
    return {center.x() - side / 2, center.y() - side / 2, side, side};
}

std::optional<QPointF> RotationHandleMixin::scene_to_item(QPointF scene_pos) const {
    bool invertible = false;
    // A transform that flattens the item, such as a scale of zero, has no inverse; both hit tests
    // then count as misses.
    const QTransform inverse = handle_item().sceneTransform().inverted(&invertible);
    if (!invertible) {
        return std::nullopt;
    }
    return inverse.map(scene_pos);
}

bool RotationHandleMixin::rotation_handle_hit(QPointF scene_pos, std::optional<QRectF> bounds) const {
    const auto local = scene_to_item(scene_pos);
    return local && rotation_handle_rect(bounds).contains(*local);
}

bool RotationHandleMixin::body_hit(QPointF scene_pos, const std::optional<QPainterPath>& shape) const {
    const auto local = scene_to_item(scene_pos);
    return local && shape.value_or(handle_item().shape()).contains(*local);
}

FoundHandle RotationHandleMixin::resolve_rotation_or_body_handle(QPointF scene_pos,
                                                                 const std::optional<QPainterPath>& shape,
                                                                 std::optional<QRectF> bounds) const {
    // The handle is tested first so that it wins wherever it overlaps the body.
    if (rotation_handle_hit(scene_pos, bounds)) {
        return HandleType::ROTATION;
    }
    if (body_hit(scene_pos, shape)) {
        return HandleType::BODY;
    }
    return std::nullopt;
}

void RotationHandleMixin::draw_rotation_handle(QPainter* painter, std::optional<QRectF> bounds) const {
    const QRectF reference = bounds.value_or(rotation_reference_rect());
    // The resolved rectangle is passed on, so the line and the circle start from the same
    // reference.
    const QRectF handle = rotation_handle_rect(reference);
    painter->save();
    painter->setPen(QPen(QColor(QString::fromLatin1(ROTATION_HANDLE_PEN_COLOR)), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(reference.center(), handle.center());
    painter->setBrush(QColor(QString::fromLatin1(rotation_handle_brush_color())));
    painter->drawEllipse(handle);
    painter->restore();
}

} // namespace relevio
