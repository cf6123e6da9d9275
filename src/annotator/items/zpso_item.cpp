/*
 * Keeps a boxed figure in step with its record: update() settles the record's colour and start
 * point first, then builds box_ from the result. Bounds, hit shape, painting and handle lookup are
 * all answered by box_, so none of them sees a record change before the next update(). The
 * constructor runs update() too, which means that creating an item can already write to its
 * record.
 */
#include "annotator/items/zpso_item.h"

#include "annotator/items/annotation_item_style.h"
#include "project/asbestos_results.h"
#include "project/project_manager.h"

#include <QPainter>

namespace relevio {

namespace {

// Legacy records carry only `position`; a start of exactly (0, 0) means "not set".
constexpr QPointF UNSET_POINT(0.0, 0.0);
constexpr QPointF LEGACY_LINE_OFFSET(50.0, 0.0);

// The comparison is exact, so (0, 0.1) counts as set.
bool is_unset(QPointF point) {
    return point.x() == UNSET_POINT.x() && point.y() == UNSET_POINT.y();
}

} // namespace

ZPSOItem::ZPSOItem(RecordPtr record, ProjectManager* project_manager, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent), project_manager_(project_manager) {
    item_style::apply_standard_drop_shadow(*this);
    update();
}

void ZPSOItem::apply_color_rule() {
    // Unlike a probe, a box is black whenever nothing positive or negative is linked to it.
    if (!project_manager_) {
        return;
    }
    AsbestosResults::for_list(project_manager_->annotations, [this](const AsbestosResults& results) {
        // When the results give no expected colour, the record's present colour is written back
        // unchanged.
        model_->set_text("color_hex", results.expected_color(*model_).value_or(model_->text("color_hex")));
    });
}

// A set start wins and is copied to position. Otherwise position supplies the start: with position
// (100, 40) and no start or end, start becomes (100, 40) and end (150, 40). An end that is already
// set is kept.
void ZPSOItem::apply_position_rule() {
    const QPointF start = model_->point("start_pos");
    if (!is_unset(start)) {
        model_->set_point("position", start);
        return;
    }
    const QPointF position = model_->point("position");
    model_->set_point("start_pos", position);
    if (is_unset(model_->point("end_pos"))) {
        model_->set_point("end_pos", position + LEGACY_LINE_OFFSET);
    }
}

void ZPSOItem::update() {
    apply_color_rule();
    apply_position_rule();
    prepareGeometryChange();
    // Read after the position rule, which may just have filled it in. The box takes its end
    // relative to this point because the item itself is placed there.
    const QPointF start = model_->point("start_pos");
    box_ = LeaderBox::from_record(*model_, "text", true, model_->point("end_pos") - start);
    setPos(start);
    QGraphicsItem::update();
}

QRectF ZPSOItem::boundingRect() const {
    return box_.bounding_rect();
}

QPainterPath ZPSOItem::shape() const {
    return box_.shape();
}

void ZPSOItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    box_.paint(painter, isSelected());
}

FoundHandle ZPSOItem::get_handle_at(QPointF scene_pos) const {
    const auto local = scene_to_item(scene_pos);
    return local ? box_.handle_at(*local) : std::nullopt;
}

} // namespace relevio
