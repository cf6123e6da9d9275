#pragma once

#include "core/base_tool.h"

namespace relevio {

class ToolManager;

// A one-shot tool: activating it asks which probes a new ZPSO box links, adds the box on the active
// layer, then hands over to the default tool, so it never stays active.
class CreateZPSOTool : public BaseTool {
public:
    // Where the box and the end of its line sit, from the mean of the linked probes' box centres.
    static constexpr double BOX_OFFSET = 20.0;
    static constexpr double LINE_END_OFFSET_X = 70.0;

    CreateZPSOTool(MainWindow* owner, ToolManager& manager);

    void activate() override;

private:
    void create_zpso();

    ToolManager& manager_;
};

} // namespace relevio
