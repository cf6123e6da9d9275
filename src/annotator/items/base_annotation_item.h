#pragma once

#include "annotator/items/annotation_item_protocol.h"
#include "core/rotation_handle_mixin.h"

#include <QGraphicsItem>
#include <array>

namespace relevio {

// A resize corner of an annotation item: which one and its square in item coordinates.
struct ResizeHandle {
    std::string_view handle;
    QRectF rect;
};

// The common base of every annotation item except the text item: rotation handle 30 above the
// reference rectangle, resize squares of side 9.6 on its corners, selectable and movable.
class BaseAnnotationItem : public RotationHandleMixin, public QGraphicsItem, public AnnotationItemProtocol {
public:
    static constexpr qreal HANDLE_SIZE = 8;
    static constexpr qreal ROTATION_HANDLE_OFFSET = 30;
    static constexpr qreal RESIZE_HANDLE_SIZE = 1.2 * HANDLE_SIZE;
    // How far beyond its reference rectangle an item with corner and rotation handles paints.
    static constexpr qreal HANDLE_MARGIN = HANDLE_SIZE + ROTATION_HANDLE_OFFSET;

    qreal handle_size() const override { return HANDLE_SIZE; }
    qreal rotation_handle_offset() const override { return ROTATION_HANDLE_OFFSET; }

    void update() override = 0;

    // Top-left, top-right, bottom-left, bottom-right: the order in which they are hit-tested.
    virtual std::array<ResizeHandle, 4> resize_handle_rects(const QRectF& reference) const;
    // The first corner whose square holds the point (item coordinates), or none.
    FoundHandle resize_handle_at(QPointF local_pos, const QRectF& reference) const;

    // The rotation handle (line and white circle), then the four white resize squares.
    virtual void draw_selection_handles(QPainter* painter, const QRectF& reference) const;

    QGraphicsItem& graphics_item() override { return *this; }
    const QGraphicsItem& graphics_item() const override { return *this; }

protected:
    BaseAnnotationItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    const QGraphicsItem& handle_item() const override { return *this; }
};

} // namespace relevio
