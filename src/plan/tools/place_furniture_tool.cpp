/*
 * Each left-button release adds one furniture record at the pointer's scene position, in the size
 * valid at that moment. Nothing is remembered between clicks.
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

QSizeF PlaceFurnitureTool::placed_size() const {
    // The hook may be unset, and a set hook may still return no size; both cases fall through to
    // the constructor's values. With defaults of 50 x 50, a panel answering 60 x 40 wins.
    if (tab_.hooks().furniture_panel_size) {
        if (const std::optional<QSizeF> size = tab_.hooks().furniture_panel_size()) {
            return *size;
        }
    }
    return {default_width, default_height};
}

void PlaceFurnitureTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF at = scene_pos(event);
    // Asked for again at each click, so a change in the panel applies to the next symbol and
    // leaves those already placed alone.
    const QSizeF size = placed_size();
    Json values = Json::object();
    values["id"] = Record::new_id().toStdString();
    values["symbol_type"] = symbol_type.toStdString();
    values["x"] = at.x();
    values["y"] = at.y();
    values["width"] = size.width();
    values["height"] = size.height();
    add_plan_record(tab_, FurnitureModel::create(values));
}

} // namespace relevio
