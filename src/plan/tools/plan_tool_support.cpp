/*
 * Small helpers for the plan tools: numbers read from the settings, points written as JSON, and
 * new records added through the history.
 */
#include "plan/tools/plan_tool_support.h"

#include "base/app_settings_manager.h"
#include "core/history_service.h"
#include "core/records/plan_models.h"
#include "plan/commands/add_plan_item_command.h"
#include "plan/plan_drawer_tab.h"

namespace relevio {

double setting_number(const AppSettingsManager& settings, const QString& key, double fallback) {
    const Json value = settings.get(key, fallback);
    // No conversion is tried: a number stored as text gives the fallback.
    return value.is_number() ? value.get<double>() : fallback;
}

Json plan_point_json(QPointF point) {
    return Json::array({point.x(), point.y()});
}

void add_plan_record(PlanDrawerTab& tab, const RecordPtr& record) {
    // What the user typed in the tool's panel is what the next object gets.
    RecordPtr placed = record;
    Json values = record ? record->to_json() : Json();
    // The record is rebuilt from the JSON only when apply_next_values() returns true; otherwise
    // the caller's own record is added.
    if (record && tab.apply_next_values(values)) {
        placed = create_plan_record(record->kind(), values);
    }
    tab.history_service->execute(std::make_unique<AddPlanItemCommand>(tab, placed));
}

} // namespace relevio
