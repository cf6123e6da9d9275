/*
 * Supplies picture operations and matching point and angle mappings, so that annotations follow
 * the pixels they mark. A mapping is a closure over copied values and can outlive the arguments it
 * was built from. Record transforms apply such a pair to deep copies, in the order of the input,
 * whereas the crop filter returns the original records.
 */
#include "core/transforms/project_transforms.h"

#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace relevio {

namespace {

// Sine and cosine that are exact on quarter turns, so that turning right then left gives every
// coordinate back to the last bit.
std::pair<double, double> exact_sin_cos(double degrees) {
    const double quarter_turns = degrees / 90.0;
    // Only whole quarter turns take the table; other angles go through radians and carry
    // floating-point rounding.
    if (quarter_turns == std::round(quarter_turns)) {
        // Pairs of sine and cosine for 0, 90, 180 and 270 degrees.
        static constexpr std::array<std::pair<double, double>, 4> QUARTERS = {
            {{0.0, 1.0}, {1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}}};
        // The remainder of a negative number is negative in C++, hence the added 4: -90 degrees is
        // -1 quarter turn, -1 % 4 is -1, and the index becomes 3, the entry for 270.
        const long long index = ((static_cast<long long>(quarter_turns) % 4) + 4) % 4;
        return QUARTERS[static_cast<std::size_t>(index)];
    }
    const double radians = degrees * std::numbers::pi / 180.0;
    return {std::sin(radians), std::cos(radians)};
}

bool is_horizontal(const QString& mode) {
    return mode == QLatin1String(FLIP_HORIZONTAL);
}

} // namespace

QImage rotate_image(const QImage& image, double angle) {
    QTransform rotation;
    rotation.rotate(angle);
    return image.transformed(rotation, Qt::SmoothTransformation);
}

QImage flip_image(const QImage& image, const QString& mode) {
    const bool horizontal = is_horizontal(mode);
    // Exactly one of the two axes is mirrored, whatever the mode.
    return image.mirrored(horizontal, !horizontal);
}

QRect crop_pixel_rect(const QRectF& crop_rect) {
    return crop_rect.toRect();
}

QImage crop_image(const QImage& image, const QRect& pixel_rect) {
    // QImage::copy fills any area beyond the picture with blank pixels, so the caller clips the
    // rectangle first.
    return image.copy(pixel_rect);
}

PointMapping rotation_mapping(QSizeF before, QSizeF after, double angle) {
    // Plain variables, not a structured binding: clang 14 cannot capture those in a lambda.
    const std::pair<double, double> sin_cos = exact_sin_cos(angle);
    const double sin_a = sin_cos.first;
    const double cos_a = sin_cos.second;
    const QPointF center(before.width() / 2.0, before.height() / 2.0);
    const QPointF new_center(after.width() / 2.0, after.height() / 2.0);
    // With y pointing down, a positive angle turns clockwise. For a 100 by 60 picture turned by 90
    // degrees into 60 by 100, the corner (0, 0) has offset (-50, -30) and lands on (60, 0), the
    // top right.
    return [=](QPointF point) {
        const QPointF d = point - center;
        return QPointF(d.x() * cos_a - d.y() * sin_a + new_center.x(),
                       d.x() * sin_a + d.y() * cos_a + new_center.y());
    };
}

AngleMapping rotation_angle_mapping(double angle) {
    // The sum is not wrapped: 350 turned by 90 gives 440.
    return [angle](double value) { return value + angle; };
}

PointMapping flip_mapping(QSizeF size, const QString& mode) {
    if (is_horizontal(mode)) {
        // In a picture 100 wide, x = 30 becomes 70 and y is unchanged.
        return [width = size.width()](QPointF point) { return QPointF(width - point.x(), point.y()); };
    }
    return [height = size.height()](QPointF point) { return QPointF(point.x(), height - point.y()); };
}

AngleMapping flip_angle_mapping(const QString& mode) {
    if (is_horizontal(mode)) {
        // A left-to-right mirror reverses the horizontal part of a direction, so 30 degrees
        // becomes 150; the other mirror turns 30 into -30.
        return [](double value) { return 180.0 - value; };
    }
    return [](double value) { return -value; };
}

PointMapping crop_mapping(QPointF top_left) {
    // For a crop starting at (100, 50), the point (120, 80) becomes (20, 30).
    return [top_left](QPointF point) { return point - top_left; };
}

RecordList transform_records(const RecordList& records, const PointMapping& map_point,
                             const AngleMapping& map_angle) {
    RecordList transformed;
    transformed.reserve(records.size());
    for (const RecordPtr& record : records) {
        RecordPtr copy = record->deep_copy();
        map_record(*copy, map_point, map_angle);
        transformed.push_back(std::move(copy));
    }
    return transformed;
}

RecordList records_touching(const RecordList& records, const QRectF& rect) {
    RecordList kept;
    for (const RecordPtr& record : records) {
        const QList<QPointF> points = record_anchor_points(*record);
        // A record without placing points matches nothing and is dropped.
        if (std::any_of(points.begin(), points.end(),
                        [&rect](QPointF point) { return rect.contains(point); })) {
            kept.push_back(record);
        }
    }
    return kept;
}

} // namespace relevio
