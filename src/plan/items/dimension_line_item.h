#pragma once

#include "plan/items/base_plan_item.h"

namespace relevio {

// A dimension line: the segment p1→p2 labelled with its length in metres along the line. A click
// anywhere in the rectangle around the segment picks it.
class DimensionLineItem : public LineBasedItem {
public:
    static constexpr qreal BOUNDS_MARGIN = 30;
    static constexpr int LABEL_POINT_SIZE = 10;

    explicit DimensionLineItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // "3.40 m" for a 170-unit line.
    QString label() const;
    // The direction of p1→p2 in degrees, positive clockwise on screen.
    double label_angle() const;

protected:
    QRectF compute_bounding_rect() const override;
};

} // namespace relevio
