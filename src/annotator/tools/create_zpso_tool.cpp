/*
 * Builds a ZPSO record in one pass at activation, with no mouse events involved. The project's
 * probes feed a dialog, and the chosen ones supply the label, the link ids and the mean position
 * from which the box is offset. Each early exit leaves the project without a new record, and
 * control still returns to activate(), which then switches tools.
 */
#include "annotator/tools/create_zpso_tool.h"

#include "project/asbestos_results.h"

#include "annotator/annotator_styles.h"
#include "annotator/dialogs/zpso_dialog.h"
#include "annotator/tools/annotator_tool_support.h"
#include "annotator/tools/tool_manager.h"
#include "base/user_dialogs.h"
#include "core/records/annotation_models.h"
#include "project/project_utils.h"

#include <algorithm>

namespace relevio {

CreateZPSOTool::CreateZPSOTool(ToolOwner* owner, ToolManager& manager)
    : BaseTool(owner), manager_(manager) {}

void CreateZPSOTool::activate() {
    create_zpso();
    // Reached after a cancelled or refused creation too. The check matters because calling an
    // empty std::function throws.
    if (manager_.hooks().activate_default_tool) {
        manager_.hooks().activate_default_tool();
    }
}

void CreateZPSOTool::create_zpso() {
    const RecordList probes = project_probes(*this);
    if (probes.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Information, dialog_parent(),
                                    QStringLiteral("Action Impossible"),
                                    QStringLiteral("Aucun sondage n'a été créé sur ce plan."));
        return;
    }
    ZPSODialog dialog(probes, dialog_parent());
    if (!run_probe_dialog(dialog)) {
        return;
    }
    const RecordList chosen = dialog.get_selected_probes();
    // Besides telling the user, this return guarantees a non-zero divisor for the mean below.
    if (chosen.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, dialog_parent(),
                                    QStringLiteral("Aucune Sélection"),
                                    QStringLiteral("Aucun sondage n'a été coché."));
        return;
    }
    QStringList numbers;
    Json linked_ids = Json::array();
    QPointF sum;
    for (const RecordPtr& probe : chosen) {
        numbers << probe->text("number");
        linked_ids.push_back(probe->id().toStdString());
        // Only start_pos is averaged, so the direction and length of leader lines do not influence
        // the placement.
        sum += probe->point("start_pos");
    }
    const QPointF mean = sum / static_cast<double>(chosen.size());
    // The box keeps clear of the points it names by as much as the markers have grown.
    const double scale =
        manager_.styles().sizes_chosen(MarkerKind::Zpso) ? 1.0 : manager_.styles().picture_scale();
    // Probes at (100, 100) and (200, 140) have their mean at (150, 120): at scale 1 the box goes
    // to (170, 140) and the line ends at (220, 140); at scale 2 they are (190, 160) and (290,
    // 160). Both use the same vertical offset, so the line starts out horizontal.
    const QPointF box(mean.x() + BOX_OFFSET * scale, mean.y() + BOX_OFFSET * scale);
    const QPointF line_end(mean.x() + LINE_END_OFFSET_X * scale, mean.y() + BOX_OFFSET * scale);
    const QString layer =
        manager_.hooks().active_layer_id ? manager_.hooks().active_layer_id() : QStringLiteral("default");
    // The box point is stored twice, as position and as start_pos, so the two agree at creation.
    const RecordPtr record =
        ZPSOModel::create({{"id", Record::new_id().toStdString()},
                           {"layer_id", layer.toStdString()},
                           {"position", point_json(box)},
                           {"text", linked_label(QStringLiteral("ZPSO"), numbers).toStdString()},
                           {"linked_probe_ids", linked_ids},
                           {"start_pos", point_json(box)},
                           {"end_pos", point_json(line_end)}});
    add_new_record(*this, record, &manager_.styles());
}

} // namespace relevio
