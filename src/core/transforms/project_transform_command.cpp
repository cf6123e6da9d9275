#include "core/transforms/project_transform_command.h"


namespace relevio {

void ProjectTransformCommand::execute() {
    const QImage image = target_.transform_source_image();
    if (image.isNull()) {
        return;
    }
    std::optional<Result> result = transform(image, target_.transform_records());
    if (!result) {
        return;
    }
    // Scans of a hundred megapixels are common: an invertible step keeps no copy of one.
    kept_image_ = is_invertible() ? QImage() : image;
    kept_records_ = target_.transform_records();
    // A redo puts back the very records of the first run: commands further up the history hold
    // them and must find them in the project again.
    if (!transformed_records_) {
        transformed_records_ = std::move(result->records);
    }
    applied_ = true;
    target_.load_transformed_project(result->image, *transformed_records_);
}

void ProjectTransformCommand::undo() {
    if (!applied_) {
        return;
    }
    applied_ = false;
    if (!kept_image_.isNull()) {
        target_.load_transformed_project(kept_image_, kept_records_);
        return;
    }
    // Steps are undone in the order they were made, so the background now is the one this step
    // made.
    target_.load_transformed_project(inverse(target_.transform_source_image()), kept_records_);
}

} // namespace relevio
