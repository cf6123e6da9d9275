#pragma once

#include "core/base_tool.h"
#include "core/preview_handle.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace relevio {

class ToolManager;

// Places probes. A sampling point is dragged from the centre of its number box to the tip of its
// leader line; a visual or destructive probe is placed by a click and linked to sampling points
// chosen in a dialog.
class CreateProbeTool : public BaseTool {
public:
    static constexpr double MIN_DRAG_LENGTH = 5.0; // Manhattan length, scene units

    CreateProbeTool(MainWindow* owner, const QString& probe_type, ToolManager& manager);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_release(QMouseEvent* event) override;

    const QString& probe_type() const { return probe_type_; }
    QGraphicsItem* preview_item() const { return preview_.item(); }

private:
    bool is_sampling_point() const;
    void reset();
    void create_sampling_point(QPointF end);
    void create_linked_probe(QPointF position);

    QString probe_type_;
    ToolManager& manager_;
    std::optional<QPointF> drag_start_;
    PreviewHandle preview_;
};

} // namespace relevio
