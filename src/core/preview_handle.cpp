#include "core/preview_handle.h"

#include <QGraphicsScene>

namespace relevio {

// Draws nothing itself; the preview item is its child, so it paints in scene coordinates.
class PreviewHandle::Holder : public QGraphicsObject {
public:
    QRectF boundingRect() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

PreviewHandle::~PreviewHandle() {
    clear();
}

void PreviewHandle::show(QGraphicsScene* scene, QGraphicsItem* item) {
    clear();
    if (!item) {
        return;
    }
    if (!scene) {
        delete item;
        return;
    }
    auto* holder = new Holder;
    // A child stacks among its siblings only: the holder carries the preview's stacking value.
    holder->setZValue(item->zValue());
    scene->addItem(holder);
    // A preview is never part of the project: it must not be picked, selected or moved.
    item->setFlag(QGraphicsItem::ItemIsSelectable, false);
    item->setFlag(QGraphicsItem::ItemIsMovable, false);
    item->setParentItem(holder);
    holder_ = holder;
}

void PreviewHandle::clear() {
    if (!holder_) {
        return;
    }
    QGraphicsObject* holder = holder_.data();
    holder_.clear();
    if (QGraphicsScene* scene = holder->scene()) {
        scene->removeItem(holder);
    }
    delete holder;
}

QGraphicsItem* PreviewHandle::item() const {
    if (!holder_ || holder_->childItems().isEmpty()) {
        return nullptr;
    }
    return holder_->childItems().constFirst();
}

} // namespace relevio
