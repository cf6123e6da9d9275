#pragma once

#include "core/base_tool.h"
#include "core/preview_handle.h"
#include "core/records/record.h"
#include "core/records/record_kind.h"

#include <QPointF>
#include <optional>

class QGraphicsScene;

namespace relevio {

class PlanDrawerTab;

// The wall nearest a point, as an opening placed there would take it.
struct WallHit {
    QGraphicsItem* wall = nullptr;
    QPointF projected;
    double angle = 0; // direction of the wall from p1 to p2, degrees
    double thickness = 0;
};

// Places doors and windows on walls: the opening slides along the wall under the pointer and is
// added where the button is released.
class PlaceOpeningTool : public BaseTool {
public:
    static constexpr double MAX_WALL_DISTANCE = 30;

    PlaceOpeningTool(PlanDrawerTab& tab, RecordKind model_kind);

    void deactivate() override;
    void on_move(QMouseEvent* event) override;
    void on_release(QMouseEvent* event) override;

    // The wall with the strictly smallest distance to `point`, first in the scene's order on a tie,
    // when that distance is below `max_dist`.
    static std::optional<WallHit> _find_closest_wall_segment(const QGraphicsScene& scene, QPointF point,
                                                             double max_dist = MAX_WALL_DISTANCE);

    RecordKind model_kind() const { return kind_; }
    // The width a new opening takes from the preferences.
    double default_width() const;
    QGraphicsItem* preview_item() const { return preview_.item(); }
    const RecordPtr& preview_model() const { return preview_model_; }

private:
    RecordPtr build_record(const QString& id, const WallHit& hit) const;

    PlanDrawerTab& tab_;
    RecordKind kind_;
    PreviewHandle preview_;
    RecordPtr preview_model_;
};

} // namespace relevio
