/*
 * Turns finished polygons into plan records: the options pass through with_plan_command before
 * BasePolygonTool gets them, and CreateRoomTool adds the room schema, its texts and hover tracking
 * while active.
 */
#include "plan/tools/create_room_tool.h"

#include "core/records/plan_models.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/plan_tool_support.h"

namespace relevio {

namespace {

// Corner minimums below 3 are raised, so 0 becomes 3 while 5 stays 5.
PolygonToolOptions with_plan_command(PlanDrawerTab& tab, PolygonToolOptions options) {
    options.min_vertices = std::max(3, options.min_vertices);
    // Replaces an executor already present in the options. The lambda keeps a reference to the
    // tab, which must therefore outlive it.
    options.command_executor = [&tab](BasePolygonTool&, const RecordPtr& record) {
        add_plan_record(tab, record);
    };
    return options;
}

PolygonToolOptions room_options() {
    PolygonToolOptions options;
    options.model_class = &RoomModel::schema();
    options.prompt =
        PolygonPrompt{QStringLiteral("Nom de la Pièce"), QStringLiteral("Nom :"), QStringLiteral("Pièce")};
    // The tool stays active: its hint stays too, and a room of too few corners is explained.
    options.prompt_again = true;
    options.too_few_message = QStringLiteral(
        "Une pièce a au moins 3 coins : aucune pièce n'a été créée. Cliquez pour recommencer.");
    return options;
}

} // namespace

CreatePolygonTool::CreatePolygonTool(PlanDrawerTab& tab, PolygonToolOptions options)
    : BasePolygonTool(&tab, with_plan_command(tab, std::move(options))) {}

CreateRoomTool::CreateRoomTool(PlanDrawerTab& tab) : CreatePolygonTool(tab, room_options()) {}

void CreateRoomTool::activate() {
    // Hover tracking is tied to activation; deactivate() turns it off again.
    set_hover_tracking(true);
    BasePolygonTool::activate();
}

void CreateRoomTool::deactivate() {
    set_hover_tracking(false);
    BasePolygonTool::deactivate();
}

} // namespace relevio
