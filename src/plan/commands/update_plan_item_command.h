#pragma once

#include "base/json.h"
#include "core/command.h"
#include "core/records/record.h"

class QGraphicsItem;

namespace relevio {

class PlanDrawerTab;

// Sets fields of one plan record: the state after is the state before with `new_properties` set,
// unvalidated. Each run puts a fresh copy of its state into the plan and onto the item showing it,
// so that live edits of the shown record never alter the states the history keeps.
class UpdatePlanItemCommand : public Command {
public:
    UpdatePlanItemCommand(PlanDrawerTab& plan_tab, QGraphicsItem* item_to_update,
                          RecordPtr before_state_model, const Json& new_properties);

    void execute() override;
    void undo() override;

    const RecordPtr& before_state() const { return before_; }
    const RecordPtr& after_state() const { return after_; }

private:
    void apply(const RecordPtr& state);

    PlanDrawerTab& tab_;
    RecordPtr before_;
    RecordPtr after_;
};

} // namespace relevio
