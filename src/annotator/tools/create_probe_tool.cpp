/*
 * Creates probe records by two gestures chosen from the probe type. For a sampling point, press
 * stores the start and shows a line, move stretches it, and release turns it into a record;
 * drag_start_ and preview_ are set and cleared together. For other types press and move do
 * nothing, and release opens a dialog whose chosen probes supply the new record's number and
 * links. Both paths end in add_new_record() with the manager's styles.
 */
#include "annotator/tools/create_probe_tool.h"

#include "project/asbestos_results.h"

#include "core/records/annotation_models.h"
#include "annotator/tools/annotator_tool_support.h"
#include "annotator/dialogs/svsd_relation_dialog.h"
#include "annotator/tools/tool_manager.h"
#include "base/user_dialogs.h"
#include "project/project_manager.h"
#include "project/project_utils.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPen>
#include <algorithm>

namespace relevio {

CreateProbeTool::CreateProbeTool(ToolOwner* owner, const QString& probe_type, ToolManager& manager)
    : BaseTool(owner), probe_type_(probe_type), manager_(manager) {}

// This test selects the gesture everywhere in the class: "prelevement" is dragged, and any other
// type is placed by a click.
bool CreateProbeTool::is_sampling_point() const {
    return probe_type_ == QLatin1String("prelevement");
}

void CreateProbeTool::activate() {
    reset();
    set_no_drag_mode();
}

// Drops an unfinished drag without creating a record, then blanks the status text.
void CreateProbeTool::deactivate() {
    reset();
    show_status(QString());
}

void CreateProbeTool::reset() {
    preview_.clear();
    drag_start_.reset();
}

void CreateProbeTool::on_press(QMouseEvent* event) {
    if (!is_sampling_point() || event->button() != Qt::LeftButton) {
        return;
    }
    // Clears what an earlier press may have left if its release never arrived, so two previews
    // cannot coexist.
    reset();
    const QPointF start = scene_pos(event);
    drag_start_ = start;
    QPen pen(Qt::yellow, 2);
    pen.setStyle(Qt::DashLine);
    // Starts with zero length; on_move() then changes only the far end.
    auto* line = new QGraphicsLineItem(QLineF(start, start));
    line->setPen(pen);
    preview_.show(scene(), line);
}

void CreateProbeTool::on_move(QMouseEvent* event) {
    // The cast gives null when no preview exists, so moves without a preceding press are ignored.
    auto* line = dynamic_cast<QGraphicsLineItem*>(preview_.item());
    if (!is_sampling_point() || !line || !drag_start_) {
        return;
    }
    line->setLine(QLineF(*drag_start_, scene_pos(event)));
}

void CreateProbeTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (is_sampling_point()) {
        create_sampling_point(scene_pos(event));
    } else {
        create_linked_probe(scene_pos(event));
    }
}

void CreateProbeTool::create_sampling_point(QPointF end) {
    // A release can arrive without a press handled by this tool; there is then no start point to
    // use.
    if (!preview_.is_shown() || !drag_start_) {
        reset();
        return;
    }
    const QPointF start = *drag_start_;
    // A click without a drag creates nothing.
    if ((end - start).manhattanLength() < MIN_DRAG_LENGTH) {
        reset();
        return;
    }
    ProjectManager* project = project_manager();
    // The number is requested only once the drag is long enough; without a project it is "1".
    const QString number = project ? project->get_next_number(probe_type_) : QStringLiteral("1");
    const RecordPtr record = AnnotationModel::create({{"id", Record::new_id().toStdString()},
                                                      {"probe_type", probe_type_.toStdString()},
                                                      {"start_pos", point_json(start)},
                                                      {"end_pos", point_json(end)},
                                                      {"number", number.toStdString()}});
    add_new_record(*this, record, &manager_.styles());
    reset();
}

void CreateProbeTool::create_linked_probe(QPointF position) {
    const RecordList probes = project_probes(*this);
    // At least one sampling point must exist, yet the dialog below receives the full probe list,
    // other types included.
    const bool has_sampling_point = std::any_of(probes.begin(), probes.end(), [](const RecordPtr& probe) {
        return probe->text("probe_type") == QLatin1String("prelevement");
    });
    if (!has_sampling_point) {
        user_dialogs().show_message(
            UserDialogs::MessageKind::Information, dialog_parent(), QStringLiteral("Action Impossible"),
            QStringLiteral("Veuillez créer au moins un prélèvement avant de créer un SV ou SD."));
        return;
    }
    SVSDRelationDialog dialog(probes, dialog_parent());
    if (!run_probe_dialog(dialog)) {
        return;
    }
    const RecordList linked = dialog.get_selected_probes();
    // Accepting the dialog with nothing chosen ends silently, so a record made here has at least
    // one link.
    if (linked.empty()) {
        return;
    }
    QStringList numbers;
    QStringList ids;
    // Numbers and ids are gathered in the same order: numbers only build the visible label, ids
    // form the stored link.
    for (const RecordPtr& probe : linked) {
        numbers << probe->text("number");
        ids << probe->id();
    }
    // The upper-case type is used for the label alone; the record keeps probe_type_ as given.
    const QString number = linked_label(probe_type_.toUpper(), numbers);
    Json linked_ids = Json::array();
    for (const QString& id : ids) {
        linked_ids.push_back(id.toStdString());
    }
    // Both ends are the click position, so the new probe starts with a leader line of zero length.
    const RecordPtr record = AnnotationModel::create({{"id", Record::new_id().toStdString()},
                                                      {"probe_type", probe_type_.toStdString()},
                                                      {"start_pos", point_json(position)},
                                                      {"end_pos", point_json(position)},
                                                      {"number", number.toStdString()},
                                                      {"linked_probe_ids", linked_ids}});
    // No reset is needed here, since on_press() never starts a drag for these types.
    add_new_record(*this, record, &manager_.styles());
}

} // namespace relevio
