#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QPointF>
#include <QString>

namespace relevio {

class AppSettingsManager;
class PlanDrawerTab;

// A number from the settings, or `fallback` when it is missing or not a number.
double setting_number(const AppSettingsManager& settings, const QString& key, double fallback);
Json plan_point_json(QPointF point);
// Adds the record through the plan history (one undoable step).
void add_plan_record(PlanDrawerTab& tab, const RecordPtr& record);

} // namespace relevio
