/*
 * Switches one plan record between two stored states. Both directions go through apply(), which
 * looks up the record and its item by id, replaces what it finds, and announces the change.
 */
#include "plan/commands/update_plan_item_command.h"

#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"

#include <algorithm>

namespace relevio {

UpdatePlanItemCommand::UpdatePlanItemCommand(PlanDrawerTab& plan_tab, QGraphicsItem* /*item_to_update*/,
                                             RecordPtr before_state_model, const Json& new_properties)
    : tab_(plan_tab), before_(std::move(before_state_model)), after_(before_->deep_copy()) {
    // The item is found again by id at each run: a rebuild of the scene may have replaced it.
    for (auto it = new_properties.begin(); it != new_properties.end(); ++it) {
        // Keys the record has no field for are skipped, so they cannot add new fields.
        if (after_->has_field(it.key())) {
            after_->set(it.key(), it.value());
        }
    }
}

void UpdatePlanItemCommand::execute() {
    apply(after_);
}

void UpdatePlanItemCommand::undo() {
    apply(before_);
}

void UpdatePlanItemCommand::apply(const RecordPtr& state) {
    // List and item are handed this same copy, so both refer to one record after the run.
    const RecordPtr shown = state->deep_copy();
    const QString id = before_->id();
    RecordList& records = tab_.project_items();
    const auto entry = std::find_if(records.begin(), records.end(),
                                    [&id](const RecordPtr& record) { return record->id() == id; });
    if (entry != records.end()) {
        *entry = shown;
    }
    if (QGraphicsItem* item = tab_.find_item_by_model_id(id)) {
        if (PlanItemProtocol* plan_item = as_plan_item(item)) {
            // The new model goes in before update(), which recomputes the item's geometry from it.
            plan_item->set_model(shown);
            plan_item->update();
        }
    }
    Q_EMIT tab_.selection_or_tool_changed();
    tab_.mark_as_unsaved();
}

} // namespace relevio
