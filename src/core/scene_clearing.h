#pragma once

class QGraphicsScene;

namespace relevio {

// Removes and deletes every item of the scene in time linear in their number. Items added since the
// event loop last ran wait in the scene's list of items to polish, and removing one searches that
// list: a scene filled and cleared without the loop running (a project opened from the command
// line, or rebuilt twice in a row) cost N² steps, minutes for a plan of a million walls. The
// waiting polish is done first.
void clear_scene(QGraphicsScene& scene);
// Only the waiting polish, for a scene about to be destroyed with its items.
void flush_scene_polish(QGraphicsScene& scene);

} // namespace relevio
