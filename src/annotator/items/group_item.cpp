/*
 * Draws a group by holding one child item per drawable record and keeping those items in step with
 * the group record. The constructor builds the children, and update() rebuilds them if the ids
 * differ, points them at the current records and then refreshes each. The group's own geometry is
 * not stored but united from the children on demand, and its only painting is the selection
 * outline.
 */
#include "annotator/items/group_item.h"

#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_style.h"

#include <QPainter>

namespace relevio {

GroupItem::GroupItem(RecordPtr record, ProjectManager* project_manager, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent), project_manager_(project_manager) {
    setFlag(ItemSendsGeometryChanges, true);
    rebuild_children();
}

// Order counts: ids "a", "b" turned into "b", "a" cause a rebuild. A null child or one without an
// id holds its place with an empty string.
QStringList GroupItem::fingerprint() const {
    QStringList ids;
    for (const RecordPtr& child : model_->children()) {
        ids << (child && child->has_field("id") ? child->id() : QString());
    }
    return ids;
}

void GroupItem::rebuild_children() {
    QStringList current = fingerprint();
    // The stored value is unset before the first call, so even a group without children gets past
    // this test once.
    if (fingerprint_ == current) {
        return;
    }
    fingerprint_ = std::move(current);
    for (QGraphicsItem* child : children_) {
        delete child; // detaches it from this item and from the scene
    }
    children_.clear();
    for (const RecordPtr& record : model_->children()) {
        if (std::unique_ptr<QGraphicsItem> item = create_group_child_item(record, project_manager_)) {
            // The parent is set before release(), so the item has an owner when the unique_ptr
            // lets go.
            item->setParentItem(this);
            children_.push_back(item.release());
        }
    }
}

// Same identifiers but other record objects (the group record was replaced by a copy): the
// child items must draw the records the group now holds, not the ones they were built from.
void GroupItem::relink_children() {
    // `next` moves only on a matching id, which skips records that have no item. With records A,
    // Z, B and items A, B, record Z does not match item B, and B is then paired with its own
    // record.
    std::size_t next = 0;
    for (const RecordPtr& record : model_->children()) {
        if (next >= children_.size()) {
            return;
        }
        AnnotationItemProtocol* child = as_annotation_item(children_[next]);
        if (child && child->model() && child->model()->id() == record->id()) {
            if (child->model() != record) {
                child->set_model(record);
            }
            ++next;
        }
    }
}

void GroupItem::update() {
    // Must come before the children change: boundingRect() is computed live, and Qt needs to be
    // told while the old extent still holds.
    prepareGeometryChange();
    rebuild_children();
    relink_children();
    for (QGraphicsItem* child : children_) {
        if (AnnotationItemProtocol* annotation = as_annotation_item(child)) {
            annotation->update();
        }
    }
    // Qualified, because a plain update() would call this method again.
    QGraphicsItem::update();
}

QRectF GroupItem::boundingRect() const {
    QRectF united;
    for (const QGraphicsItem* child : children_) {
        // Each child's rectangle is mapped first because it is in that child's own coordinates.
        // Hidden children count as well, and a group with no items gives a null rectangle.
        united = united.united(child->mapRectToParent(child->boundingRect()));
    }
    return united;
}

QPainterPath GroupItem::shape() const {
    QPainterPath path;
    path.addRect(boundingRect());
    return path;
}

void GroupItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (!isSelected()) {
        return;
    }
    painter->save();
    painter->setPen(item_style::selection_pen(2, Qt::DashLine));
    painter->setBrush(Qt::transparent);
    painter->drawRect(boundingRect());
    painter->restore();
}

FoundHandle GroupItem::get_handle_at(QPointF scene_pos) const {
    const auto local = scene_to_item(scene_pos);
    // The whole rectangle counts as body, gaps between children included, and no corner or
    // rotation handle is reported.
    if (local && boundingRect().contains(*local)) {
        return HandleType::BODY;
    }
    return std::nullopt;
}

} // namespace relevio
