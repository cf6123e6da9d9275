#pragma once

#include <QString>
#include <QStringList>

namespace relevio {

class ProjectManager;

// The colour the asbestos results of linked probes give: red as soon as one top-level probe
// among the links is "Positif", else green when one is "Négatif", else black. Links to probes
// that are gone (or only inside groups) are skipped.
QString linked_results_color(const ProjectManager& project_manager, const QStringList& linked_probe_ids);

} // namespace relevio
