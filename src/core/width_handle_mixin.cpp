#include "core/width_handle_mixin.h"

#include "core/records/record.h"

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace relevio {

QList<QPointF> WidthHandleMixin::width_handle_positions(QPointF p1, QPointF p2, double width) {
    const QPointF delta = p2 - p1;
    const double length = std::hypot(delta.x(), delta.y());
    if (length == 0.0) {
        return {};
    }
    const QPointF unit = delta / length;
    // For p1 (0,0), p2 (100,0) and width 20, the unit vector is (1,0) and the normal (0,1), which
    // gives handles at (50,10) and (50,-10).
    const QPointF normal(-unit.y(), unit.x());
    const QPointF middle = (p1 + p2) / 2.0;
    return {middle + normal * width / 2.0, middle - normal * width / 2.0};
}

QList<QPointF> WidthHandleMixin::width_handle_positions() const {
    const Record& record = width_handle_record();
    // A record without the width field counts as width 0, which puts both handles on the midpoint.
    const double width = record.has_field(width_attr()) ? record.real(width_attr()) : 0.0;
    return width_handle_positions(record.point("p1"), record.point("p2"), width);
}

FoundHandle WidthHandleMixin::resolve_width_handle(QPointF scene_pos, FoundHandle current_handle) const {
    if (current_handle && *current_handle != HandleType::BODY) {
        return current_handle;
    }
    // The middle of the body moves the item: on a thin wall the handles' squares would otherwise
    // cover it all, and grabbing it would change its thickness. Inside the body, a handle reaches
    // at most a quarter of the width in from its face.
    const Record& record = width_handle_record();
    const QPointF p1 = record.point("p1");
    const QPointF delta = record.point("p2") - p1;
    const double length = std::hypot(delta.x(), delta.y());
    const double width = record.has_field(width_attr()) ? record.real(width_attr()) : 0.0;
    if (length > 0.0) {
        const QPointF from = scene_pos - p1;
        const double off_axis = std::abs(delta.x() * from.y() - delta.y() * from.x()) / length;
        const double reach_inside = std::min(handle_size() / 2.0, width / 4.0);
        if (off_axis < width / 2.0 - reach_inside) {
            return current_handle;
        }
    }
    for (const QPointF& position : width_handle_positions()) {
        const QPointF delta = scene_pos - position;
        if (std::abs(delta.x()) + std::abs(delta.y()) < handle_size()) {
            return HandleType::WIDTH;
        }
    }
    return current_handle;
}

void WidthHandleMixin::draw_width_handles(QPainter* painter) const {
    const qreal side = handle_size();
    painter->save();
    painter->setPen(QPen(QColor(QString::fromLatin1(WIDTH_HANDLE_PEN_COLOR)), 2));
    painter->setBrush(QColor(QString::fromLatin1(WIDTH_HANDLE_BRUSH_COLOR)));
    for (const QPointF& position : width_handle_positions()) {
        painter->drawRect(QRectF(position.x() - side / 2, position.y() - side / 2, side, side));
    }
    painter->restore();
}

} // namespace relevio
