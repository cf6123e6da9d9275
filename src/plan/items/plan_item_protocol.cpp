/*
 * Bridges plain scene items and the plan records behind them with a runtime cast, and holds small
 * helpers shared by the items: the look of handles, the brush that hides a wall and number
 * formatting. The search by id returns the scene item, so a caller that needs the record casts the
 * result again.
 */
#include "plan/items/plan_item_protocol.h"

#include <QColor>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <charconv>

namespace relevio {

// An item that does not override this, such as a room, reports no handle at all.
FoundHandle PlanItemProtocol::get_handle_at(QPointF) const {
    return std::nullopt;
}

// The two bases are unrelated, so only a runtime cast can cross from one to the other; a null item
// gives null.
PlanItemProtocol* as_plan_item(QGraphicsItem* item) {
    return dynamic_cast<PlanItemProtocol*>(item);
}

const PlanItemProtocol* as_plan_item(const QGraphicsItem* item) {
    return dynamic_cast<const PlanItemProtocol*>(item);
}

QGraphicsItem* find_plan_item_by_model_id(const QGraphicsScene& scene, const QString& id) {
    // Ascending stacking order: for items of equal z-value, the order they were added in.
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        const PlanItemProtocol* plan_item = as_plan_item(item);
        if (plan_item && plan_item->model() && plan_item->model()->id() == id) {
            return item;
        }
    }
    return nullptr;
}

namespace plan_handles {

QPen pen() {
    return QPen(QColor(QString::fromLatin1(PEN_COLOR)), 2);
}

QBrush brush() {
    return QBrush(QColor(QString::fromLatin1(BRUSH_COLOR)));
}

QRectF square(QPointF center, qreal side) {
    return {center.x() - side / 2, center.y() - side / 2, side, side};
}

} // namespace plan_handles

QBrush plan_masking_brush(const QGraphicsItem& item) {
    if (const QGraphicsScene* scene = item.scene()) {
        const QBrush background = scene->backgroundBrush();
        if (background.style() != Qt::NoBrush) {
            return background;
        }
    }
    return QBrush(Qt::white);
}

QString format_two_decimals(double value) {
    // Independent of the C locale, which the toolkit sets from the user's environment.
    char buffer[400];
    // The largest double needs 309 digits before the point, so 400 characters are enough for sign,
    // point and decimals. to_chars writes no terminating zero, hence the explicit length below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc()) {
        return QString::number(value, 'f', 2);
    }
    return QString::fromLatin1(buffer, qsizetype(result.ptr - buffer));
}

} // namespace relevio
