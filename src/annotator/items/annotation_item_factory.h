#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QString>
#include <memory>

class QGraphicsItem;
class QGraphicsScene;

namespace relevio {

class ProjectManager;

// The kind-to-item table: the item that draws an annotation record, given the project manager
// where the item needs it (probes, ZPSO boxes, groups). Null for plan records and for kinds
// without an item. The caller adds the item to a scene (scene.addItem(item.release())).
std::unique_ptr<QGraphicsItem> create_annotation_item(const RecordPtr& record,
                                                      ProjectManager* project_manager);

// The same table without ZPSO boxes, which a group never holds: what a group and ungrouping
// build for the group's children.
std::unique_ptr<QGraphicsItem> create_group_child_item(const RecordPtr& record,
                                                       ProjectManager* project_manager);

// The first item of the scene (children of groups included), in the order the items were
// added, whose record has that id; null when none shows it.
QGraphicsItem* find_item_by_model_id(const QGraphicsScene& scene, const QString& id);

// The layer visibility rule applied to every annotation item of the scene, group children
// included (each by its own record's layer).
void update_scene_visibility(const QGraphicsScene& scene, const Json& layers);

} // namespace relevio
