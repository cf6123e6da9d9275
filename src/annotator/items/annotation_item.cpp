/*
 * Draws a probe as a number box with a leader and keeps it in step with its record. Update settles
 * the colour, rebuilds box_ from the record and moves the item; bounds, shape, painting and handle
 * search then all work from box_. A changed record therefore shows only after update has run.
 * Double-clicks on the box go to one handler shared by all items.
 */
#include "annotator/items/annotation_item.h"

#include <QGraphicsSceneMouseEvent>

#include "annotator/items/annotation_item_style.h"
#include "project/asbestos_results.h"
#include "project/project_manager.h"

#include <QPainter>

namespace relevio {

AnnotationItem::AnnotationItem(RecordPtr record, ProjectManager* project_manager, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent), project_manager_(project_manager) {
    setFlag(ItemIsMovable, false);
    item_style::apply_standard_drop_shadow(*this);
    update();
}

void AnnotationItem::apply_color_rule() {
    // A linked probe shows its verdict; an analysed sample the colour of its result; a sample not
    // yet analysed keeps the colour the user gave it.
    if (const std::optional<QString> color = sample_color(*model_)) {
        // The colour goes into the record itself, and update reads the record afterwards to build
        // the box.
        model_->set_text("color_hex", *color);
        return;
    }
    if (!project_manager_ || !is_linked_probe(*model_)) {
        return;
    }
    AsbestosResults::for_list(project_manager_->annotations, [this](const AsbestosResults& results) {
        if (const std::optional<QString> color = results.expected_color(*model_)) {
            model_->set_text("color_hex", *color);
        }
    });
}

void AnnotationItem::update() {
    apply_color_rule();
    // Must come before box_ changes, because boundingRect reads it and the scene needs to know the
    // old area first.
    prepareGeometryChange();
    const QPointF start = model_->point("start_pos");
    // The leader's end is passed relative to the item's position: start (10, 20) and end (40, 60)
    // give (30, 40).
    box_ = LeaderBox::from_record(*model_, "number", model_->boolean("show_number"),
                                  model_->point("end_pos") - start);
    setPos(start);
    QGraphicsItem::update();
}

QRectF AnnotationItem::boundingRect() const {
    return box_.bounding_rect();
}

QPainterPath AnnotationItem::shape() const {
    return box_.shape();
}

void AnnotationItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    box_.paint(painter, isSelected());
}

FoundHandle AnnotationItem::get_handle_at(QPointF scene_pos) const {
    const auto local = scene_to_item(scene_pos);
    // A scene position that cannot be mapped into the item finds no handle.
    return local ? box_.handle_at(*local) : std::nullopt;
}

} // namespace relevio

namespace relevio {

namespace {
AnnotationItem::RenameHandler& rename_handler() {
    static AnnotationItem::RenameHandler handler;
    return handler;
}
} // namespace

void AnnotationItem::set_rename_handler(RenameHandler handler) { rename_handler() = std::move(handler); }

void AnnotationItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) {
    const QRectF box = box_.box(); // empty when the box is not shown
    if (event->button() == Qt::LeftButton && !box.isEmpty() && box.contains(event->pos()) && rename_handler()) {
        event->accept();
        rename_handler()(*this);
        return;
    }
    // Other buttons, clicks outside the box and a missing handler keep the base behaviour.
    BaseAnnotationItem::mouseDoubleClickEvent(event);
}

} // namespace relevio
