/*
 * Each left-button release builds a furniture record from the symbol and sizes given at
 * construction and adds it to the plan; the tool keeps no state between clicks.
 */
#include "plan/tools/place_furniture_tool.h"

#include "core/records/plan_models.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/plan_tool_support.h"

#include <QMouseEvent>

namespace relevio {

PlaceFurnitureTool::PlaceFurnitureTool(PlanDrawerTab& tab, QString symbol, double width, double height)
    : BaseTool(&tab), symbol_type(std::move(symbol)), default_width(width), default_height(height),
      tab_(tab) {}

void PlaceFurnitureTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF at = scene_pos(event);
    Json values = Json::object();
    // A new id for each release keeps repeated placements of the same symbol as separate records.
    values["id"] = Record::new_id().toStdString();
    values["symbol_type"] = symbol_type.toStdString();
    // The pointer position is stored as it is, with no snapping to the grid or to walls.
    values["x"] = at.x();
    values["y"] = at.y();
    // A size typed in the panel replaces these when the record is added.
    values["width"] = default_width;
    values["height"] = default_height;
    add_plan_record(tab_, FurnitureModel::create(values));
}

} // namespace relevio
