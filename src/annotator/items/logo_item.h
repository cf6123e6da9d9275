#pragma once

#include "annotator/items/base_annotation_item.h"

#include <QImage>
#include <optional>

namespace relevio {

// An embedded picture (PNG in Base64) scaled to the record's width, centred on its position and
// turned about its centre. Data that is not a picture gives an empty picture that draws nothing.
class LogoItem : public BaseAnnotationItem {
public:
    static constexpr int DEFAULT_WIDTH = 100;

    explicit LogoItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    void update() override;

    const QImage& picture() const { return picture_; }
    QRectF picture_rect() const { return QRectF(QPointF(0, 0), QSizeF(picture_.size())); }
    QRectF rotation_reference_rect() const override { return picture_rect(); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;

private:
    // The decoded data, kept so that a resize or a drag does not decode the PNG again.
    std::optional<QString> decoded_b64_;
    QImage source_;
    QImage picture_;
};

} // namespace relevio
