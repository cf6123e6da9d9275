/*
 * A left-button release opens a text dialog and, given a non-empty answer, adds one plan text
 * record at the release point.
 */
#include "plan/tools/create_plan_text_tool.h"

#include "base/user_dialogs.h"
#include "core/records/plan_models.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/plan_tool_support.h"

#include <QMouseEvent>

namespace relevio {

CreatePlanTextTool::CreatePlanTextTool(PlanDrawerTab& tab) : BaseTool(&tab), tab_(tab) {}

void CreatePlanTextTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Worked out before the dialog runs, so a view that scrolls or zooms meanwhile can't shift the
    // spot.
    const QPointF at = scene_pos(event);
    const std::optional<QString> text =
        user_dialogs().get_text(dialog_parent(), QStringLiteral("Ajouter du Texte au Plan"),
                                QStringLiteral("Texte :"), QStringLiteral("Pièce"));
    // No answer and an empty one both end without a record; a text of spaces alone passes.
    if (!text || text->isEmpty()) {
        return;
    }
    Json values = Json::object();
    values["id"] = Record::new_id().toStdString();
    values["x"] = at.x();
    values["y"] = at.y();
    values["text"] = text->toStdString();
    add_plan_record(tab_, PlanTextModel::create(values));
}

} // namespace relevio
