#pragma once

#include "core/command.h"
#include "core/records/record.h"

namespace relevio {

class PlanDrawerTab;

// Adds one plan record to the project's plan and its item to the plan scene.
class AddPlanItemCommand : public Command {
public:
    AddPlanItemCommand(PlanDrawerTab& plan_tab, RecordPtr model);

    void execute() override;
    void undo() override;

    const RecordPtr& model() const { return model_; }

private:
    PlanDrawerTab& tab_;
    RecordPtr model_;
    // The record as it was added. The record object itself may be edited live while it is shown
    // (a drag of its handles) after an undo of those edits took it out of the plan: a redo must
    // bring back what was added, not what the object became.
    RecordPtr added_state_;
    bool executed_once_ = false;
};

} // namespace relevio
