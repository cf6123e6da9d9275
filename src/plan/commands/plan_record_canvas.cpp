/*
 * Carries out a shared record command's requests on the plan tab, casting scene items to plan
 * items where a record or refresh is wanted.
 */
#include "plan/commands/plan_record_canvas.h"

#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"

namespace relevio {

QGraphicsItem* PlanRecordCanvas::find_item(const QString& id) const {
    return tab_.find_item_by_model_id(id);
}

RecordPtr PlanRecordCanvas::record_of(const QGraphicsItem* item) const {
    const PlanItemProtocol* plan_item = as_plan_item(item);
    // Null for an item that is not a plan item, so callers must check.
    return plan_item ? plan_item->model() : nullptr;
}

void PlanRecordCanvas::refresh(QGraphicsItem* item) const {
    if (PlanItemProtocol* plan_item = as_plan_item(item)) {
        plan_item->update();
    }
}

RecordList* PlanRecordCanvas::own_records() const {
    // The address of the tab's own list, so edits through it change the plan directly.
    return &tab_.project_items();
}

RecordList& PlanRecordCanvas::annotation_records() const {
    return tab_.project().annotations;
}

RecordList& PlanRecordCanvas::plan_records() const {
    return tab_.project().plan_objects;
}

void PlanRecordCanvas::mark_as_unsaved() const {
    tab_.mark_as_unsaved();
}

} // namespace relevio
