/*
 * Turns one plan record into the graphics item that draws it, choosing the item class from the
 * record's kind. The new item receives the same shared record pointer, so the scene and the
 * project work on one record and not on two copies.
 */
#include "plan/plan_item_factory.h"

#include "plan/items/dimension_line_item.h"
#include "plan/items/door_item.h"
#include "plan/items/furniture_item.h"
#include "plan/items/plan_text_item.h"
#include "plan/items/room_item.h"
#include "plan/items/stairs_item.h"
#include "plan/items/wall_item.h"
#include "plan/items/window_item.h"

namespace relevio {

// Ownership stays with the returned pointer until the caller releases it to a scene.
std::unique_ptr<QGraphicsItem> _create_graphic_item_from_model(const RecordPtr& model) {
    if (!model) {
        return nullptr;
    }
    switch (model->kind()) {
    case RecordKind::WallModel:
        return std::make_unique<WallItem>(model);
    case RecordKind::DoorModel:
        return std::make_unique<DoorItem>(model);
    case RecordKind::WindowModel:
        return std::make_unique<WindowItem>(model);
    case RecordKind::FurnitureModel:
        return std::make_unique<FurnitureItem>(model);
    case RecordKind::PlanTextModel:
        return std::make_unique<PlanTextItem>(model);
    case RecordKind::StairsModel:
        return std::make_unique<StairsItem>(model);
    case RecordKind::DimensionLineModel:
        return std::make_unique<DimensionLineItem>(model);
    case RecordKind::RoomModel:
        return std::make_unique<RoomItem>(model);
    // A kind without a plan item is no error: the result is null, which callers must test before
    // adding it.
    default:
        return nullptr;
    }
}

} // namespace relevio
