/*
 * Configures the shared polygon tool for zones: which model to build, what name to ask for, how to
 * draw the preview and how to add the finished record. The clicks themselves are handled by the
 * base class, and this code adds only the view settings that go with being active.
 */
#include "annotator/tools/create_zone_tool.h"

#include "core/records/annotation_models.h"
#include "annotator/tools/annotator_tool_support.h"
#include "annotator/items/zone_item.h"

#include <QGraphicsScene>

namespace relevio {

namespace {

// Builds a throwaway zone under a fixed id, never a fresh one. The scene owns the item once it is
// added, and without a scene nothing is allocated.
QGraphicsItem* zone_preview(BasePolygonTool& tool, const QList<QPointF>& points) {
    QGraphicsScene* target = tool.scene();
    if (!target) {
        return nullptr;
    }
    Json pairs = Json::array();
    for (const QPointF& point : points) {
        pairs.push_back(point_json(point));
    }
    auto* item =
        new ZoneItem(ZoneModel::create({{"id", CreateZoneTool::PREVIEW_ID}, {"points", pairs}}), true);
    target->addItem(item);
    return item;
}

PolygonToolOptions zone_options() {
    PolygonToolOptions options;
    options.model_class = &ZoneModel::schema();
    options.prompt = PolygonPrompt{QStringLiteral("Nom de la Zone"),
                                   QStringLiteral("Entrez le nom de la zone/pièce :"), QString()};
    options.min_vertices = 3;
    options.preview_factory = &zone_preview;
    options.command_executor = [](BasePolygonTool& tool, const RecordPtr& record) {
        add_new_record(tool, record, nullptr);
    };
    return options;
}

} // namespace

CreateZoneTool::CreateZoneTool(MainWindow* owner) : BasePolygonTool(owner, zone_options()) {}

void CreateZoneTool::activate() {
    set_no_drag_mode();
    set_hover_tracking(true);
    BasePolygonTool::activate();
}

// Undoes the hover tracking that activate turned on, so the two must stay paired.
void CreateZoneTool::deactivate() {
    set_hover_tracking(false);
    BasePolygonTool::deactivate();
}

} // namespace relevio
