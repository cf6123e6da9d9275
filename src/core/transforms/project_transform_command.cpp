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
    kept_image_ = image;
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
    target_.load_transformed_project(kept_image_, kept_records_);
}

} // namespace relevio
