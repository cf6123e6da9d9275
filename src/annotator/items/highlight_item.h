#pragma once

#include "annotator/items/base_annotation_item.h"

#include <QColor>
#include <QPolygonF>

namespace relevio {

// A translucent area (polygon, rectangle or ellipse) in scene coordinates. The preview form
// (used while the highlight tool draws) is a dashed outline with a faint fill.
class HighlightItem : public BaseAnnotationItem {
public:
    static constexpr int PREVIEW_FILL_ALPHA = 40;

    explicit HighlightItem(RecordPtr record, bool is_preview = false, QGraphicsItem* parent = nullptr);

    void update() override;
    bool is_preview() const { return is_preview_; }

    const QPolygonF& polygon() const { return polygon_; }
    // `color_hex` at the record's alpha.
    const QColor& fill_color() const { return fill_color_; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;

private:
    bool is_preview_;
    QPolygonF polygon_;
    QColor fill_color_;
};

} // namespace relevio
