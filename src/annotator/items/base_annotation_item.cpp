/*
 * Gives annotation items their selection flags and their corner handles. One method computes the
 * four corner squares, and both hit testing and drawing call it, so an override moves what is seen
 * and what is grabbed together.
 */
#include "annotator/items/base_annotation_item.h"

#include "annotator/items/annotation_item_style.h"

#include <QPainter>

namespace relevio {

BaseAnnotationItem::BaseAnnotationItem(RecordPtr record, QGraphicsItem* parent)
    : QGraphicsItem(parent), AnnotationItemProtocol(std::move(record)) {
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, true);
}

std::array<ResizeHandle, 4> BaseAnnotationItem::resize_handle_rects(const QRectF& reference) const {
    const qreal side = RESIZE_HANDLE_SIZE;
    // Each square is centred on its corner and so lies partly outside the reference. With side
    // 9.6, the corner (100, 50) gives a square from (95.2, 45.2) to (104.8, 54.8).
    const auto square = [side](QPointF corner) {
        return QRectF(corner.x() - side / 2, corner.y() - side / 2, side, side);
    };
    return {{{HandleType::TOP_LEFT, square(reference.topLeft())},
             {HandleType::TOP_RIGHT, square(reference.topRight())},
             {HandleType::BOTTOM_LEFT, square(reference.bottomLeft())},
             {HandleType::BOTTOM_RIGHT, square(reference.bottomRight())}}};
}

FoundHandle BaseAnnotationItem::resize_handle_at(QPointF local_pos, const QRectF& reference) const {
    // On a very small reference the squares overlap, and the earlier one in the array wins.
    for (const ResizeHandle& corner : resize_handle_rects(reference)) {
        if (corner.rect.contains(local_pos)) {
            return corner.handle;
        }
    }
    return std::nullopt;
}

void BaseAnnotationItem::draw_selection_handles(QPainter* painter, const QRectF& reference) const {
    draw_rotation_handle(painter, reference);
    // Saved so that the pen and brush set here do not leak into the caller's later drawing.
    painter->save();
    painter->setPen(item_style::selection_pen(2));
    painter->setBrush(Qt::white);
    for (const ResizeHandle& corner : resize_handle_rects(reference)) {
        painter->drawRect(corner.rect);
    }
    painter->restore();
}

} // namespace relevio
