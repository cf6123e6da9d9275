#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace relevio {

class ProjectManager;
class Record;

// The colour the asbestos results of linked probes give: red as soon as one top-level probe
// among the links is "Positif", else green when one is "Négatif", else black. Links to probes
// that are gone (or only inside groups) are skipped.
QString linked_results_color(const ProjectManager& project_manager, const QStringList& linked_probe_ids);

// While one lives, linked_results_color finds the project's top-level probes through an index
// instead of a scan of every record: a scene rebuild colours thousands of linked items against a
// record sequence that does not change meanwhile. Build one only around such a pass.
class LinkedProbeIndex {
public:
    explicit LinkedProbeIndex(const ProjectManager& project_manager);
    ~LinkedProbeIndex();
    LinkedProbeIndex(const LinkedProbeIndex&) = delete;
    LinkedProbeIndex& operator=(const LinkedProbeIndex&) = delete;

    static const LinkedProbeIndex* current_for(const ProjectManager& project_manager);
    const Record* find(const QString& id) const { return probes_.value(id, nullptr); }

private:
    const ProjectManager& project_manager_;
    QHash<QString, const Record*> probes_;
    const LinkedProbeIndex* previous_;
};

} // namespace relevio
