#pragma once

#include "plan/items/base_plan_item.h"

namespace relevio {

// A sanitary fitting drawn from simple shapes in a `width` by `height` box centred on (x, y) and
// turned by `angle`: "wc", "sink", "bathtub", "shower", "kitchen_sink"; any other symbol is a
// plain rectangle. Resized by its corners, turned by its rotation handle.
class FurnitureItem : public BasePlanItem {
public:
    static constexpr qreal TOP_MARGIN = 35;
    static constexpr qreal SIDE_MARGIN = 5;
    static constexpr qreal BATHTUB_INSET = 5;

    explicit FurnitureItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    QPainterPath shape() const override;
    void update() override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The box (-w/2, -h/2, w, h) in item coordinates.
    QRectF box() const;
    // The cistern and the bowl of a "wc".
    QRectF wc_tank() const;
    QRectF wc_bowl() const;
    // The basin of a "sink" or "kitchen_sink".
    QRectF sink_basin() const;
    QRectF bathtub_inner() const;

protected:
    QRectF compute_bounding_rect() const override;

private:
    void _draw_default(QPainter* painter) const;
    void _draw_wc(QPainter* painter) const;
    void _draw_sink(QPainter* painter) const;
    void _draw_bathtub(QPainter* painter) const;
    void _draw_shower(QPainter* painter) const;
    void _draw_kitchen_sink(QPainter* painter) const;
};

} // namespace relevio
