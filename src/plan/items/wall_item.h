#pragma once

#include "core/width_handle_mixin.h"
#include "plan/items/base_plan_item.h"

#include <QPolygonF>

namespace relevio {

// A wall: a band `thickness` wide from p1 to p2 with round ends, so that chained walls join
// smoothly. Its width handles on the middle of each long side change the thickness.
class WallItem : public WidthHandleMixin, public LineBasedItem {
public:
    static constexpr std::string_view WIDTH_ATTR = "thickness";
    // Room around the band for the selection squares.
    static constexpr qreal BOUNDS_MARGIN = 10;

    explicit WallItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    qreal handle_size() const override { return HANDLE_SIZE; }
    std::string_view width_attr() const override { return WIDTH_ATTR; }

    // p1 + o, p2 + o, p2 - o, p1 - o with o the normal (d.y, -d.x)/L times thickness/2; empty for
    // a wall shorter than 0.001.
    QPolygonF _get_polygon() const;
    QPainterPath shape() const override;
    // End points, then the body, then the width handles (which win over the body).
    FoundHandle get_handle_at(QPointF scene_pos) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QRectF compute_bounding_rect() const override;
    const Record& width_handle_record() const override { return *model_; }
};

} // namespace relevio
