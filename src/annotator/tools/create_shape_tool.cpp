/*
 * Builds one new shape record for each left-button release, at the release point and in the style
 * manager's last shape settings, then passes it to add_new_record.
 */
#include "annotator/tools/create_shape_tool.h"

#include "core/records/annotation_models.h"
#include "annotator/annotator_styles.h"
#include "annotator/tools/annotator_tool_support.h"
#include "annotator/tools/tool_manager.h"

#include <QMouseEvent>

namespace relevio {

CreateShapeTool::CreateShapeTool(MainWindow* owner, ToolManager& manager)
    : BaseTool(owner), manager_(manager) {}

void CreateShapeTool::activate() {
    set_no_drag_mode();
}

void CreateShapeTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Json style = manager_.styles().get_last_shape_settings();
    Json fields = Json::object();
    fields["id"] = Record::new_id().toStdString();
    fields["position"] = point_json(scene_pos(event));
    // A setting that is not stored is left out of the JSON altogether, so ShapeModel::create gets
    // no entry for it.
    for (const char* name : {"color_hex", "size", "line_width", "is_filled", "shape_type"}) {
        if (style.contains(name)) {
            fields[name] = style[name];
        }
    }
    add_new_record(*this, ShapeModel::create(fields), nullptr);
}

} // namespace relevio
