#pragma once

#include "core/rotation_handle_mixin.h"
#include "plan/items/plan_item_protocol.h"

#include <QGraphicsTextItem>

namespace relevio {

// Free text on the plan, its top-left at (x, y) before rotation, in "Arial" at `font_size` points.
// Its rotation handle is a blue disc 15 units above the text box.
class PlanTextItem : public RotationHandleMixin, public QGraphicsTextItem, public PlanItemProtocol {
public:
    static constexpr qreal HANDLE_SIZE = plan_handles::HANDLE_SIZE;
    static constexpr qreal ROTATION_HANDLE_OFFSET = 15;
    static constexpr const char* ROTATION_HANDLE_BRUSH_COLOR = "#0078D4";
    // The text box grown by these margins is what the item turns about.
    static constexpr qreal SIDE_MARGIN = 5;
    static constexpr qreal TOP_MARGIN = 5;
    static constexpr qreal BOTTOM_MARGIN = 25;

    explicit PlanTextItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    qreal handle_size() const override { return HANDLE_SIZE; }
    qreal rotation_handle_offset() const override { return ROTATION_HANDLE_OFFSET; }
    const char* rotation_handle_brush_color() const override { return ROTATION_HANDLE_BRUSH_COLOR; }
    QRectF rotation_reference_rect() const override { return _rotation_handle_bounds(); }

    // The laid-out text, top-left at the item's origin.
    QRectF text_rect() const;
    // The text box grown by the margins; its centre is the rotation centre.
    QRectF margin_rect() const;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void update() override;
    // ROTATION, then BODY inside the text box; none elsewhere.
    FoundHandle get_handle_at(QPointF scene_pos) const override;
    QRectF _rotation_handle_bounds() const { return text_rect(); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    QGraphicsItem& graphics_item() override { return *this; }
    const QGraphicsItem& graphics_item() const override { return *this; }

protected:
    const QGraphicsItem& handle_item() const override { return *this; }
};

} // namespace relevio
