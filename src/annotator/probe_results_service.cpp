#include "annotator/probe_results_service.h"

#include "annotator/commands/update_properties_command.h"
#include "annotator/dialogs/amiante_results_dialog.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "base/user_dialogs.h"
#include "core/history_service.h"
#include "core/records/annotation_models.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

namespace relevio {

std::vector<ProbeResultsService::Update>
ProbeResultsService::build_updates(const RecordList& probes,
                                   const std::vector<std::pair<QString, QString>>& results,
                                   const QGraphicsScene& scene) {
    std::vector<Update> updates;
    for (const auto& [id, result] : results) {
        const auto probe = std::find_if(probes.begin(), probes.end(),
                                        [&id = id](const RecordPtr& record) { return record->id() == id; });
        if (probe == probes.end() || (*probe)->text("result") == result) {
            continue;
        }
        QGraphicsItem* item = find_item_by_model_id(scene, id);
        if (!item) {
            continue;
        }
        Json change = Json::object();
        change["result"] = result.toStdString();
        change["color_hex"] =
            result == QLatin1String("Positif") ? RESULT_POSITIVE_COLOR : RESULT_NEGATIVE_COLOR;
        updates.emplace_back(item, std::move(change));
    }
    return updates;
}

bool ProbeResultsService::update_amiante_results() {
    const ProbeResultsServices& s = services_;
    if (!s.context || !s.parent || !s.project || !s.layers || !s.history || !s.scene) {
        return false;
    }
    RecordList probes;
    for (const RecordPtr& record : s.project->annotations) {
        if (AnnotationModel::is(record)) {
            probes.push_back(record);
        }
    }
    if (probes.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Information, s.parent,
                                    QStringLiteral("Action impossible"),
                                    QStringLiteral("Aucun prélèvement à mettre à jour."));
        return false;
    }
    const std::vector<ReportRow> rows = s.layers->get_probes_for_report().first;
    AmianteResultsDialog dialog(rows, s.parent);
    if (user_dialogs().exec_dialog(dialog) != QDialog::Accepted) {
        return false;
    }
    std::vector<Update> updates = build_updates(probes, dialog.get_results(), *s.scene);
    if (updates.empty()) {
        return false;
    }
    std::vector<QGraphicsItem*> items;
    std::vector<Json> changes;
    for (auto& [item, change] : updates) {
        items.push_back(item);
        changes.push_back(std::move(change));
    }
    s.history->execute(std::make_unique<UpdatePropertiesCommand>(*s.context, items, std::move(changes)));
    // Linked SV, SD and ZPSO boxes take their colour from the sampling points' results.
    for (QGraphicsItem* item : s.scene->items()) {
        AnnotationItemProtocol* annotation = as_annotation_item(item);
        if (annotation && (AnnotationModel::is(annotation->model()) || ZPSOModel::is(annotation->model()))) {
            annotation->update();
        }
    }
    if (s.refresh_panels) {
        s.refresh_panels();
    }
    return true;
}

} // namespace relevio
