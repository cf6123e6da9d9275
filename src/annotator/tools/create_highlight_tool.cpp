/*
 * Collects scene points from mouse events, shows them as a preview item and turns them into a
 * highlight record on finishing. points_ is shared by all modes: a polygon holds its clicked
 * vertices plus a last point that follows the cursor, while a drag holds its start and current
 * end. Every change to the points rebuilds the preview from scratch. finish() either stores a
 * record or drops a drawing that is too small, and clears the state in both cases.
 */
#include "annotator/tools/create_highlight_tool.h"

#include "core/records/annotation_models.h"
#include "annotator/annotator_styles.h"
#include "annotator/tools/annotator_tool_support.h"
#include "annotator/items/highlight_item.h"
#include "annotator/tools/tool_manager.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QRectF>

namespace relevio {

namespace {
Json point_list(const QList<QPointF>& points) {
    Json pairs = Json::array();
    for (const QPointF& point : points) {
        pairs.push_back(point_json(point));
    }
    return pairs;
}
} // namespace

CreateHighlightTool::CreateHighlightTool(MainWindow* owner, ToolManager& manager)
    : BaseTool(owner), manager_(manager) {}

QString CreateHighlightTool::mode() const {
    return manager_.styles().highlight_shape_mode;
}

bool CreateHighlightTool::is_polygon_mode() const {
    return mode() == QLatin1String("polygon");
}

void CreateHighlightTool::activate() {
    set_no_drag_mode();
    // Polygon drawing needs moves while no button is held, so that the last point can follow the
    // cursor between clicks.
    set_hover_tracking(true);
}

void CreateHighlightTool::deactivate() {
    discard();
    set_hover_tracking(false);
    show_status(QString());
}

void CreateHighlightTool::discard() {
    points_.clear();
    drag_start_.reset();
    preview_.clear();
}

void CreateHighlightTool::on_press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF p = scene_pos(event);
    if (is_polygon_mode()) {
        if (points_.isEmpty()) {
            // The first copy is the vertex, the second the point that on_move() drags along.
            points_ = {p, p};
        } else {
            // Inserting before the last point keeps the cursor point at the end: with A placed and
            // the cursor at c, a click at B turns {A, c} into {A, B, c}.
            points_.insert(points_.size() - 1, p);
        }
    } else {
        drag_start_ = p;
        points_ = {p, p};
    }
    update_preview();
}

void CreateHighlightTool::on_move(QMouseEvent* event) {
    if (points_.isEmpty() && !drag_start_) {
        return;
    }
    const QPointF p = scene_pos(event);
    if (is_polygon_mode()) {
        if (points_.isEmpty()) {
            return;
        }
        points_.last() = p;
    } else {
        if (!drag_start_) {
            return;
        }
        points_ = {*drag_start_, p};
    }
    update_preview();
}

void CreateHighlightTool::on_release(QMouseEvent* event) {
    // In polygon mode a release only ends one click, so the drawing goes on until a double-click
    // or a tool switch.
    if (event->button() == Qt::LeftButton && !is_polygon_mode()) {
        finish();
    }
}

void CreateHighlightTool::on_double_click(QMouseEvent*) {
    if (is_polygon_mode()) {
        finish();
    }
}

// Has to run before deactivate(), which discards the points. After a completed drag points_ is
// already empty, so the highlight isn't created twice.
void CreateHighlightTool::finalize_drawing() {
    if (!points_.isEmpty()) {
        finish();
    }
}

void CreateHighlightTool::update_preview() {
    preview_.clear();
    QGraphicsScene* target = scene();
    if (points_.size() < 2 || !target) {
        return;
    }
    const Json values =
        manager_.hooks().highlight_values ? manager_.hooks().highlight_values() : Json::object();
    // The preview takes over all the hook's values, then sets its own id, points and shape on top
    // so that the hook can't replace them.
    Json fields = values.is_object() ? values : Json::object();
    fields["id"] = PREVIEW_ID;
    fields["points"] = point_list(points_);
    fields["shape_mode"] = mode().toStdString();
    preview_.show(target, new HighlightItem(HighlightModel::create(fields), true));
}

void CreateHighlightTool::finish() {
    QList<QPointF> stored;
    if (is_polygon_mode()) {
        // The extra one accounts for the cursor point. Two vertices plus the cursor make 3 points,
        // fewer than the 4 needed, and are dropped; three vertices plus the cursor pass, and the
        // cursor point is cut off below.
        if (points_.size() < MIN_POLYGON_VERTICES + 1) {
            discard();
            show_status(QString());
            return;
        }
        stored = points_.first(points_.size() - 1);
    } else {
        // The Manhattan length adds both axes: a drag by (3, 1) measures 4 and is dropped, one by
        // (3, 2) measures 5 and is kept.
        if (points_.size() != 2 || (points_[1] - points_[0]).manhattanLength() < MIN_DRAG_LENGTH) {
            discard();
            show_status(QString());
            return;
        }
        if (mode() == QLatin1String("rectangle")) {
            // Normalizing makes the corner order independent of the drag direction: from (10, 10)
            // to (2, 4) the stored corners are (2, 4), (10, 4), (10, 10), (2, 10).
            const QRectF rect = QRectF(points_[0], points_[1]).normalized();
            stored = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
        } else {
            stored = points_;
        }
    }
    const Json values =
        manager_.hooks().highlight_values ? manager_.hooks().highlight_values() : Json::object();
    Json fields = Json::object();
    fields["id"] = Record::new_id().toStdString();
    fields["points"] = point_list(stored);
    fields["shape_mode"] = mode().toStdString();
    // Only these two values are taken from the hook; one it doesn't supply is left to
    // HighlightModel::create().
    for (const char* name : {"color_hex", "alpha"}) {
        if (values.is_object() && values.contains(name)) {
            fields[name] = values[name];
        }
    }
    const RecordPtr record = HighlightModel::create(fields);
    // The record has its own copy of the points by now, so the preview can go before the real
    // highlight is added.
    discard();
    add_new_record(*this, record, nullptr);
}

} // namespace relevio
