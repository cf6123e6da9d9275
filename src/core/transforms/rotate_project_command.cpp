#include "core/transforms/rotate_project_command.h"

#include "core/transforms/project_transforms.h"

namespace relevio {

std::optional<ProjectTransformCommand::Result>
RotateProjectCommand::transform(const QImage& image, const RecordList& records) const {
    QImage rotated = rotate_image(image, angle_);
    const PointMapping map_point = rotation_mapping(image.size(), rotated.size(), angle_);
    return Result{std::move(rotated), transform_records(records, map_point, rotation_angle_mapping(angle_))};
}

} // namespace relevio
