#pragma once

#include "core/handle_type.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <optional>

class QGraphicsItem;
class QPainter;

namespace relevio {

// Rotation-handle geometry and hit tests for a graphics item, plus a body hit test. The handle
// is placed in item coordinates, so it turns with the item. An item mixes this in, says which
// item it is, and overrides the constants or the reference rectangle where its own Part asks.
class RotationHandleMixin {
public:
    static constexpr qreal HANDLE_SIZE = 8;
    static constexpr qreal ROTATION_HANDLE_OFFSET = 15;
    static constexpr const char* ROTATION_HANDLE_PEN_COLOR = "#0078D4";
    static constexpr const char* ROTATION_HANDLE_BRUSH_COLOR = "white";

    virtual ~RotationHandleMixin() = default;

    virtual qreal handle_size() const { return HANDLE_SIZE; }
    virtual qreal rotation_handle_offset() const { return ROTATION_HANDLE_OFFSET; }
    virtual const char* rotation_handle_brush_color() const { return ROTATION_HANDLE_BRUSH_COLOR; }

    // By default the bounding rectangle of the item's shape.
    virtual QRectF rotation_reference_rect() const;

    // A square of side 1.5 × handle size centred above the middle of the reference rectangle.
    QRectF rotation_handle_rect(std::optional<QRectF> bounds = std::nullopt) const;

    // The scene point in item coordinates (position and rotation undone); none when the item's
    // transform cannot be inverted.
    std::optional<QPointF> scene_to_item(QPointF scene_pos) const;

    bool rotation_handle_hit(QPointF scene_pos, std::optional<QRectF> bounds = std::nullopt) const;
    // Inside the given outline, by default the item's shape.
    bool body_hit(QPointF scene_pos, const std::optional<QPainterPath>& shape = std::nullopt) const;
    // ROTATION when the rotation handle is hit, else BODY when the body is, else none.
    FoundHandle resolve_rotation_or_body_handle(QPointF scene_pos,
                                                const std::optional<QPainterPath>& shape = std::nullopt,
                                                std::optional<QRectF> bounds = std::nullopt) const;

    // A line from the reference rectangle's centre to the handle's centre, then the circle
    // inscribed in the handle rectangle, both with the handle pen; the circle is filled.
    void draw_rotation_handle(QPainter* painter, std::optional<QRectF> bounds = std::nullopt) const;

protected:
    virtual const QGraphicsItem& handle_item() const = 0;
};

} // namespace relevio
