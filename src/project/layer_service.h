#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace relevio {

class ProjectManager;

inline constexpr const char* DEFAULT_LAYER_ID = "default";
inline constexpr const char* DEFAULT_LAYER_NAME = "Calque 1";

// One row of the asbestos report.
struct ReportRow {
    QString id;
    QString number;
    QString type_str;
    QString result; // the effective verdict, the one the plan shows
    QString id_text;
    QString comment;
    QString zone;
    bool derived = false; // the verdict comes from linked records, not from the row's own result
    QString links;        // the numbers of the linked records still there, joined by ", "
    QString layer_id;
    bool duplicate_number = false; // a sampling point whose number another sampling point carries
};

// Counts by type name and by result, keyed in order of first appearance.
struct ReportStatistics {
    int total = 0;
    std::vector<std::pair<QString, int>> types;
    std::vector<std::pair<QString, int>> results;
};

// Data operations on layers and annotation records, over the project manager's sequences.
class LayerService {
public:
    explicit LayerService(ProjectManager& project_manager);

    void add_annotation(const RecordPtr& record);
    // Removes that very record (identity, not equal fields); nothing when it is not there.
    void remove_annotation(const RecordPtr& record);
    std::optional<Json> find_layer_by_id(const QString& id) const;
    void remove_layer_and_contents(const QString& id);
    // One row per probe, group children included, sorted by type then by natural order of number.
    std::pair<std::vector<ReportRow>, ReportStatistics> get_probes_for_report() const;
    // The probes' rows and one row per ZPSO box (type "ZPSO", number = its text), in the same order.
    std::vector<ReportRow> get_register_rows() const;
    // The name of the smallest top-level zone containing the probe's anchor, or "N/A".
    QString find_zone_for_probe(const Record& probe) const;

    // The default layer is always first: inserted when the sequence is empty or starts with
    // another layer.
    static void ensure_default_layer(Json& layers);
    static Json default_layer();
    static QString report_type_name(const QString& probe_type);

private:
    std::vector<ReportRow> collect_rows(bool with_zpso, ReportStatistics* statistics) const;

    ProjectManager& project_;
};

} // namespace relevio
