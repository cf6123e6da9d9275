/*
 * Moves look for the nearest wall and keep one preview item together with the record it was built
 * from, updating that record as the pointer travels. A release turns a copy of the previewed
 * record into a plan record, or searches for a wall itself when there is no preview. preview_ and
 * preview_model_ belong together and are cleared together when the pointer leaves the walls, after
 * a left release and on deactivation.
 */
#include "plan/tools/place_opening_tool.h"

#include "core/records/plan_models.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/items/wall_item.h"
#include "plan/plan_drawer_tab.h"
#include "plan/plan_item_factory.h"
#include "plan/tools/plan_tool_support.h"

#include <QGraphicsScene>
#include <QMouseEvent>
#include <QtMath>
#include <cmath>
#include <limits>

namespace relevio {

PlaceOpeningTool::PlaceOpeningTool(PlanDrawerTab& tab, RecordKind model_kind)
    : BaseTool(&tab), tab_(tab), kind_(model_kind) {}

// Projects the point on each wall and clamps to its ends. For a wall from (0,0) to (100,0), the
// point (40,10) gives t = 0.4 and a distance of 10. The point (130,10) gives 1.3, clamped to 1,
// and a distance of about 31.6, beyond the default limit of 30.
std::optional<WallHit> PlaceOpeningTool::_find_closest_wall_segment(const QGraphicsScene& scene,
                                                                    QPointF point, double max_dist) {
    std::optional<WallHit> best;
    double best_distance = std::numeric_limits<double>::infinity();
    for (QGraphicsItem* item : scene.items()) {
        auto* wall = dynamic_cast<WallItem*>(item);
        if (!wall) {
            continue;
        }
        const QPointF p1 = wall->p1();
        const QPointF d = wall->p2() - p1;
        const double squared = QPointF::dotProduct(d, d);
        // A wall of practically no length keeps t at its middle, which avoids dividing by a value
        // near zero.
        double t = 0.5;
        if (squared > 0.000001) {
            t = std::clamp(QPointF::dotProduct(point - p1, d) / squared, 0.0, 1.0);
        }
        const QPointF projected = p1 + d * t;
        const double distance = std::hypot(point.x() - projected.x(), point.y() - projected.y());
        if (distance < best_distance) {
            best_distance = distance;
            // y is not negated here, unlike in the wall tool's label: a wall running straight down
            // the screen has angle 90.
            best = WallHit{wall, projected, qRadiansToDegrees(std::atan2(d.y(), d.x())),
                           wall->model()->real("thickness")};
        }
    }
    if (!best || best_distance >= max_dist) {
        return std::nullopt;
    }
    return best;
}

double PlaceOpeningTool::default_width() const {
    // Any kind other than a door takes the window width; 40 and 50 are the fallbacks passed for
    // the two settings.
    return kind_ == RecordKind::DoorModel
               ? setting_number(tab_.settings(), QStringLiteral("preferences.defaults.door_width"), 40.0)
               : setting_number(tab_.settings(), QStringLiteral("preferences.defaults.window_width"), 50.0);
}

RecordPtr PlaceOpeningTool::build_record(const QString& id, const WallHit& hit) const {
    Json values = Json::object();
    values["id"] = id.toStdString();
    values["x"] = hit.projected.x();
    values["y"] = hit.projected.y();
    values["angle"] = hit.angle;
    values["thickness"] = hit.thickness;
    values["width"] = default_width();
    // The preview shows what will be placed, width typed in the panel included.
    tab_.apply_next_values(values);
    return create_plan_record(kind_, values);
}

void PlaceOpeningTool::deactivate() {
    preview_.clear();
    preview_model_.reset();
}

void PlaceOpeningTool::on_move(QMouseEvent* event) {
    const QGraphicsScene* target = scene();
    if (!target) {
        return;
    }
    const std::optional<WallHit> hit = _find_closest_wall_segment(*target, scene_pos(event));
    if (!hit) {
        preview_.clear();
        preview_model_.reset();
        return;
    }
    // Built on the first hit, or again if the scene lost the item. The width is set only here,
    // while the lines below renew position, angle and thickness on each move, so crossing to a
    // thicker wall adapts the same preview.
    if (!preview_.item()) {
        preview_model_ =
            build_record(QStringLiteral("preview"), WallHit{nullptr, QPointF(0, 0), 0, hit->thickness});
        std::unique_ptr<QGraphicsItem> item = _create_graphic_item_from_model(preview_model_);
        // The unique_ptr lets go of the item because preview_ takes it over.
        preview_.show(scene(), item.release());
    }
    preview_model_->set_real("x", hit->projected.x());
    preview_model_->set_real("y", hit->projected.y());
    preview_model_->set_real("angle", hit->angle);
    preview_model_->set_real("thickness", hit->thickness);
    if (PlanItemProtocol* item = as_plan_item(preview_.item())) {
        item->update();
    }
}

void PlaceOpeningTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    RecordPtr record;
    // What was previewed is what gets placed, at the position of the last move. The deep copy
    // separates the new record from the preview's, and a new id replaces "preview".
    if (preview_.item() && preview_model_) {
        record = preview_model_->deep_copy();
        record->set_id(Record::new_id());
    } else if (const QGraphicsScene* target = scene()) {
        if (const std::optional<WallHit> hit = _find_closest_wall_segment(*target, scene_pos(event))) {
            record = build_record(Record::new_id(), *hit);
        }
    }
    // Dropped whether or not a wall was found; the next move near a wall builds a new preview.
    preview_.clear();
    preview_model_.reset();
    if (record) {
        add_plan_record(tab_, record);
        show_status(QString());
    } else {
        // Nothing is placed away from a wall: the user is told where it goes.
        show_status(kind_ == RecordKind::DoorModel
                        ? QStringLiteral("Aucun mur sous le pointeur : une porte se pose sur un mur.")
                        : QStringLiteral("Aucun mur sous le pointeur : une fenêtre se pose sur un mur."));
    }
}

} // namespace relevio
