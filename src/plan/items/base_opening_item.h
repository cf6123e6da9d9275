#pragma once

#include "plan/items/base_plan_item.h"

#include <QPainterPath>

namespace relevio {

// Doors and windows: placed at the record's (x, y) and turned by its angle about the centre of
// their outline, drawn in local coordinates with the x axis along the wall. They have no resize
// handles (their width is a property), only the rotation handle. An opening only copies a wall's
// direction and thickness when it is placed; it does not follow the wall afterwards.
class BaseOpeningItem : public BasePlanItem {
public:
    // Room around the outline: the rotation handle above, the pens elsewhere.
    static constexpr qreal TOP_MARGIN = 35;
    static constexpr qreal SIDE_MARGIN = 5;

    QRectF rotation_reference_rect() const override { return _rotation_handle_bounds(); }

    // ROTATION, then BODY inside the outline; none elsewhere.
    FoundHandle get_handle_at(QPointF scene_pos) const override;
    QRectF _rotation_handle_bounds() const;
    void draw_selection_if_needed(QPainter* painter) const;
    // Rebuilds the outline, then the position and rotation, then repaints.
    void update() override;
    QPainterPath shape() const override { return shape_; }

protected:
    QRectF compute_bounding_rect() const override;
    explicit BaseOpeningItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    void _draw_selection_handles(QPainter* painter) const;
    void _refresh_transform();
    void _recompute_shape();
    virtual QPainterPath _build_shape() const = 0;
    // Where the painting reaches beyond the outline (the wall a door or window erases); the
    // bounding rectangle covers it so that the toolkit repaints all of it.
    virtual QRectF painted_extent() const { return shape_.controlPointRect(); }

    double opening_width() const { return model_->real("width"); }
    double opening_thickness() const { return model_->real("thickness"); }
    QColor opening_color() const;

private:
    QPainterPath shape_;
};

} // namespace relevio
