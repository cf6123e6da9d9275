/*
 * Turns annotation records into graphics items and finds those items again once they are in a
 * scene. A switch on the record's kind picks the item class; the variant for group children
 * filters first and then goes through the same switch, so both agree on which class draws a kind.
 * The two scene functions reach items through the cast to AnnotationItemProtocol and pass over
 * whatever else the scene holds.
 */
#include "annotator/items/annotation_item_factory.h"

#include "annotator/items/annotation_item.h"
#include "annotator/items/group_item.h"
#include "annotator/items/highlight_item.h"
#include "annotator/items/legend_item.h"
#include "annotator/items/logo_item.h"
#include "annotator/items/shape_item.h"
#include "annotator/items/text_item.h"
#include "annotator/items/zone_item.h"
#include "annotator/items/zpso_item.h"

#include <QGraphicsScene>

namespace relevio {

std::unique_ptr<QGraphicsItem> create_annotation_item(const RecordPtr& record,
                                                      ProjectManager* project_manager) {
    if (!record) {
        return nullptr;
    }
    switch (record->kind()) {
    case RecordKind::AnnotationModel:
        return std::make_unique<AnnotationItem>(record, project_manager);
    case RecordKind::ZPSOModel:
        return std::make_unique<ZPSOItem>(record, project_manager);
    case RecordKind::TextModel:
        return std::make_unique<TextItem>(record);
    case RecordKind::LogoModel:
        return std::make_unique<LogoItem>(record);
    case RecordKind::LegendModel:
        return std::make_unique<LegendItem>(record, project_manager);
    case RecordKind::HighlightModel:
        return std::make_unique<HighlightItem>(record);
    case RecordKind::ZoneModel:
        return std::make_unique<ZoneItem>(record);
    case RecordKind::ShapeModel:
        return std::make_unique<ShapeItem>(record);
    case RecordKind::GroupModel:
        return std::make_unique<GroupItem>(record, project_manager);
    // A kind with no case above ends in null, just as a null record does, so a caller must test
    // the result before using it.
    default:
        return nullptr;
    }
}

std::unique_ptr<QGraphicsItem> create_group_child_item(const RecordPtr& record,
                                                       ProjectManager* project_manager) {
    // Group children can therefore yield fewer items than there are records, and the two lists
    // must not be matched by index alone.
    if (!record || record->kind() == RecordKind::ZPSOModel) {
        return nullptr;
    }
    return create_annotation_item(record, project_manager);
}

QGraphicsItem* find_item_by_model_id(const QGraphicsScene& scene, const QString& id) {
    // Ascending stacking order: for items of equal z-value, the order they were added in.
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        const AnnotationItemProtocol* annotation = as_annotation_item(item);
        // The cast gives null for other items, and the record pointer is tested before its id is
        // read.
        if (annotation && annotation->model() && annotation->model()->id() == id) {
            return item;
        }
    }
    return nullptr;
}

void update_scene_visibility(const QGraphicsScene& scene, const Json& layers) {
    // Nothing is remembered: the rule reaches the items present at this moment, so items added
    // later need another call.
    for (QGraphicsItem* item : scene.items()) {
        if (AnnotationItemProtocol* annotation = as_annotation_item(item)) {
            annotation->update_visibility(layers);
        }
    }
}

} // namespace relevio
