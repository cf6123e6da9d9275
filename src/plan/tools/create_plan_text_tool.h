#pragma once

#include "core/base_tool.h"

namespace relevio {

class PlanDrawerTab;

// A click asks for a text and places it with its top-left corner at the click.
class CreatePlanTextTool : public BaseTool {
public:
    explicit CreatePlanTextTool(PlanDrawerTab& tab);

    void on_release(QMouseEvent* event) override;

private:
    PlanDrawerTab& tab_;
};

} // namespace relevio
