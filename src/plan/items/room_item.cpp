/*
 * Shows a room from its record: the record's points make the polygon, and a child text item
 * carries the name and the computed area. Construction and update() run one sequence, polygon,
 * colours, text, then label position. That order matters, because the label is placed from the
 * polygon's bounds and from the size of its laid-out text.
 */
#include "plan/items/room_item.h"

#include "base/app_constants.h"
#include "project/project_utils.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsTextItem>
#include <QPen>

namespace relevio {

namespace {

// Areas scale with the square of the length ratio: at 50 units per metre, for example, 2500 square
// units would make 1 m².
constexpr double SQUARE_METERS_PER_SQUARE_UNIT = 1.0 / (PIXELS_PER_METER * PIXELS_PER_METER);

QColor with_alpha(const QString& hex, int alpha) {
    QColor color(hex);
    color.setAlpha(alpha);
    return color;
}

} // namespace

RoomItem::RoomItem(RecordPtr record, QGraphicsItem* parent)
    : QGraphicsPolygonItem(parent), PlanItemProtocol(std::move(record)), label_(new QGraphicsTextItem(this)) {
    setFlag(ItemIsSelectable, true);
    setFlag(ItemIsMovable, true);
    setZValue(0);
    QFont font(QStringLiteral("Arial"), 12);
    font.setBold(true);
    label_->setFont(font);
    // The label is part of the room: a click on it picks the room.
    label_->setAcceptedMouseButtons(Qt::NoButton);
    setPolygon(QPolygonF(model_->points("points")));
    apply_colors();
    update_text();
    update_text_pos();
}

void RoomItem::apply_colors() {
    const QString hex = model_->text("color_hex");
    setBrush(with_alpha(hex, FILL_ALPHA));
    QPen outline(plan_display_color(*this, with_alpha(hex, OUTLINE_ALPHA)), 2, Qt::DashLine);
    setPen(outline);
    apply_label_color();
}

void RoomItem::apply_label_color() {
    if (label_) {
        label_->setDefaultTextColor(
            plan_display_color(*this, with_alpha(model_->text("color_hex"), LABEL_ALPHA)));
    }
}

void RoomItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
    const QColor outline = plan_display_color(*this, with_alpha(model_->text("color_hex"), OUTLINE_ALPHA));
    // The pen remembers the colour chosen at the last restyling. Setting the brush schedules
    // another painting, so doing it unconditionally here would repaint without end; the next pass
    // finds equal colours and stops.
    if (pen().color() != outline) {
        apply_colors();
    }
    QGraphicsPolygonItem::paint(painter, option, widget);
}

void RoomItem::update() {
    prepareGeometryChange();
    setPolygon(QPolygonF(model_->points("points")));
    apply_colors();
    update_text();
    update_text_pos();
    QGraphicsPolygonItem::update();
}

double RoomItem::area_square_meters() const {
    return polygon_area(model_->points("points")) * SQUARE_METERS_PER_SQUARE_UNIT;
}

void RoomItem::update_text() {
    // The name is the user's text, not markup: "<" or "&" in a name show as typed.
    label_->setHtml(
        QStringLiteral("<b>%1</b><br>%2 m²")
            .arg(model_->text("name").toHtmlEscaped(), format_two_decimals(area_square_meters())));
    apply_label_color();
}

void RoomItem::update_text_pos() {
    // Measured after the text is set, since the box grows with the name. With a room centred on
    // (100, 50) and a label box centred on (30, 20), the label goes to (70, 30).
    const QRectF label_rect = label_->boundingRect();
    label_->setPos(boundingRect().center() - label_rect.center());
}

} // namespace relevio
