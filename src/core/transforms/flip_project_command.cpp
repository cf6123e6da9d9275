/*
 * Mirrors the picture and its records across the same axis, measured on the picture's size. A
 * mirror is its own inverse, so undo flips again with the same mode.
 */
#include "core/transforms/flip_project_command.h"

#include "core/transforms/project_transforms.h"

namespace relevio {

std::optional<ProjectTransformCommand::Result>
FlipProjectCommand::transform(const QImage& image, const RecordList& records) const {
    return Result{flip_image(image, mode_),
                  transform_records(records, flip_mapping(image.size(), mode_), flip_angle_mapping(mode_))};
}

bool FlipProjectCommand::is_invertible() const {
    return true;
}

QImage FlipProjectCommand::inverse(const QImage& transformed) const {
    return flip_image(transformed, mode_);
}

} // namespace relevio
