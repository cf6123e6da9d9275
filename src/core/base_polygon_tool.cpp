/*
 * Collects polygon vertices click by click, redraws a preview after each change and turns the
 * finished outline into a record. Presses and moves edit points_, whose last entry follows the
 * mouse; a right click, Return or a double-click leads to finalize_drawing, which builds the
 * record, hands it to the command executor and resets. The options can replace the builder, the
 * executor, the preview and the messages.
 */
#include "core/base_polygon_tool.h"

#include "base/user_dialogs.h"
#include "core/records/record_schema.h"

#include <QBrush>
#include <QGraphicsPolygonItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <algorithm>

namespace relevio {

const std::pair<QString, QString>& BasePolygonTool::DEFAULT_STATUS() {
    static const std::pair<QString, QString> messages = {
        QStringLiteral("Cliquez pour placer le premier point. Clic droit ou Entrée pour terminer."),
        QStringLiteral("Cliquez pour ajouter un point. Clic droit ou Entrée pour terminer.")};
    return messages;
}

BasePolygonTool::BasePolygonTool(ToolOwner* owner, PolygonToolOptions options,
                                 std::optional<ToolServices> services)
    : BaseTool(owner, std::move(services)) {
    apply_options(std::move(options));
}

void BasePolygonTool::apply_options(PolygonToolOptions options) {
    options_ = std::move(options);
    // Fewer than three vertices enclose no area, so a smaller option is raised.
    min_vertices_ = std::max(3, options_.min_vertices);
    status_messages_ = options_.status_messages.value_or(DEFAULT_STATUS());
}

void BasePolygonTool::activate() {
    show_status(status_messages_.first);
}

// Leaving the tool discards an unfinished polygon without building it.
void BasePolygonTool::deactivate() {
    reset();
}

void BasePolygonTool::on_press(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        finalize_drawing();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF p = scene_pos(event);
    if (points_.isEmpty()) {
        // The first click stores the point twice, once as the placed vertex and once as the
        // floating one.
        points_ = {p, p};
        show_status(status_messages_.second);
    } else {
        // Inserting before the last entry keeps the floating vertex at the end: {A, B} with a
        // click at B becomes {A, B, B}.
        points_.insert(points_.size() - 1, p);
    }
    update_preview();
}

void BasePolygonTool::on_move(QMouseEvent* event) {
    if (points_.isEmpty()) {
        return;
    }
    points_.last() = scene_pos(event);
    update_preview();
}

// The first press of the double-click has already placed the last vertex.
void BasePolygonTool::on_double_click(QMouseEvent*) {
    finalize_drawing();
}

void BasePolygonTool::on_key_press(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return) {
        finalize_drawing();
    } else if (event->key() == Qt::Key_Escape) {
        // Escape with nothing drawn is left to the window, which then clears the selection.
        if (!points_.isEmpty()) {
            event->accept();
        }
        reset();
        if (options_.prompt_again) {
            show_status(status_messages_.first);
        }
    }
}

// This also blanks the status bar, so callers that want a message must show it after the reset.
void BasePolygonTool::reset() {
    points_.clear();
    preview_.clear();
    show_status(QString());
}

void BasePolygonTool::update_preview() {
    preview_.clear();
    if (points_.size() < 2) {
        return;
    }
    // When the default is chosen, the const reference keeps the temporary function alive until the
    // end of this method.
    const auto& factory = options_.preview_factory ? options_.preview_factory
                                                   : PolygonToolOptions::PreviewFactory(&default_preview);
    if (QGraphicsItem* item = factory(*this, points_)) {
        // The item's own scene comes first; the tool's scene serves an item that the factory left
        // out of any scene.
        preview_.show(item->scene() ? item->scene() : scene(), item);
    }
}

QGraphicsItem* BasePolygonTool::default_preview(BasePolygonTool& tool, const QList<QPointF>& points) {
    QGraphicsScene* target = tool.scene();
    if (!target) {
        return nullptr;
    }
    QPen pen{QColor(QLatin1String(DEFAULT_PREVIEW_COLOR)), DEFAULT_PREVIEW_WIDTH};
    pen.setStyle(Qt::DashLine);
    return target->addPolygon(QPolygonF(points), pen, Qt::NoBrush);
}

void BasePolygonTool::finalize_drawing() {
    // The extra one is the floating vertex: with a minimum of 3, {A, B, floating} is discarded and
    // {A, B, C, floating} is built.
    if (points_.size() < min_vertices_ + 1) {
        // Noted before reset empties the list, so that finishing with nothing drawn does not
        // complain of too few vertices.
        const bool drawing = !points_.isEmpty();
        reset();
        if (drawing && !options_.too_few_message.isEmpty()) {
            show_status(options_.too_few_message);
        } else if (options_.prompt_again) {
            show_status(status_messages_.first);
        }
        return;
    }
    // A separate list without the floating vertex, so the mouse position does not become a corner.
    const QList<QPointF> vertices = points_.first(points_.size() - 1);
    // The builder may open a modal prompt: the preview stays visible while the user names the polygon.
    const RecordPtr record =
        options_.model_builder ? options_.model_builder(*this, vertices) : build_default_model(vertices);
    // A null record, as after a cancelled name prompt, skips the command, but the drawing is still
    // cleared below.
    if (record && options_.command_executor) {
        options_.command_executor(*this, record);
    }
    reset();
    if (options_.prompt_again) {
        show_status(status_messages_.first);
    }
}

// Returns null without a record kind, or when the name prompt is cancelled or left empty; the
// points are stored as [x, y] pairs.
RecordPtr BasePolygonTool::build_default_model(const QList<QPointF>& vertices) {
    if (!options_.model_class) {
        return nullptr;
    }
    Json pairs = Json::array();
    for (const QPointF& vertex : vertices) {
        pairs.push_back(Json::array({vertex.x(), vertex.y()}));
    }
    Json fields = Json::object();
    fields["id"] = Record::new_id().toStdString();
    fields["points"] = pairs;
    if (options_.prompt) {
        const std::optional<QString> name = user_dialogs().get_text(
            dialog_parent(), options_.prompt->title, options_.prompt->label, options_.prompt->default_text);
        if (!name || name->isEmpty()) {
            return nullptr;
        }
        fields["name"] = name->toStdString();
    }
    return Record::create(*options_.model_class, fields);
}

} // namespace relevio
