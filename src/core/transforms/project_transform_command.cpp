#include "core/transforms/project_transform_command.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "project/project_manager.h"

namespace relevio {

void ProjectTransformCommand::execute() {
    ProjectManager& project = *context_.project_manager;
    if (!project.has_background()) {
        return;
    }
    const QImage image = project.get_source_image();
    if (image.isNull()) {
        return;
    }
    std::optional<Result> result = transform(image, project.annotations);
    if (!result) {
        return;
    }
    kept_image_ = image;
    kept_records_ = project.annotations;
    // A redo puts back the very records of the first run: commands further up the history hold
    // them and must find them in the project again.
    if (!transformed_records_) {
        transformed_records_ = std::move(result->records);
    }
    applied_ = true;
    context_.main_win->load_new_image_into_project(result->image, *transformed_records_);
}

void ProjectTransformCommand::undo() {
    if (!applied_) {
        return;
    }
    applied_ = false;
    context_.main_win->load_new_image_into_project(kept_image_, kept_records_);
}

} // namespace relevio
