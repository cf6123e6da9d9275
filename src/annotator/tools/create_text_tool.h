#pragma once

#include "core/base_tool.h"

namespace relevio {

// Places a free text where the mouse is released, after asking for it.
class CreateTextTool : public BaseTool {
public:
    explicit CreateTextTool(MainWindow* owner);

    void activate() override;
    void on_release(QMouseEvent* event) override;
};

} // namespace relevio
