#pragma once

#include "core/base_polygon_tool.h"

namespace relevio {

class PlanDrawerTab;

// The plan's polygon tool: a finished polygon becomes one add command on the plan history.
class CreatePolygonTool : public BasePolygonTool {
public:
    CreatePolygonTool(PlanDrawerTab& tab, PolygonToolOptions options);
};

// Rooms: click the corners, finish with a right click, a double-click or Return, then name it.
class CreateRoomTool : public CreatePolygonTool {
public:
    explicit CreateRoomTool(PlanDrawerTab& tab);

    void activate() override;
    void deactivate() override;
};

} // namespace relevio
