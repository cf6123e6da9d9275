#pragma once

#include "core/handle_type.h"
#include "core/records/record.h"

#include <QBrush>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

class QGraphicsItem;
class QGraphicsScene;

namespace relevio {

// What the plan tab, its tools and its commands may ask of any plan item, whatever its toolkit
// base: the record it draws, a refresh from that record and the handle under a point. Items never
// own their record: the project's plan sequence holds the same object.
class PlanItemProtocol {
public:
    virtual ~PlanItemProtocol() = default;

    const RecordPtr& model() const { return model_; }
    // Commands swap in another record object; call update() after.
    void set_model(RecordPtr record) { model_ = std::move(record); }

    // Re-reads the record, recomputes geometry and position, schedules a repaint.
    virtual void update() = 0;

    // Rooms are picked and dragged by the toolkit's own selection, never by a handle.
    virtual bool offers_handles() const { return true; }
    virtual FoundHandle get_handle_at(QPointF scene_pos) const;

    virtual QGraphicsItem& graphics_item() = 0;
    virtual const QGraphicsItem& graphics_item() const = 0;

protected:
    explicit PlanItemProtocol(RecordPtr record) : model_(std::move(record)) {}

    RecordPtr model_;
};

// The plan protocol of a scene item, or null for any other item (grid line, reference picture,
// a tool's aids).
PlanItemProtocol* as_plan_item(QGraphicsItem* item);
const PlanItemProtocol* as_plan_item(const QGraphicsItem* item);

// The first plan item of the scene, in the order the items were added, whose record has that id;
// null when none shows it.
QGraphicsItem* find_plan_item_by_model_id(const QGraphicsScene& scene, const QString& id);

// The look shared by the selection handles of every plan item.
namespace plan_handles {
inline constexpr qreal HANDLE_SIZE = 8;
inline constexpr const char* PEN_COLOR = "#0078D4";
inline constexpr const char* BRUSH_COLOR = "white";

QPen pen();
QBrush brush();
// A square of side `side` centred on `center`.
QRectF square(QPointF center, qreal side = HANDLE_SIZE);
} // namespace plan_handles

// The colour the plan is drawn on: the plan tab sets its canvas colour on its scene under this
// property, and rendering for the annotator or an export sets white. Without it, white.
inline constexpr const char* PLAN_PAPER_PROPERTY = "relevio_plan_paper";
QColor plan_paper_color(const QGraphicsItem& item);

// What openings paint over the wall beneath them: the scene's background, else the paper the plan
// is drawn on (a transparent brush would leave the wall showing through the opening).
QBrush plan_masking_brush(const QGraphicsItem& item);

// The record's colour as drawn: unchanged on white paper and wherever it stands out from the paper
// by 3:1, else lightened (on a dark canvas) or darkened (on a light one) until it does. The colours of the
// records are those of a plan printed on white: a grey door or black text would vanish on the dark
// theme's canvas. Records keep their colours; only the drawing on screen differs.
QColor plan_display_color(const QGraphicsItem& item, const QColor& wanted);

// Two decimals with the French comma ("3,40", "2,00"), ties on the exact binary value going to the
// even digit.
QString format_two_decimals(double value);

} // namespace relevio
