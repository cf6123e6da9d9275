#pragma once

#include "annotator/items/base_annotation_item.h"

#include <QPolygonF>

namespace relevio {

// A named room outline: a dashed closed polygon in scene coordinates and its name in the middle.
// The preview form (used while the zone tool draws) is yellow and nameless.
class ZoneItem : public BaseAnnotationItem {
public:
    static constexpr const char* NAME_FONT_FAMILY = "Arial";
    static constexpr int NAME_POINT_SIZE = 12;

    explicit ZoneItem(RecordPtr record, bool is_preview = false, QGraphicsItem* parent = nullptr);

    void update() override;
    bool offers_handles() const override { return false; }
    bool is_preview() const { return is_preview_; }

    const QPolygonF& polygon() const { return polygon_; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    bool is_preview_;
    QPolygonF polygon_;
    // Where the name is drawn, centred on the outline; it may reach past a narrow zone.
    QRectF name_rect_;
};

} // namespace relevio
