#pragma once

#include "annotator/items/base_annotation_item.h"

#include <QImage>
#include <optional>

namespace relevio {

// An embedded picture (PNG in Base64) scaled to the record's width, centred on its position and
// turned about its centre. Data that is not a picture gives an empty picture that draws nothing.
//
// The record comes from a file: its picture is decoded only up to MAX_DECODED_PIXELS, and its width
// costs nothing in memory. The painter scales the picture to the width; only a smaller copy, for
// drawing a large logo small, is ever kept beside it.
class LogoItem : public BaseAnnotationItem {
public:
    static constexpr int DEFAULT_WIDTH = 100;
    // 4096 × 4096 at 4 bytes a pixel: 64 MB, far beyond any logo (the logo tool keeps 2000 × 2000).
    static constexpr qint64 MAX_DECODED_PIXELS = 4096LL * 4096;

    explicit LogoItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    void update() override;

    // The decoded picture, null when the data is no picture or a picture too large to decode.
    const QImage& source() const { return source_; }
    bool has_picture() const { return !source_.isNull() && !picture_size_.isEmpty(); }
    // The size the picture is drawn at: the record's width, and the height that keeps its shape.
    QSizeF picture_size() const { return picture_size_; }
    QRectF picture_rect() const { return QRectF(QPointF(0, 0), picture_size_); }
    QRectF rotation_reference_rect() const override { return picture_rect(); }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;

private:
    // The decoded data, kept so that a resize or a drag does not decode the PNG again.
    std::optional<QString> decoded_b64_;
    QImage source_;
    QSizeF picture_size_;
    // The source reduced to the width, when that is smaller: drawn whenever it has the pixels needed.
    QImage reduced_;
};

} // namespace relevio
