/*
 * The gesture lives in start_ and preview_, which a press sets together and a release or
 * deactivation clears together, while the record kind stays as given at construction.
 */
#pragma once

#include "core/base_tool.h"
#include "core/preview_handle.h"
#include "core/records/record_kind.h"

#include <QPointF>
#include <optional>

namespace relevio {

class PlanDrawerTab;

// Press-drag-release drawing of a two-point record (stairs, dimension lines) on the grid.
class CreateLineBasedTool : public BaseTool {
public:
    CreateLineBasedTool(PlanDrawerTab& tab, RecordKind model_kind);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_release(QMouseEvent* event) override;

    RecordKind model_kind() const { return kind_; }
    QGraphicsItem* preview_item() const { return preview_.item(); }

private:
    QPointF grid_point(QMouseEvent* event) const;

    PlanDrawerTab& tab_;
    RecordKind kind_;
    // Empty between drags, which makes on_move and on_release ignore events that no left press
    // began.
    std::optional<QPointF> start_;
    PreviewHandle preview_;
};

} // namespace relevio
