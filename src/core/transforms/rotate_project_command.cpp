/*
 * Turns picture and records by one angle, and on undo turns the picture back when the angle is a
 * multiple of 90 degrees.
 */
#include "core/transforms/rotate_project_command.h"

#include "core/transforms/project_transforms.h"

#include <cmath>

namespace relevio {

std::optional<ProjectTransformCommand::Result>
RotateProjectCommand::transform(const QImage& image, const RecordList& records) const {
    QImage rotated = rotate_image(image, angle_);
    // The turned picture's size is read here, before the picture is moved into the result; the
    // mapping needs it to find the new centre.
    const PointMapping map_point = rotation_mapping(image.size(), rotated.size(), angle_);
    return Result{std::move(rotated), transform_records(records, map_point, rotation_angle_mapping(angle_))};
}

// Quarter turns move whole pixels, without resampling: turning back gives every pixel again.
bool RotateProjectCommand::is_invertible() const {
    // Negative multiples pass too, since fmod gives -0.0, which equals 0.0.
    return std::fmod(angle_, 90.0) == 0.0;
}

QImage RotateProjectCommand::inverse(const QImage& transformed) const {
    return rotate_image(transformed, -angle_);
}

} // namespace relevio
