/*
 * Places, draws and hit-tests one symbol whose outline comes from shape_figures. update() turns
 * the record's type and size into rect_, on which the bounds, the drawing and the handles are
 * based. Type, colours and fill are read from the record at each paint, so a changed type or size
 * needs update() to keep rect_ in step with the outline.
 */
#include "annotator/items/shape_item.h"

#include "annotator/items/annotation_item_style.h"
#include "annotator/items/shape_figures.h"

#include <QPainter>

namespace relevio {

ShapeItem::ShapeItem(RecordPtr record, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent) {
    item_style::apply_standard_drop_shadow(*this);
    update();
}

void ShapeItem::update() {
    // Must come before rect_ changes, because the scene still needs the old bounds at this point.
    prepareGeometryChange();
    rect_ = shape_figures::shape_rect(model_->text("shape_type"), double(model_->integer("size")));
    setTransformOriginPoint(rect_.center());
    // rect_ is centred on the local origin, so the record's position is used as it is, with no
    // half-size shift.
    setPos(model_->point("position"));
    setRotation(model_->real("angle"));
    QGraphicsItem::update();
}

QRectF ShapeItem::shape_rect() const {
    return rect_;
}

QRectF ShapeItem::boundingRect() const {
    return rect_.adjusted(-HANDLE_MARGIN, -HANDLE_MARGIN, HANDLE_MARGIN, HANDLE_MARGIN);
}

QPainterPath ShapeItem::shape() const {
    QPainterPath path;
    // The whole rectangle counts as the item, so a click between the strokes of a cross or beside
    // a star's points still hits it.
    path.addRect(rect_);
    return path;
}

void ShapeItem::paint_symbol(QPainter* painter) const {
    const QString type = model_->text("shape_type");
    const QColor color(model_->text("color_hex"));
    // An open figure overrides the record's fill flag.
    const bool filled = model_->boolean("is_filled") && !shape_figures::is_open_figure(type);
    painter->setPen(QPen(color, double(model_->integer("line_width"))));
    painter->setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
    painter->drawPath(shape_figures::figure_path(type, rect_));

    if (type == QStringLiteral("danger")) {
        // White on a filled triangle, in the symbol's colour on an outlined one.
        if (filled) {
            painter->setPen(QPen(painter->background().color(), 1));
        }
        // The brush takes the current pen's colour, so the bar and dot are solid in both cases. On
        // an outlined symbol the pen also keeps the record's line width. They are drawn after the
        // triangle in order to lie on top of it.
        painter->setBrush(painter->pen().color());
        painter->drawRect(shape_figures::danger_bar_rect(rect_));
        painter->drawEllipse(shape_figures::danger_dot_rect(rect_));
    }
}

void ShapeItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    paint_symbol(painter);
    if (isSelected()) {
        painter->setPen(item_style::selection_pen(1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect_);
        draw_selection_handles(painter, rect_);
    }
    painter->restore();
}

FoundHandle ShapeItem::get_handle_at(QPointF scene_pos) const {
    const auto local = scene_to_item(scene_pos);
    if (!local) {
        return std::nullopt;
    }
    // A corner wins over the rotation handle and the body, as shape() covers the corners of rect_
    // too.
    if (const FoundHandle corner = resize_handle_at(*local, rect_)) {
        return corner;
    }
    return resolve_rotation_or_body_handle(scene_pos, shape(), rect_);
}

} // namespace relevio
