/*
 * Decodes the picture held as text in the record, scales it and shows it centred on the record's
 * position. update() keeps three stages in step: the text last decoded, the full-size source_ and
 * the scaled picture_. Bounds, painting and hit testing all work from the size of picture_, so a
 * change to the record shows only after update().
 */
#include "annotator/items/logo_item.h"

#include "annotator/items/annotation_item_style.h"

#include <QByteArray>
#include <QPainter>

namespace relevio {

namespace {

// Text that is not Base64 shows nothing, like data that is not a picture.
QImage decode_picture(const QString& base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QImage image;
    if (!decoded || !image.loadFromData(*decoded)) {
        return {};
    }
    return image;
}

} // namespace

LogoItem::LogoItem(RecordPtr record, QGraphicsItem* parent) : BaseAnnotationItem(std::move(record), parent) {
    item_style::apply_standard_drop_shadow(*this);
    update();
}

void LogoItem::update() {
    prepareGeometryChange();
    const int width = model_->has_field("width") ? int(model_->integer("width")) : DEFAULT_WIDTH;
    const QString base64 = model_->text("image_b64");
    // The empty optional means that nothing was decoded yet, which differs from an empty text.
    // Failed decodes are remembered too, so bad data is not tried again at each update.
    if (!decoded_b64_ || *decoded_b64_ != base64) {
        source_ = decode_picture(base64);
        decoded_b64_ = base64;
    }
    // Scaling starts from source_ rather than the previous picture_, so repeated resizes do not
    // add up their losses. The height follows the width: 400 by 200 at width 100 becomes 100 by
    // 50.
    picture_ =
        source_.isNull() || width <= 0 ? QImage() : source_.scaledToWidth(width, Qt::SmoothTransformation);
    const QRectF rect = picture_rect();
    setTransformOriginPoint(rect.center());
    const QPointF position = model_->point("position");
    // The local origin is the picture's top-left corner, hence the half-size shift: a 100 by 50
    // picture at (300, 200) is placed at (250, 175). Turning about the centre then leaves that
    // centre on the position.
    setPos(position.x() - rect.width() / 2, position.y() - rect.height() / 2);
    setRotation(model_->real("angle"));
    QGraphicsItem::update();
}

QRectF LogoItem::boundingRect() const {
    // The margin makes room for what is drawn around the picture when selected; shape() leaves it
    // out.
    return picture_rect().adjusted(-HANDLE_MARGIN, -HANDLE_MARGIN, HANDLE_MARGIN, HANDLE_MARGIN);
}

QPainterPath LogoItem::shape() const {
    QPainterPath path;
    path.addRect(picture_rect());
    return path;
}

void LogoItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (picture_.isNull()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QPointF(0, 0), picture_);
    if (isSelected()) {
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(item_style::selection_pen(1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(picture_rect());
        draw_selection_handles(painter, picture_rect());
    }
    painter->restore();
}

FoundHandle LogoItem::get_handle_at(QPointF scene_pos) const {
    if (picture_.isNull()) {
        return std::nullopt;
    }
    const auto local = scene_to_item(scene_pos);
    if (!local) {
        return std::nullopt;
    }
    // Corners are tried first, since the body rectangle reaches into them and could claim the
    // point.
    if (const FoundHandle corner = resize_handle_at(*local, picture_rect())) {
        return corner;
    }
    QPainterPath body;
    body.addRect(picture_rect());
    return resolve_rotation_or_body_handle(scene_pos, body, picture_rect());
}

} // namespace relevio
