/*
 * Puts a record into the plan sequence and its item into the scene; undo takes both out again by
 * id.
 */
#include "plan/commands/add_plan_item_command.h"

#include "plan/commands/plan_command_support.h"
#include "plan/plan_drawer_tab.h"

namespace relevio {

AddPlanItemCommand::AddPlanItemCommand(PlanDrawerTab& plan_tab, RecordPtr model)
    : tab_(plan_tab), model_(std::move(model)), added_state_(model_->deep_copy()) {}

void AddPlanItemCommand::execute() {
    // The first run shares the caller's record, later runs insert a new copy, so added_state_
    // itself never enters the plan.
    const RecordPtr record = executed_once_ ? added_state_->deep_copy() : model_;
    executed_once_ = true;
    tab_.project_items().push_back(record);
    show_plan_record(tab_, record);
    tab_.mark_as_unsaved();
}

void AddPlanItemCommand::undo() {
    const QString id = model_->id();
    remove_plan_record(tab_.project_items(), id);
    remove_plan_item(tab_, id);
    tab_.mark_as_unsaved();
}

} // namespace relevio
