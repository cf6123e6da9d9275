/*
 * Draws a filled area from a record's points, either as the final highlight or as a dashed
 * preview. update() copies the points and the fill colour out of the record, while the shape mode
 * is read from it at each use, so update() must follow a change to the record. Bounds, click area
 * and the body handle all rest on boundingRect().
 */
#include "annotator/items/highlight_item.h"

#include "annotator/items/annotation_item_style.h"

#include <QPainter>

namespace relevio {

HighlightItem::HighlightItem(RecordPtr record, bool is_preview, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent), is_preview_(is_preview) {
    update();
}

void HighlightItem::update() {
    // Announced before polygon_ is replaced, since boundingRect() depends on it.
    prepareGeometryChange();
    polygon_ = QPolygonF(model_->points());
    fill_color_ = QColor(model_->text("color_hex"));
    fill_color_.setAlpha(int(model_->integer("alpha")));
    QGraphicsItem::update();
}

QRectF HighlightItem::boundingRect() const {
    const QString mode = model_->text("shape_mode");
    const bool two_corners = mode == QStringLiteral("rectangle") || mode == QStringLiteral("ellipse");
    if (two_corners && polygon_.size() == 2) {
        // The two points are opposite corners in either order: (50, 40) and (10, 20) give a
        // rectangle at (10, 20), 40 wide and 20 high.
        return QRectF(polygon_[0], polygon_[1]).normalized();
    }
    return polygon_.boundingRect();
}

QPainterPath HighlightItem::shape() const {
    QPainterPath path;
    // The full rectangle takes clicks, even where an ellipse or polygon leaves its corners
    // unpainted.
    path.addRect(boundingRect());
    return path;
}

void HighlightItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QString mode = model_->text("shape_mode");
    if (is_preview_) {
        // The preview outline uses the colour without the record's alpha, so it does not fade with
        // a faint highlight.
        const QColor color(model_->text("color_hex"));
        painter->setPen(QPen(color, 2, Qt::DashLine));
        if (mode == QStringLiteral("polygon")) {
            painter->setBrush(Qt::NoBrush);
        } else {
            QColor faint = color;
            faint.setAlpha(PREVIEW_FILL_ALPHA);
            painter->setBrush(faint);
        }
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill_color_);
    }

    const QRectF bounds = boundingRect();
    if (mode == QStringLiteral("ellipse")) {
        painter->drawEllipse(bounds);
    } else if (mode == QStringLiteral("rectangle")) {
        painter->drawRect(bounds);
    } else {
        // Any mode other than ellipse and rectangle is drawn as a polygon through the stored
        // points.
        painter->drawPolygon(polygon_);
    }

    if (isSelected()) {
        painter->setPen(item_style::selection_pen(1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bounds);
    }
    painter->restore();
}

FoundHandle HighlightItem::get_handle_at(QPointF scene_pos) const {
    const auto local = scene_to_item(scene_pos);
    if (local && boundingRect().contains(*local)) {
        return HandleType::BODY;
    }
    return std::nullopt;
}

} // namespace relevio
