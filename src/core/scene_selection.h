#pragma once

#include <functional>

class QGraphicsItem;
class QGraphicsScene;

namespace relevio {

// Selects every visible, selectable top-level item the predicate accepts, as one selection change:
// a group is selected as a whole, and the helper items of a tool (previews, aids, the background)
// stay out. Returns how many are selected afterwards.
int select_all_top_level(QGraphicsScene& scene, const std::function<bool(const QGraphicsItem*)>& accepts);

// Clears the selection; false when nothing was selected.
bool clear_selection(QGraphicsScene& scene);

} // namespace relevio
