#pragma once

#include "core/transforms/project_transform_command.h"

namespace relevio {

// Turns the background and every record by an angle in degrees, clockwise for positive angles.
class RotateProjectCommand : public ProjectTransformCommand {
public:
    RotateProjectCommand(TransformTarget& target, double angle)
        : ProjectTransformCommand(target), angle_(angle) {}

protected:
    std::optional<Result> transform(const QImage& image, const RecordList& records) const override;
    bool is_invertible() const override;
    QImage inverse(const QImage& transformed) const override;

private:
    double angle_;
};

} // namespace relevio
