#pragma once

#include "base/json.h"
#include "core/records/record.h"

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

inline constexpr const char* RESULT_POSITIVE_COLOR = "#FF0000";
inline constexpr const char* RESULT_NEGATIVE_COLOR = "#22c55e";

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

    // For each (record id, result) of the dialog: the item showing that probe with its new result
    // and colour; probes whose result does not change are left out.
    static std::vector<Update> build_updates(const RecordList& probes,
                                             const std::vector<std::pair<QString, QString>>& results,
                                             const QGraphicsScene& scene);

private:
    ProbeResultsServices services_;
};

} // namespace relevio
