#pragma once

#include "annotator/items/base_annotation_item.h"

namespace relevio {

// One symbol of the catalogue, centred on the record's position, turned about its centre.
class ShapeItem : public BaseAnnotationItem {
public:
    explicit ShapeItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    void update() override;

    // Centred on the item's origin: the square of side `size`, or the 5:3 rectangle.
    QRectF shape_rect() const;
    QRectF rotation_reference_rect() const override { return shape_rect(); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;

private:
    void paint_symbol(QPainter* painter) const;

    QRectF rect_;
};

} // namespace relevio
