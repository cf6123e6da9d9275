#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QPointF>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QGraphicsItem;
class QGraphicsScene;
class QWidget;

namespace relevio {

class AnnotatorContext;
class HistoryService;
class LayerService;
class ProjectManager;

// What the results command works with; any missing piece makes it do nothing.
struct ProbeResultsServices {
    AnnotatorContext* context = nullptr;
    QWidget* parent = nullptr;
    ProjectManager* project = nullptr;
    LayerService* layers = nullptr;
    HistoryService* history = nullptr;
    QGraphicsScene* scene = nullptr;
    // Shows the properties panel of the current selection with no active tool.
    std::function<void()> refresh_panels;
};

// The laboratory results: which probes contain asbestos, entered in one dialog, applied as one
// undoable change.
class ProbeResultsService {
public:
    using Update = std::pair<QGraphicsItem*, Json>;

    explicit ProbeResultsService(ProbeResultsServices services) : services_(std::move(services)) {}

    // True when something changed.
    bool update_amiante_results();
    // "Renuméroter les prélèvements...": one undoable change; true when a number changed.
    bool renumber_sampling_points();
    // "Insérer la légende des résultats": a legend counting the results, at `position` on `layer_id`.
    bool insert_results_legend(QPointF position, const QString& layer_id);

    // For each (record id, result) the dialog changed: the item showing that probe (a group's child
    // too) with its new result and the colour of that result; ids no item shows are left out.
    static std::vector<Update> build_updates(const std::vector<std::pair<QString, QString>>& changes,
                                             const QGraphicsScene& scene);

    // What depends on results and links is derived, never entered: the colours of linked probes
    // and ZPSO boxes and the counts of results legends. Refreshes every item whose derived state
    // no longer matches the records; cheap when nothing changed. Runs after every change of the
    // history and after the results are entered.
    static void refresh_result_dependents(QGraphicsScene& scene, const ProjectManager& project);

private:
    ProbeResultsServices services_;
};

} // namespace relevio
