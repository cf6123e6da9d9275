#pragma once

#include "core/base_polygon_tool.h"

namespace relevio {

// Draws a named room outline click by click; finishing asks for the room's name.
class CreateZoneTool : public BasePolygonTool {
public:
    static constexpr const char* PREVIEW_ID = "preview_zone";

    explicit CreateZoneTool(MainWindow* owner);

    void activate() override;
    void deactivate() override;
};

} // namespace relevio
