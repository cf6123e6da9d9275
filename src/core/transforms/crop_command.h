#pragma once

#include "core/transforms/project_transform_command.h"

#include <QRectF>

namespace relevio {

// Cuts the background to a rectangle (to whole pixels) and shifts the records with it. The user
// was warned that annotations outside the area are lost: a record none of whose placing points
// lies inside the rectangle is dropped, and comes back on undo.
class CropCommand : public ProjectTransformCommand {
public:
    CropCommand(TransformTarget& target, const QRectF& crop_rect)
        : ProjectTransformCommand(target), crop_rect_(crop_rect) {}

protected:
    std::optional<Result> transform(const QImage& image, const RecordList& records) const override;

private:
    QRectF crop_rect_;
};

} // namespace relevio
