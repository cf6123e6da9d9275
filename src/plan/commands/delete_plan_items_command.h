#pragma once

#include "core/command.h"
#include "core/records/record.h"

#include <vector>

class QGraphicsItem;

namespace relevio {

class PlanDrawerTab;

// Deletes plan records and their items. Undo appends the records again at the end of the plan, in
// the order they were given.
class DeletePlanItemsCommand : public Command {
public:
    // Items that show no record are skipped.
    DeletePlanItemsCommand(PlanDrawerTab& plan_tab, const std::vector<QGraphicsItem*>& items_to_delete);

    void execute() override;
    void undo() override;

    const RecordList& records() const { return records_; }

private:
    PlanDrawerTab& tab_;
    // What each execute removed: the record the plan held under each id at that moment.
    RecordList records_;
};

} // namespace relevio
