#pragma once

#include "core/records/record.h"

#include <memory>

class QGraphicsItem;

namespace relevio {

// The item that draws a plan record, built on the record itself (no copy): walls, doors,
// windows, furniture, plan texts, stairs, dimension lines and rooms. Null for any other record.
// The caller adds the item to a scene (scene.addItem(item.release())).
std::unique_ptr<QGraphicsItem> _create_graphic_item_from_model(const RecordPtr& model);

} // namespace relevio
