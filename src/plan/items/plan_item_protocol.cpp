/*
 * Gives plan items their shared services: finding an item by its record's id, the look of the
 * handles, colours that suit the paper, and number text. The colour functions read the paper and
 * background from the item's scene, so an item outside a scene is treated as lying on white.
 * plan_display_color() changes what is painted, not the colour stored in the record.
 */
#include "plan/items/plan_item_protocol.h"

#include <QColor>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QVariant>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace relevio {

FoundHandle PlanItemProtocol::get_handle_at(QPointF) const {
    return std::nullopt;
}

PlanItemProtocol* as_plan_item(QGraphicsItem* item) {
    // The protocol is not a QGraphicsItem, so the cast goes sideways through the item's real type.
    // It gives null for a null pointer and for scene items that are not plan items.
    return dynamic_cast<PlanItemProtocol*>(item);
}

const PlanItemProtocol* as_plan_item(const QGraphicsItem* item) {
    return dynamic_cast<const PlanItemProtocol*>(item);
}

QGraphicsItem* find_plan_item_by_model_id(const QGraphicsScene& scene, const QString& id) {
    // Ascending stacking order: for items of equal z-value, the order they were added in.
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder)) {
        const PlanItemProtocol* plan_item = as_plan_item(item);
        // Items without a record are passed over. If two items show the same id, the lowest in the
        // stack is returned.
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

QColor plan_paper_color(const QGraphicsItem& item) {
    if (const QGraphicsScene* scene = item.scene()) {
        const QVariant paper = scene->property(PLAN_PAPER_PROPERTY);
        // A value can be convertible and still yield an invalid colour, for example text that
        // names none; white is used then too.
        if (paper.canConvert<QColor>() && paper.value<QColor>().isValid()) {
            return paper.value<QColor>();
        }
    }
    return QColor(Qt::white);
}

QBrush plan_masking_brush(const QGraphicsItem& item) {
    if (const QGraphicsScene* scene = item.scene()) {
        // The scene's own background is preferred, so that an erased area blends with what is
        // painted around it.
        const QBrush background = scene->backgroundBrush();
        if (background.style() != Qt::NoBrush) {
            return background;
        }
    }
    return QBrush(plan_paper_color(item));
}

namespace {
double relative_luminance(const QColor& colour) {
    auto channel = [](double value) {
        // Undoes the sRGB gamma, because luminance is a weighted sum of linear light; the result
        // runs from 0 for black to 1 for white.
        return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    // The lighter colour goes on top, so argument order does not matter: equal colours give 1,
    // black and white 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

QColor plan_display_color(const QGraphicsItem& item, const QColor& wanted) {
    if (!wanted.isValid()) {
        return wanted;
    }
    const QColor paper = plan_paper_color(item);
    constexpr double kEnough = 3.0;
    // On white the user's colours are drawn as chosen: that is the paper they were chosen for.
    if (paper == QColor(Qt::white) || contrast(wanted, paper) >= kEnough) {
        return wanted;
    }
    // At this limit both extremes contrast enough: white gives at least about 4.5 on darker paper,
    // black at least 4.6 on the rest. The loop below therefore reaches kEnough by step 10 at the
    // latest.
    const QColor towards = relative_luminance(paper) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    QColor shown = wanted;
    for (int step = 1; step <= 10 && contrast(shown, paper) < kEnough; ++step) {
        const double t = step / 10.0;
        // Each step mixes from the wanted colour, not the previous result, and keeps its alpha.
        // Black on black paper stops at step 4, a 40 percent grey with a contrast of about 3.7.
        shown = QColor::fromRgbF(
            static_cast<float>(wanted.redF() + (towards.redF() - wanted.redF()) * t),
            static_cast<float>(wanted.greenF() + (towards.greenF() - wanted.greenF()) * t),
            static_cast<float>(wanted.blueF() + (towards.blueF() - wanted.blueF()) * t), wanted.alphaF());
    }
    return shown;
}

QString format_two_decimals(double value) {
    // Independent of the C locale, which the toolkit sets from the user's environment; the comma
    // is the French reader's.
    char buffer[400];
    // The largest double has 309 digits before the point, so the buffer holds any finite value. No
    // terminating zero is written, hence the length taken from result.ptr; 3.4 ends up as "3,40".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    QString text = result.ec != std::errc() ? QString::number(value, 'f', 2)
                                            : QString::fromLatin1(buffer, qsizetype(result.ptr - buffer));
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace relevio
