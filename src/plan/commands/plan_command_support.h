#pragma once

#include "core/records/record.h"

#include <QString>

class QGraphicsItem;

namespace relevio {

class PlanDrawerTab;

// What the plan commands share: records are found by id, items by the id of the record they show,
// because the scene is rebuilt under the history.

// Removes the first record with that id; returns it, or null when there was none.
RecordPtr remove_plan_record(RecordList& records, const QString& id);
// The first record with that id, or null.
RecordPtr find_plan_record(const RecordList& records, const QString& id);
// Adds an item drawing `record` to the plan scene; returns it (null for a kind without item).
QGraphicsItem* show_plan_record(PlanDrawerTab& tab, const RecordPtr& record);
// Removes and destroys the item showing that id, if one does.
void remove_plan_item(PlanDrawerTab& tab, const QString& id);

} // namespace relevio
