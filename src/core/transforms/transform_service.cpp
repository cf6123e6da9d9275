#include "core/transforms/transform_service.h"

#include "app/app_context.h"
#include "core/transforms/crop_command.h"
#include "core/transforms/flip_project_command.h"
#include "core/history_service.h"
#include "core/transforms/project_transforms.h"
#include "core/transforms/rotate_project_command.h"
#include "project/project_manager.h"

namespace relevio {

bool TransformService::can_transform() const {
    return context_.history_service && context_.project_manager->has_background() &&
           !context_.project_manager->get_source_image().isNull();
}

bool TransformService::rotate(double angle) {
    if (!can_transform()) {
        return false;
    }
    context_.history_service->execute(std::make_unique<RotateProjectCommand>(context_, angle));
    return true;
}

bool TransformService::flip(const QString& mode) {
    if (!can_transform()) {
        return false;
    }
    context_.history_service->execute(std::make_unique<FlipProjectCommand>(context_, mode));
    return true;
}

bool TransformService::crop(const QRectF& crop_rect) {
    if (!can_transform() ||
        !crop_pixel_rect(crop_rect).intersects(context_.project_manager->get_source_image().rect())) {
        return false;
    }
    context_.history_service->execute(std::make_unique<CropCommand>(context_, crop_rect));
    return true;
}

} // namespace relevio
