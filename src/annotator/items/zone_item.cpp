/*
 * Draws a zone record as a dashed outline with an optional centred name. The polygon and the name
 * rectangle are cached copies derived from the record in update(), and boundingRect(), shape() and
 * painting rely on them, while colours and name text are read from the record at each paint. After
 * the record changes, update() must therefore run, or the drawn text and the cached geometry
 * disagree.
 */
#include "annotator/items/zone_item.h"

#include "annotator/items/annotation_item_style.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace relevio {

// Runs the first geometry pass, so polygon_ and name_rect_ match the record before the scene asks
// for them.
ZoneItem::ZoneItem(RecordPtr record, bool is_preview, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent), is_preview_(is_preview) {
    update();
}

namespace {
QFont name_font(const Record& record) {
    QFont font(QString::fromLatin1(ZoneItem::NAME_FONT_FAMILY));
    // Qt refuses point sizes of zero or less, so a record holding 0 or -3 gets size 1.
    font.setPointSize(static_cast<int>(std::max<long long>(1, record.integer("name_size"))));
    font.setBold(true);
    return font;
}
} // namespace

void ZoneItem::update() {
    // Must precede any change to polygon_ or name_rect_: the scene still needs the old bounds to
    // repaint the area being left.
    prepareGeometryChange();
    polygon_ = QPolygonF(model_->points());
    name_rect_ = QRectF();
    const QString name = model_->text("name");
    if (!is_preview_ && !name.isEmpty() && model_->boolean("show_name")) {
        // A name grown for a large scan is wider than a corridor: the item covers all of it, so
        // that it is neither clipped nor left behind when it moves.
        const QSizeF size = QFontMetricsF(name_font(*model_)).size(Qt::TextSingleLine, name);
        // A name measured at 60 by 14 gets a 64 by 16 rectangle, leaving 2 units free at each side
        // and 1 above and below.
        name_rect_ = QRectF(QPointF(), size + QSizeF(4, 2));
        name_rect_.moveCenter(polygon_.boundingRect().center());
    }
    // The qualified name requests a repaint; a plain update() would call this override again
    // without end.
    QGraphicsItem::update();
}

QRectF ZoneItem::boundingRect() const {
    // The 5 unit margin holds the outer half of the pen, which is 1.5 units for the selected
    // outline.
    const QRectF outline = polygon_.boundingRect().adjusted(-5, -5, 5, 5);
    return name_rect_.isNull() ? outline : outline.united(name_rect_);
}

QPainterPath ZoneItem::shape() const {
    QPainterPath path;
    // The closed area makes the whole interior respond to clicks, but a name reaching past the
    // outline does not.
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
        // Replaces the colour together with its alpha, so line_opacity no longer affects a
        // selected outline; the name keeps it.
        outline.setColor(item_style::selection_color());
        outline.setWidthF(3);
    }
    painter->setPen(outline);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolygon(polygon_);

    const QString name = model_->text("name");
    if (!is_preview_ && !name.isEmpty() && model_->boolean("show_name")) {
        painter->setFont(name_font(*model_));
        painter->setPen(QPen(zone_color));
        painter->drawText(name_rect_.isNull() ? boundingRect() : name_rect_,
                          Qt::AlignCenter | Qt::TextSingleLine, name);
    }
    painter->restore();
}

} // namespace relevio
