#pragma once

#include "core/records/record.h"
#include "core/records/record_geometry.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

namespace relevio {

// The picture and record halves of the whole-project transforms (rotation by quarter turns or any
// angle, mirror, crop), as plain functions: the commands pair them, tests call them directly.

inline constexpr const char* FLIP_HORIZONTAL = "horizontal";
inline constexpr const char* FLIP_VERTICAL = "vertical";

// Turned clockwise by `angle` degrees with smooth filtering; the result is the bounding box of the
// turned picture (a quarter turn swaps width and height exactly).
QImage rotate_image(const QImage& image, double angle);
// "horizontal" mirrors left to right; any other mode top to bottom.
QImage flip_image(const QImage& image, const QString& mode);
// The scene rectangle to whole pixels, its coordinates rounded.
QRect crop_pixel_rect(const QRectF& crop_rect);
QImage crop_image(const QImage& image, const QRect& pixel_rect);

// The point mapping that keeps every annotation on the same spot of the turned picture:
// about the centre of the `before` picture, then onto the centre of the `after` one.
PointMapping rotation_mapping(QSizeF before, QSizeF after, double angle);
AngleMapping rotation_angle_mapping(double angle);
PointMapping flip_mapping(QSizeF size, const QString& mode);
AngleMapping flip_angle_mapping(const QString& mode);
PointMapping crop_mapping(QPointF top_left);

// Deep copies of the records with the mapping applied; the originals are left untouched.
RecordList transform_records(const RecordList& records, const PointMapping& map_point,
                             const AngleMapping& map_angle);

// The records at least one of whose placing points (any child's, for a group) lies inside the
// rectangle, edges included; the others would end up outside a picture cut to it.
RecordList records_touching(const RecordList& records, const QRectF& rect);

} // namespace relevio
