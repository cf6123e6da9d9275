#include "core/transforms/crop_command.h"

#include "core/transforms/project_transforms.h"

namespace relevio {

std::optional<ProjectTransformCommand::Result> CropCommand::transform(const QImage& image,
                                                                      const RecordList& records) const {
    // A rectangle reaching past the picture keeps only the picture, without a transparent border.
    const QRect pixels = crop_pixel_rect(crop_rect_) & image.rect();
    if (pixels.isEmpty()) {
        return std::nullopt; // nothing of the picture would remain
    }
    // The records move by the same whole pixels as the picture, so they keep their spot on it.
    const RecordList kept = records_touching(records, QRectF(pixels));
    return Result{crop_image(image, pixels), transform_records(kept, crop_mapping(pixels.topLeft()),
                                                               [](double angle) { return angle; })};
}

} // namespace relevio
