#pragma once

#include "core/transforms/project_transform_command.h"

#include <QString>

namespace relevio {

// Mirrors the background and every record: "horizontal" left to right, any other mode top to bottom.
class FlipProjectCommand : public ProjectTransformCommand {
public:
    FlipProjectCommand(TransformTarget& target, QString mode)
        : ProjectTransformCommand(target), mode_(std::move(mode)) {}

protected:
    std::optional<Result> transform(const QImage& image, const RecordList& records) const override;
    bool is_invertible() const override;
    QImage inverse(const QImage& transformed) const override;

private:
    QString mode_;
};

} // namespace relevio
