/*
 * Finds plan records by a linear search on their id and keeps scene, selection and record list in
 * step. The commands change the record list first and then call the scene function for the same
 * id.
 */
#include "plan/commands/plan_command_support.h"

#include "plan/plan_drawer_tab.h"
#include "plan/plan_item_factory.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <algorithm>

namespace relevio {

RecordPtr remove_plan_record(RecordList& records, const QString& id) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&id](const RecordPtr& record) { return record->id() == id; });
    if (found == records.end()) {
        return nullptr;
    }
    // Copied out before erase, which destroys the list's own pointer.
    RecordPtr removed = *found;
    records.erase(found);
    return removed;
}

RecordPtr find_plan_record(const RecordList& records, const QString& id) {
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&id](const RecordPtr& record) { return record->id() == id; });
    return found == records.end() ? nullptr : *found;
}

QGraphicsItem* show_plan_record(PlanDrawerTab& tab, const RecordPtr& record) {
    std::unique_ptr<QGraphicsItem> item = _create_graphic_item_from_model(record);
    if (!item) {
        return nullptr;
    }
    // The scene takes ownership in addItem, so the unique_ptr must let go or the item would be
    // deleted twice.
    QGraphicsItem* shown = item.release();
    tab.plan_scene->addItem(shown);
    return shown;
}

void remove_plan_item(PlanDrawerTab& tab, const QString& id) {
    if (QGraphicsItem* item = tab.find_item_by_model_id(id)) {
        // Dropped from the selection before the delete, or the list would keep a dangling pointer.
        const bool was_selected = tab.selection.removeAll(item) > 0;
        tab.plan_scene->removeItem(item);
        delete item;
        // The selection was pruned first, so the scene's own notice finds nothing new: the
        // properties dock must still stop showing the item.
        if (was_selected) {
            Q_EMIT tab.selection_or_tool_changed();
        }
    }
}

} // namespace relevio
