/*
 * Collects the records shown by the given items, then removes each record and its item by id. Undo
 * checks list and scene separately and restores only what is absent, so nothing is doubled.
 */
#include "plan/commands/delete_plan_items_command.h"

#include "plan/commands/plan_command_support.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"

namespace relevio {

DeletePlanItemsCommand::DeletePlanItemsCommand(PlanDrawerTab& plan_tab,
                                               const std::vector<QGraphicsItem*>& items_to_delete)
    : tab_(plan_tab) {
    for (QGraphicsItem* item : items_to_delete) {
        if (const PlanItemProtocol* plan_item = as_plan_item(item); plan_item && plan_item->model()) {
            records_.push_back(plan_item->model());
        }
    }
}

void DeletePlanItemsCommand::execute() {
    for (RecordPtr& record : records_) {
        const QString id = record->id();
        if (RecordPtr removed = remove_plan_record(tab_.project_items(), id)) {
            // The plan may by now hold another object under this id than the one collected.
            // Keeping the removed one lets undo restore the latest state; without a match the
            // earlier record stays.
            record = std::move(removed);
        }
        remove_plan_item(tab_, id);
    }
    tab_.mark_as_unsaved();
}

void DeletePlanItemsCommand::undo() {
    for (const RecordPtr& record : records_) {
        const QString id = record->id();
        if (!find_plan_record(tab_.project_items(), id)) {
            tab_.project_items().push_back(record);
        }
        if (!tab_.find_item_by_model_id(id)) {
            show_plan_record(tab_, record);
        }
    }
    tab_.mark_as_unsaved();
}

} // namespace relevio
