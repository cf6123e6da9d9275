/*
 * Edits the project's layers and annotations in place and derives report rows from them. The
 * service keeps no data of its own, so rows and statistics are computed afresh at each call and
 * later edits do not reach rows already returned. Both report queries go through collect_rows,
 * which gathers the rows, flags repeated sampling numbers and then sorts. Zones are matched by
 * geometry, from the outlines stored in the annotations.
 */
#include "project/layer_service.h"

#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"
#include "project/linked_labels.h"
#include "project/project_manager.h"
#include "project/project_utils.h"

#include <QHash>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace relevio {

// Only a reference is kept, so the project manager must outlive the service.
LayerService::LayerService(ProjectManager& project_manager) : project_(project_manager) {}

void LayerService::add_annotation(const RecordPtr& record) { project_.annotations.push_back(record); }

void LayerService::remove_annotation(const RecordPtr& record) {
    auto& annotations = project_.annotations;
    auto found = std::find(annotations.begin(), annotations.end(), record);
    if (found != annotations.end()) {
        annotations.erase(found);
    }
}

// Returns a copy: changing the result does not change the project's layer.
std::optional<Json> LayerService::find_layer_by_id(const QString& id) const {
    const std::string key = id.toStdString();
    for (const Json& layer : project_.layers) {
        // The object test comes first because value() needs an object. A layer without an id
        // yields null, which equals no string, so it is never found.
        if (layer.is_object() && layer.value("id", Json()) == key) {
            return layer;
        }
    }
    return std::nullopt;
}

void LayerService::remove_layer_and_contents(const QString& id) {
    const std::string key = id.toStdString();
    Json kept = Json::array();
    for (const Json& layer : project_.layers) {
        // Entries that are not objects are kept, as they cannot match the id.
        if (!(layer.is_object() && layer.value("id", Json()) == key)) {
            kept.push_back(layer);
        }
    }
    project_.layers = kept;
    auto& annotations = project_.annotations;
    // Probes left on other layers stop naming the samples that go with this one.
    const LinkedLabels labels(annotations);
    // The labels have to be taken before this erase, while the leaving samples are still in the
    // list, and follow() runs on what remains.
    annotations.erase(std::remove_if(annotations.begin(), annotations.end(),
                                     [&id](const RecordPtr& record) {
                                         // A record with no layer_id, or an empty one, belongs to
                                         // "default": it goes when that layer is removed and stays
                                         // when any other is.
                                         const QString layer = record->has_field("layer_id") ? record->layer_id()
                                                                                             : QString();
                                         return (layer.isEmpty() ? QStringLiteral("default") : layer) == id;
                                     }),
                      annotations.end());
    labels.follow(annotations);
}

Json LayerService::default_layer() {
    Json layer = Json::object();
    layer["id"] = DEFAULT_LAYER_ID;
    layer["name"] = DEFAULT_LAYER_NAME;
    layer["visible"] = true;
    return layer;
}

// Anything but an array is replaced by an empty one, losing its content, and then receives the
// default layer. Only the first entry is examined: a list holding just layer "a" becomes default,
// "a", which moves existing indexes up by one.
void LayerService::ensure_default_layer(Json& layers) {
    if (!layers.is_array()) {
        layers = Json::array();
    }
    const bool starts_with_default =
        !layers.empty() && layers[0].is_object() && layers[0].value("id", Json()) == DEFAULT_LAYER_ID;
    if (!starts_with_default) {
        layers.insert(layers.begin(), default_layer());
    }
}

// The match is exact, case included. The returned text is more than display: collect_rows sorts by
// it, counts by it and recognises sampling points by it, so rewording a name can reorder the
// report.
QString LayerService::report_type_name(const QString& probe_type) {
    if (probe_type == QLatin1String("prelevement")) {
        return QStringLiteral("Prélèvement");
    }
    if (probe_type == QLatin1String("sv")) {
        return QStringLiteral("Sondage Visuel");
    }
    if (probe_type == QLatin1String("sd")) {
        return QStringLiteral("Sondage Destructif");
    }
    return QStringLiteral("Inconnu");
}

QString LayerService::find_zone_for_probe(const Record& probe) const {
    // A box keeps its anchor in "position" even when a legacy record left "start_pos" unset.
    const QPointF anchor = probe.point(ZPSOModel::is(probe) ? "position" : "start_pos");
    QString best_name;
    double best_area = 0;
    bool found = false;
    for (const RecordPtr& record : project_.annotations) {
        if (!ZoneModel::is(record)) {
            continue;
        }
        const QList<QPointF> points = record->points("points");
        QPainterPath path;
        // With the winding rule, a spot that the outline circles twice in the same direction
        // counts as inside; the odd-even rule would leave a hole there.
        path.setFillRule(Qt::WindingFill);
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        if (!path.contains(anchor)) {
            continue;
        }
        const double area = polygon_area(points);
        // The found flag is needed because best_area starts at 0, which no area could undercut.
        // With containing zones of 400 and 100 the second wins; on equal areas the earlier record
        // stays.
        if (!found || area < best_area) {
            found = true;
            best_area = area;
            best_name = record->text("name");
        }
    }
    // A matching zone without a name gives its own empty text, not "N/A".
    return found ? best_name : QStringLiteral("N/A");
}

// Statistics may be null and count probes only, even when ZPSO rows are collected.
std::vector<ReportRow> LayerService::collect_rows(bool with_zpso, ReportStatistics* statistics) const {
    std::vector<ReportRow> rows;
    // A linear search over a vector keeps the keys in order of first appearance, which a hash
    // would not.
    auto count = [](std::vector<std::pair<QString, int>>& counts, const QString& key) {
        auto found = std::find_if(counts.begin(), counts.end(), [&key](const auto& entry) { return entry.first == key; });
        if (found == counts.end()) {
            counts.emplace_back(key, 1);
        } else {
            ++found->second;
        }
    };
    QHash<QString, int> sampling_numbers;
    const AsbestosResults results(project_.annotations);
    for_each_annotation(project_.annotations, [&](const RecordPtr& record) {
        const bool probe = AnnotationModel::is(record);
        if (!probe && !(with_zpso && ZPSOModel::is(record))) {
            return;
        }
        const QString type_name =
            probe ? report_type_name(record->text("probe_type")) : QStringLiteral("ZPSO");
        const QString number = record->text(probe ? "number" : "text");
        const QString result = results.effective_result(*record);
        if (probe && statistics) {
            ++statistics->total;
            count(statistics->types, type_name);
            count(statistics->results, result);
        }
        // Blank numbers are not counted, so two unnumbered sampling points do not become
        // duplicates of each other.
        if (probe && record->text("probe_type") == QLatin1String("prelevement") &&
            !number.trimmed().isEmpty()) {
            ++sampling_numbers[number.trimmed()];
        }
        // The initialisers follow the field order of ReportRow. The number is given twice, the
        // second time as id_text, the sort key. Each row scans all top-level annotations for its
        // zone, so the cost grows with rows times annotations.
        ReportRow row{record->id(),
                      number,
                      type_name,
                      result,
                      number,
                      probe ? record->text("comment") : QString(),
                      find_zone_for_probe(*record)};
        row.derived = !carries_own_result(*record);
        if (row.derived) {
            row.links = results.linked_numbers(*record).join(QStringLiteral(", "));
        }
        row.layer_id = record->layer_id();
        rows.push_back(std::move(row));
    });
    // Needs a second pass, since the first of two equal numbers is met before its twin. "P1" and
    // "P1 " both trim to "P1", reach a count of 2 and are both flagged. A ZPSO row with that text
    // is not, its type being different.
    for (ReportRow& row : rows) {
        row.duplicate_number = row.type_str == report_type_name(QStringLiteral("prelevement")) &&
                               sampling_numbers.value(row.number.trimmed()) > 1;
    }
    // Types compare by character code: "Inconnu", "Prélèvement", "Sondage Destructif", "Sondage
    // Visuel", "ZPSO". The stable sort leaves rows with equal type and key in the order the
    // annotations were visited.
    std::stable_sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
        if (a.type_str != b.type_str) {
            return a.type_str < b.type_str;
        }
        return natural_sort_key(a.id_text) < natural_sort_key(b.id_text);
    });
    return rows;
}

std::pair<std::vector<ReportRow>, ReportStatistics> LayerService::get_probes_for_report() const {
    ReportStatistics statistics;
    // With ZPSO boxes left out, statistics.total equals the number of rows.
    std::vector<ReportRow> rows = collect_rows(false, &statistics);
    return {std::move(rows), statistics};
}

std::vector<ReportRow> LayerService::get_register_rows() const {
    return collect_rows(true, nullptr);
}

} // namespace relevio
