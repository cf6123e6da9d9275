#pragma once

#include "core/base_tool.h"

namespace relevio {

class ToolManager;

// Places a geometric symbol in the last-used shape style where the mouse is released.
class CreateShapeTool : public BaseTool {
public:
    CreateShapeTool(MainWindow* owner, ToolManager& manager);

    void activate() override;
    void on_release(QMouseEvent* event) override;

private:
    ToolManager& manager_;
};

} // namespace relevio
