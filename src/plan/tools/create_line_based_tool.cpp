/*
 * Turns a press-drag-release stroke into one two-point record. The press fixes a grid-snapped
 * start and puts a dashed line in the scene, moves stretch that line, and the release clears both
 * before it decides whether the stroke is long enough to hand to add_plan_record.
 */
#include "plan/tools/create_line_based_tool.h"

#include "core/records/plan_models.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/plan_tool_support.h"
#include "plan/tools/wall_snapper.h"

#include <QGraphicsLineItem>
#include <QMouseEvent>
#include <QPen>

namespace relevio {

CreateLineBasedTool::CreateLineBasedTool(PlanDrawerTab& tab, RecordKind model_kind)
    : BaseTool(&tab), tab_(tab), kind_(model_kind) {}

void CreateLineBasedTool::activate() {
    show_status(QStringLiteral("Cliquez-glissez pour dessiner la ligne."));
}

void CreateLineBasedTool::deactivate() {
    preview_.clear();
    start_.reset();
    show_status(QString());
}

QPointF CreateLineBasedTool::grid_point(QMouseEvent* event) const {
    return wall_snapping::snap_to_grid(scene_pos(event), tab_.grid_size);
}

void CreateLineBasedTool::on_press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    start_ = grid_point(event);
    auto* line = new QGraphicsLineItem(QLineF(*start_, *start_));
    line->setPen(QPen(Qt::cyan, 2, Qt::DashLine));
    preview_.show(scene(), line);
}

void CreateLineBasedTool::on_move(QMouseEvent* event) {
    auto* line = static_cast<QGraphicsLineItem*>(preview_.item());
    // Moves without a drag end here. The static cast relies on on_press putting only
    // QGraphicsLineItem objects into preview_.
    if (!line || !start_) {
        return;
    }
    line->setLine(QLineF(*start_, grid_point(event)));
}

void CreateLineBasedTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !preview_.item() || !start_) {
        return;
    }
    preview_.clear();
    // Copied out because the reset on the next line empties start_; a stroke rejected below
    // therefore leaves no drag state behind.
    const QPointF start = *start_;
    start_.reset();
    const QPointF end = grid_point(event);
    // One grid step is the minimum. With a grid of 20, ending on the start's own node gives 0 and
    // adds nothing, while the neighbouring node gives 20 and passes.
    if ((end - start).manhattanLength() < tab_.grid_size) {
        return;
    }
    Json values = Json::object();
    values["id"] = Record::new_id().toStdString();
    values["p1"] = plan_point_json(start);
    values["p2"] = plan_point_json(end);
    if (kind_ == RecordKind::WallModel) {
        values["thickness"] =
            setting_number(tab_.settings(), QStringLiteral("preferences.defaults.wall_thickness"), 8.0);
    }
    add_plan_record(tab_, create_plan_record(kind_, values));
}

} // namespace relevio
