#include "project/layer_service.h"

#include "core/records/annotation_models.h"
#include "project/project_manager.h"
#include "project/project_utils.h"

#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>

namespace relevio {

LayerService::LayerService(ProjectManager& project_manager) : project_(project_manager) {}

void LayerService::add_annotation(const RecordPtr& record) { project_.annotations.push_back(record); }

void LayerService::remove_annotation(const RecordPtr& record) {
    auto& annotations = project_.annotations;
    auto found = std::find(annotations.begin(), annotations.end(), record);
    if (found != annotations.end()) {
        annotations.erase(found);
    }
}

std::optional<Json> LayerService::find_layer_by_id(const QString& id) const {
    const std::string key = id.toStdString();
    for (const Json& layer : project_.layers) {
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
        if (!(layer.is_object() && layer.value("id", Json()) == key)) {
            kept.push_back(layer);
        }
    }
    project_.layers = kept;
    auto& annotations = project_.annotations;
    annotations.erase(std::remove_if(annotations.begin(), annotations.end(),
                                     [&id](const RecordPtr& record) {
                                         const QString layer = record->has_field("layer_id") ? record->layer_id()
                                                                                             : QString();
                                         return (layer.isEmpty() ? QStringLiteral("default") : layer) == id;
                                     }),
                      annotations.end());
}

Json LayerService::default_layer() {
    Json layer = Json::object();
    layer["id"] = DEFAULT_LAYER_ID;
    layer["name"] = DEFAULT_LAYER_NAME;
    layer["visible"] = true;
    return layer;
}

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
    const QPointF anchor = probe.point("start_pos");
    QString best_name;
    double best_area = 0;
    bool found = false;
    for (const RecordPtr& record : project_.annotations) {
        if (!ZoneModel::is(record)) {
            continue;
        }
        const QList<QPointF> points = record->points("points");
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addPolygon(QPolygonF(points));
        path.closeSubpath();
        if (!path.contains(anchor)) {
            continue;
        }
        const double area = polygon_area(points);
        if (!found || area < best_area) {
            found = true;
            best_area = area;
            best_name = record->text("name");
        }
    }
    return found ? best_name : QStringLiteral("N/A");
}

std::pair<std::vector<ReportRow>, ReportStatistics> LayerService::get_probes_for_report() const {
    std::vector<ReportRow> rows;
    ReportStatistics statistics;
    auto count = [](std::vector<std::pair<QString, int>>& counts, const QString& key) {
        auto found = std::find_if(counts.begin(), counts.end(), [&key](const auto& entry) { return entry.first == key; });
        if (found == counts.end()) {
            counts.emplace_back(key, 1);
        } else {
            ++found->second;
        }
    };
    for (const RecordPtr& record : project_.annotations) {
        if (!AnnotationModel::is(record)) {
            continue;
        }
        ++statistics.total;
        const QString type_name = report_type_name(record->text("probe_type"));
        count(statistics.types, type_name);
        count(statistics.results, record->text("result"));
        rows.push_back({record->id(), record->text("number"), type_name, record->text("result"),
                        record->text("number"), record->text("comment"), find_zone_for_probe(*record)});
    }
    std::stable_sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) {
        if (a.type_str != b.type_str) {
            return a.type_str < b.type_str;
        }
        return natural_sort_key(a.id_text) < natural_sort_key(b.id_text);
    });
    return {rows, statistics};
}

} // namespace relevio
