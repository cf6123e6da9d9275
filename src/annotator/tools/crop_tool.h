#pragma once

#include "core/base_tool.h"
#include "core/preview_handle.h"

#include <QPointF>
#include <optional>

namespace relevio {

class ToolManager;

// Drags a rectangle over the background and, once the user confirms, hands it to the crop hook.
class CropTool : public BaseTool {
public:
    static constexpr double MIN_SIDE = 10.0; // scene units

    CropTool(MainWindow* owner, ToolManager& manager);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_release(QMouseEvent* event) override;

    QGraphicsItem* preview_item() const { return preview_.item(); }

private:
    void reset();

    ToolManager& manager_;
    std::optional<QPointF> drag_start_;
    PreviewHandle preview_;
};

} // namespace relevio
