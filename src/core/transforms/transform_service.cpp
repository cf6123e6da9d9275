/*
 * Checks that a transform has something to act on, then hands a new command to the target's
 * history, which runs it. The return value reports that the command was handed over. The commands
 * keep a reference to the target, which must therefore outlive them.
 */
#include "core/transforms/transform_service.h"

#include "core/transforms/crop_command.h"
#include "core/transforms/flip_project_command.h"
#include "core/history_service.h"
#include "core/transforms/project_transforms.h"
#include "core/transforms/rotate_project_command.h"
#include "core/transforms/transform_target.h"

namespace relevio {

bool TransformService::can_transform() const {
    return target_.transform_history() && !target_.transform_source_image().isNull();
}

bool TransformService::rotate(double angle) {
    if (!can_transform()) {
        return false;
    }
    target_.transform_history()->execute(std::make_unique<RotateProjectCommand>(target_, angle));
    return true;
}

bool TransformService::flip(const QString& mode) {
    if (!can_transform()) {
        return false;
    }
    target_.transform_history()->execute(std::make_unique<FlipProjectCommand>(target_, mode));
    return true;
}

bool TransformService::crop(const QRectF& crop_rect) {
    // The order matters: the history and picture are checked before the rectangle. The same
    // rounding as in CropCommand is used, so a crop that would leave no pixels is refused before
    // it reaches the history.
    if (!can_transform() ||
        !crop_pixel_rect(crop_rect).intersects(target_.transform_source_image().rect())) {
        return false;
    }
    target_.transform_history()->execute(std::make_unique<CropCommand>(target_, crop_rect));
    return true;
}

} // namespace relevio
