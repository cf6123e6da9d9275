#pragma once

#include "core/width_handle_mixin.h"
#include "plan/items/base_plan_item.h"

#include <QLineF>
#include <QList>
#include <QPolygonF>

namespace relevio {

// A flight of stairs from p1 (bottom) to p2, `width` wide, with treads at least 20 units apart and
// an arrow pointing up the flight.
class StairsItem : public WidthHandleMixin, public LineBasedItem {
public:
    static constexpr double STEP_DEPTH = 20;
    static constexpr double MAX_ARROW_LENGTH = 40;
    static constexpr double ARROW_HEAD_LENGTH = 8;
    static constexpr double ARROW_HEAD_HALF_WIDTH = 4;

    explicit StairsItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    qreal handle_size() const override { return HANDLE_SIZE; }

    QPainterPath shape() const override;
    // End points, then the body, then the width handles (which win over the body).
    FoundHandle get_handle_at(QPointF scene_pos) const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // L/20 truncated; the treads are the lines between consecutive steps.
    int step_count() const;
    QList<QLineF> treads() const;
    // The arrow's shaft along the axis, centred on the midpoint and pointing at p2; null for a
    // flight without length.
    QLineF arrow_shaft() const;
    // Tip, then the two base corners.
    QPolygonF arrow_head() const;

protected:
    QRectF compute_bounding_rect() const override;
    const Record& width_handle_record() const override { return *model_; }

private:
    double length() const;
    // Half the width across the flight, along the left normal of p1→p2.
    QPointF half_width_offset() const;
};

} // namespace relevio
