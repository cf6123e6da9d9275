#include "plan/items/plan_text_item.h"

#include <QFont>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <algorithm>

namespace relevio {

PlanTextItem::PlanTextItem(RecordPtr record, QGraphicsItem* parent)
    : QGraphicsTextItem(parent), PlanItemProtocol(std::move(record)) {
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, true);
    setZValue(0);
    update();
}

QRectF PlanTextItem::text_rect() const {
    // The base version is named on purpose: the override below calls text_rect(), so an
    // unqualified call would recurse for ever.
    return QGraphicsTextItem::boundingRect();
}

QRectF PlanTextItem::margin_rect() const {
    return text_rect().adjusted(-SIDE_MARGIN, -TOP_MARGIN, SIDE_MARGIN, BOTTOM_MARGIN);
}

QRectF PlanTextItem::boundingRect() const {
    // The rotation handle sits above the top margin; without it the toolkit would leave traces of
    // the handle behind when the text moves or is deselected.
    const qreal pen = 1;
    return margin_rect().united(rotation_handle_rect(text_rect()).adjusted(-pen, -pen, pen, pen));
}

QPainterPath PlanTextItem::shape() const {
    QPainterPath path;
    path.addRect(text_rect());
    return path;
}

void PlanTextItem::update() {
    prepareGeometryChange();
    setPlainText(model_->text("text"));
    setDefaultTextColor(plan_display_color(*this, QColor(model_->text("color_hex"))));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(int(std::max<long long>(1, model_->integer("font_size"))));
    setFont(font);
    setTransformOriginPoint(margin_rect().center());
    setPos(model_->real("x"), model_->real("y"));
    setRotation(model_->real("angle"));
    QGraphicsTextItem::update();
}

FoundHandle PlanTextItem::get_handle_at(QPointF scene_pos) const {
    return resolve_rotation_or_body_handle(scene_pos, shape(), _rotation_handle_bounds());
}

void PlanTextItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    // The paper changes with the theme, and with a rendering for the annotator: the colour is taken
    // for the paper of this very painting.
    if (const QColor shown = plan_display_color(*this, QColor(model_->text("color_hex")));
        shown != defaultTextColor()) {
        setDefaultTextColor(shown);
    }
    // Our own selection look replaces the toolkit's frame.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
    if (!isSelected()) {
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QPen frame = plan_handles::pen();
    frame.setStyle(Qt::DashLine);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(text_rect());
    painter->restore();
    draw_rotation_handle(painter, text_rect());
}

} // namespace relevio
