/*
 * Decodes a record's Base64 picture and draws it as a movable, rotatable scene item. The update
 * step turns the record into cached state: the decoded source, the drawn size, and a reduced copy
 * when the width is below the source's. Painting, bounds and handle picking then work from that
 * state, so a changed record shows only after another update.
 */
#include "annotator/items/logo_item.h"

#include "annotator/items/annotation_item_style.h"

#include "core/picture_reading.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <cmath>

namespace relevio {

namespace {

// Text that is not Base64 shows nothing, like data that is not a picture, or a picture whose
// header claims more than a logo could need (read from the header, before any pixel is decoded).
QImage decode_picture(const QString& base64) {
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return {};
    }
    QBuffer buffer;
    buffer.setData(*decoded);
    buffer.open(QIODevice::ReadOnly);
    const QSize claimed = QImageReader(&buffer).size();
    // The product is taken in 64 bits because a header claiming 70000 × 70000 would overflow an
    // int. A header that gives no size passes on to the full read.
    if (claimed.isValid() &&
        static_cast<qint64>(claimed.width()) * claimed.height() > LogoItem::MAX_DECODED_PIXELS) {
        return {};
    }
    QImage image;
    QString reason;
    if (!read_picture_data(*decoded, image, reason)) {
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
    // The text is remembered even when decoding fails, so bad data is not tried again at each
    // update.
    if (!decoded_b64_ || *decoded_b64_ != base64) {
        source_ = decode_picture(base64);
        decoded_b64_ = base64;
    }
    // A 400 × 200 source at width 100 is drawn at 100 × 50. A zero or negative width gives an
    // empty size, which turns off both painting and handles.
    picture_size_ = source_.isNull() || width <= 0
                        ? QSizeF()
                        : QSizeF(width, static_cast<double>(width) * source_.height() / source_.width());
    reduced_ = width > 0 && width < source_.width() ? source_.scaledToWidth(width, Qt::SmoothTransformation)
                                                    : QImage();
    const QRectF rect = picture_rect();
    setTransformOriginPoint(rect.center());
    const QPointF position = model_->point("position");
    // The record's position is the centre: (200, 100) with a 100 × 50 picture puts the origin at
    // (150, 75), and turning about the centre keeps it there.
    setPos(position.x() - rect.width() / 2, position.y() - rect.height() / 2);
    setRotation(model_->real("angle"));
    // Qualified, since a plain call would re-enter this method without end.
    QGraphicsItem::update();
}

QRectF LogoItem::boundingRect() const {
    return picture_rect().adjusted(-HANDLE_MARGIN, -HANDLE_MARGIN, HANDLE_MARGIN, HANDLE_MARGIN);
}

QPainterPath LogoItem::shape() const {
    QPainterPath path;
    path.addRect(picture_rect());
    return path;
}

void LogoItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!has_picture()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The reduced copy while it has pixels enough for what the painter draws (an export at five
    // times the scene draws from the source), the source scaled by the painter otherwise.
    const QTransform& device = painter->worldTransform();
    // The length of the transformed x axis gives the scale whatever the rotation: width 100 at
    // scale 5 needs 500 pixels.
    const double device_width = picture_size_.width() * std::hypot(device.m11(), device.m12());
    const QImage& drawn = !reduced_.isNull() && reduced_.width() >= device_width ? reduced_ : source_;
    painter->drawImage(picture_rect(), drawn);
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
    if (!has_picture()) {
        return std::nullopt;
    }
    const auto local = scene_to_item(scene_pos);
    if (!local) {
        return std::nullopt;
    }
    // Corners go first because their squares overlap the body.
    if (const FoundHandle corner = resize_handle_at(*local, picture_rect())) {
        return corner;
    }
    QPainterPath body;
    body.addRect(picture_rect());
    return resolve_rotation_or_body_handle(scene_pos, body, picture_rect());
}

} // namespace relevio
