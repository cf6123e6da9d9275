#include "annotator/items/zone_item.h"

#include "annotator/items/annotation_item_style.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

namespace relevio {

ZoneItem::ZoneItem(RecordPtr record, bool is_preview, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent), is_preview_(is_preview) {
    update();
}

void ZoneItem::update() {
    prepareGeometryChange();
    polygon_ = QPolygonF(model_->points());
    QGraphicsItem::update();
}

QRectF ZoneItem::boundingRect() const {
    return polygon_.boundingRect().adjusted(-5, -5, 5, 5);
}

QPainterPath ZoneItem::shape() const {
    QPainterPath path;
    path.addPolygon(polygon_);
    path.closeSubpath();
    return path;
}

void ZoneItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QColor zone_color(model_->text("color_hex"));
    zone_color.setAlpha(int(model_->integer("line_opacity")));

    QPen outline(is_preview_ ? QColor(Qt::yellow) : zone_color, 2, Qt::DashLine);
    if (isSelected()) {
        outline.setColor(item_style::selection_color());
        outline.setWidthF(3);
    }
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(polygon_);

    const QString name = model_->text("name");
    if (!is_preview_ && !name.isEmpty() && model_->boolean("show_name")) {
        QFont font(QString::fromLatin1(NAME_FONT_FAMILY));
        font.setPointSize(static_cast<int>(std::max<long long>(1, model_->integer("name_size"))));
        font.setBold(true);
        painter->setFont(font);
        painter->setPen(QPen(zone_color));
        painter->drawText(boundingRect(), Qt::AlignCenter | Qt::TextSingleLine, name);
    }
    painter->restore();
}

} // namespace relevio
