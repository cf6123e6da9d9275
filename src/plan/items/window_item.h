#pragma once

#include "plan/items/base_opening_item.h"

namespace relevio {

// A window: erases the wall under it and shows a frame across the wall with a middle line.
class WindowItem : public BaseOpeningItem {
public:
    explicit WindowItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QPainterPath _build_shape() const override;
    QRectF painted_extent() const override;
};

} // namespace relevio
