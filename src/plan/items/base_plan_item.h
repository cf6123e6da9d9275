#pragma once

#include "core/rotation_handle_mixin.h"
#include "plan/items/plan_item_protocol.h"

#include <QGraphicsItem>
#include <QList>
#include <optional>
#include <utility>

namespace relevio {

// Common base of the plan items that have a centre, a size and a rotation, and of the two-point
// items. It gives them the plan's handle look: 8-unit corner squares and a rotation handle
// 20 units above the reference rectangle.
class BasePlanItem : public RotationHandleMixin, public QGraphicsItem, public PlanItemProtocol {
public:
    static constexpr qreal HANDLE_SIZE = plan_handles::HANDLE_SIZE;
    static constexpr qreal ROTATION_HANDLE_OFFSET = 20;

    explicit BasePlanItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    qreal handle_size() const override { return HANDLE_SIZE; }
    qreal rotation_handle_offset() const override { return ROTATION_HANDLE_OFFSET; }
    // The unrotated box (-width/2, -height/2, width, height) of records with a size, else the
    // bounding rectangle of the shape.
    QRectF rotation_reference_rect() const override;

    // Announces the geometry change, then forgets the bounding rectangle taken before it. Every
    // refresh of a derived item starts here.
    void update() override;
    // The rectangle of the last refresh: the scene's index files the item under it, so a record
    // changed before update() must not move it, or a deleted item stays filed where it was.
    QRectF boundingRect() const final;
    // Corners (top-left, top-right, bottom-left, bottom-right), then the rotation handle, then the
    // shape; none elsewhere.
    FoundHandle get_handle_at(QPointF scene_pos) const override;

    QGraphicsItem& graphics_item() override { return *this; }
    const QGraphicsItem& graphics_item() const override { return *this; }

    // The four corner squares with their handle, in hit-testing order, in item coordinates.
    QList<std::pair<std::string_view, QRectF>> _get_resize_handles_rects() const;
    QRectF _get_rotation_handle_rect() const;

protected:
    // The bounding rectangle the record gives now.
    virtual QRectF compute_bounding_rect() const { return shape().boundingRect(); }
    // Before anything that moves the bounding rectangle: the index drops the item from the cells
    // of the rectangle it was filed under, and the next query takes the new one.
    void announce_geometry_change();
    // The corner squares, then the rotation handle with its line from the centre.
    void _draw_selection_handles(QPainter* painter) const;
    const QGraphicsItem& handle_item() const override { return *this; }

private:
    mutable std::optional<QRectF> bounds_;
};

// Items defined by two end points (`p1`, `p2`). They stay at the scene origin without rotation
// and draw in scene coordinates, so their record points are their own coordinates.
class LineBasedItem : public BasePlanItem {
public:
    explicit LineBasedItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    QPointF p1() const;
    QPointF p2() const;

    // P1, then P2 (8-unit squares on the end points), then BODY inside the shape.
    FoundHandle get_handle_at(QPointF scene_pos) const override;

protected:
    void _draw_endpoint_handles(QPainter* painter) const;
};

} // namespace relevio
