/*
 * Turns dialog input about probes into undoable commands and keeps the state derived from results
 * up to date. Each command method checks the services it needs, gathers its input, pairs scene
 * items with JSON changes by record id and hands one command to the history.
 * refresh_result_dependents() works the other way round: it compares what the shown items hold
 * with the current records and updates those that differ. The dialogs never write to records here;
 * until execute() is called a cancelled or empty edit leaves the project as it was.
 */
#include "annotator/probe_results_service.h"

#include "annotator/commands/add_items_command.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/commands/update_properties_command.h"
#include "annotator/dialogs/amiante_results_dialog.h"
#include "annotator/dialogs/renumber_dialog.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "base/user_dialogs.h"
#include "core/history_service.h"
#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"
#include "project/layer_service.h"
#include "project/project_manager.h"
#include "project/sample_numbering.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHash>

namespace relevio {

// Looks up each id in an index of the shown items, built once per call, so the scene isn't
// searched again for every change. The order of the changes is kept in the result.
std::vector<ProbeResultsService::Update>
ProbeResultsService::build_updates(const std::vector<std::pair<QString, QString>>& changes,
                                   const QGraphicsScene& scene) {
    const QHash<QString, AnnotationItemProtocol*> shown = index_shown_items(&scene);
    std::vector<Update> updates;
    for (const auto& [id, result] : changes) {
        AnnotationItemProtocol* item = shown.value(id);
        // value() gives null for an id that has no shown item; an item whose record is not a probe
        // is skipped as well.
        if (!item || !AnnotationModel::is(item->model())) {
            continue;
        }
        Json change = Json::object();
        change["result"] = result.toStdString();
        // Result and colour travel in one change, so the colour can't lag behind the result it
        // stands for.
        change["color_hex"] = result_color(result).toStdString();
        updates.emplace_back(&item->graphics_item(), std::move(change));
    }
    return updates;
}

// Works in two passes: collect the items whose look depends on results, then compare each with
// freshly computed results. Only a mismatch leads to update(), which is where an item such as
// ZPSOItem rewrites its own colour.
void ProbeResultsService::refresh_result_dependents(QGraphicsScene& scene, const ProjectManager& project) {
    std::vector<AnnotationItemProtocol*> dependents;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        AnnotationItemProtocol* annotation = as_annotation_item(item);
        if (!annotation || !annotation->model()) {
            continue;
        }
        const Record& record = *annotation->model();
        if (AnnotationModel::is(record) || ZPSOModel::is(record) || is_results_legend(record)) {
            dependents.push_back(annotation);
        }
    }
    // With no dependents on the scene, the results needn't be computed at all.
    if (dependents.empty()) {
        return;
    }
    // Stays alive until the function returns, so it also covers the update() calls below, and
    // ZPSOItem::update() asks for_list() for results itself.
    const AsbestosResultsScope scope(project.annotations);
    AsbestosResults::for_list(project.annotations, [&dependents](const AsbestosResults& results) {
        for (AnnotationItemProtocol* annotation : dependents) {
            const Record& record = *annotation->model();
            // A legend is stale when its stored entries differ from the ones the results give now;
            // a probe or box is stale when its stored colour differs from the colour of its
            // effective result.
            const bool stale =
                is_results_legend(record)
                    ? record.text_pairs("entries") != results_legend_entries(results)
                    : record.text("color_hex") != result_color(results.effective_result(record));
            if (stale) {
                annotation->update();
            }
        }
    });
}

bool ProbeResultsService::update_amiante_results() {
    const ProbeResultsServices& s = services_;
    // refresh_panels is left out of this check because it is optional and tested just before its
    // call.
    if (!s.context || !s.parent || !s.project || !s.layers || !s.history || !s.scene) {
        return false;
    }
    const std::vector<ReportRow> rows = s.layers->get_probes_for_report().first;
    if (rows.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Information, s.parent,
                                    QStringLiteral("Action impossible"),
                                    QStringLiteral("Aucun prélèvement à mettre à jour."));
        return false;
    }
    AmianteResultsDialog dialog(rows, s.parent);
    if (user_dialogs().exec_dialog(dialog) != QDialog::Accepted) {
        return false;
    }
    std::vector<Update> updates = build_updates(dialog.get_changes(), *s.scene);
    // Accepting the dialog without a usable change ends here, so no empty command lands in the
    // undo history.
    if (updates.empty()) {
        return false;
    }
    std::vector<QGraphicsItem*> items;
    std::vector<Json> changes;
    // Splits the pairs into two parallel lists: items[i] belongs to changes[i]. The JSON is moved
    // out, so updates must not be read after this loop.
    for (auto& [item, change] : updates) {
        items.push_back(item);
        changes.push_back(std::move(change));
    }
    // Linked probes, boxes and results legends follow through the history's refresh.
    s.history->execute(std::make_unique<UpdatePropertiesCommand>(*s.context, items, std::move(changes)));
    if (s.refresh_panels) {
        s.refresh_panels();
    }
    return true;
}

// Follows the same path as update_amiante_results(), but takes its points from the project's
// annotations rather than from the layer service, so a missing layer service doesn't stop it.
bool ProbeResultsService::renumber_sampling_points() {
    const ProbeResultsServices& s = services_;
    if (!s.context || !s.parent || !s.project || !s.history || !s.scene) {
        return false;
    }
    const RecordList& annotations = s.project->annotations;
    // Only the size is used here, so the order passed makes no difference; the order that decides
    // the numbers comes from the dialog.
    const std::size_t count = sampling_points_in_order(annotations, NumberingOrder::Creation).size();
    if (count == 0) {
        user_dialogs().show_message(UserDialogs::MessageKind::Information, s.parent,
                                    QStringLiteral("Action impossible"),
                                    QStringLiteral("Aucun prélèvement à renuméroter."));
        return false;
    }
    RenumberDialog dialog(static_cast<int>(count), s.parent);
    if (user_dialogs().exec_dialog(dialog) != QDialog::Accepted) {
        return false;
    }
    const QHash<QString, AnnotationItemProtocol*> shown = index_shown_items(s.scene);
    std::vector<QGraphicsItem*> items;
    std::vector<Json> changes;
    for (const auto& [point, number] : renumbering(annotations, dialog.first_number(), dialog.order())) {
        // A point without a shown item gets no change, since the command addresses graphics items
        // rather than records.
        if (AnnotationItemProtocol* item = shown.value(point->id())) {
            items.push_back(&item->graphics_item());
            changes.push_back(Json{{"number", number.toStdString()}});
        }
    }
    if (items.empty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Information, s.parent,
                                    QStringLiteral("Renuméroter les prélèvements"),
                                    QStringLiteral("Les prélèvements portent déjà ces numéros."));
        return false;
    }
    // The labels of linked probes and boxes follow inside the same command.
    s.history->execute(std::make_unique<UpdatePropertiesCommand>(*s.context, items, std::move(changes)));
    if (s.refresh_panels) {
        s.refresh_panels();
    }
    return true;
}

// Needs neither a scene nor a parent widget: it opens no dialog and adds a record through the
// command instead of changing shown items.
bool ProbeResultsService::insert_results_legend(QPointF position, const QString& layer_id) {
    const ProbeResultsServices& s = services_;
    if (!s.context || !s.project || !s.history) {
        return false;
    }
    Json entries = Json::array();
    AsbestosResults::for_list(s.project->annotations, [&entries](const AsbestosResults& results) {
        // The same function supplies the entries that refresh_result_dependents() compares
        // against, so a new legend starts out matching the results. Each entry is stored as a
        // [text, colour] pair.
        for (const auto& [text, color] : results_legend_entries(results)) {
            entries.push_back(Json::array({text.toStdString(), color.toStdString()}));
        }
    });
    const RecordPtr legend = LegendModel::create({{"layer_id", layer_id.toStdString()},
                                                  {"position", Json::array({position.x(), position.y()})},
                                                  {"entries", entries},
                                                  {"results_legend", true}});
    s.history->execute(std::make_unique<AddItemsCommand>(*s.context, RecordList{legend}));
    return true;
}

} // namespace relevio
