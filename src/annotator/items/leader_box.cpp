/*
 * Computes and draws a boxed label with a leader line and an arrowhead, all around the local
 * origin. The constructor settles the font, the box and the line's exit point; the other methods
 * derive the rest from these, so changed input means building a new LeaderBox. Hit testing and the
 * selection circles share their centres, radius and conditions. Fonts and text widths come from
 * tables shared by all boxes.
 */
#include "annotator/items/leader_box.h"

#include "annotator/items/annotation_item_style.h"
#include "core/records/record.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace relevio {

namespace {

constexpr double CORNER_RADIUS = 5.0;
constexpr double BARB_ANGLE = 0.35;

// Follows the direction from the box centre to `end` until it meets an edge. For a 50 by 25 box,
// an end at (100, 0) exits at (25, 0) through the side, and an end at (0, 100) exits at (0, 12.5)
// through the bottom.
QPointF exit_point_of(const QRectF& box, QPointF end) {
    const double length = std::hypot(end.x(), end.y());
    if (length == 0.0 || box.isEmpty()) {
        return {0, 0};
    }
    const QPointF d = end / length;
    const double phi = std::atan2(-d.y(), d.x());
    const double half_width = box.width() / 2;
    const double half_height = box.height() / 2;
    // Comparing products instead of a slope avoids dividing by zero: the chosen branch has a
    // non-zero cosine or sine, given that the box is not empty.
    if (std::abs(half_width * std::sin(phi)) < std::abs(half_height * std::cos(phi))) {
        return d * (half_width / std::abs(std::cos(phi)));
    }
    return d * (half_height / std::abs(std::sin(phi)));
}

// The names are matched exactly, accent included, and any other value gives a solid line.
Qt::PenStyle pen_style_of(const QString& line_style) {
    if (line_style == QStringLiteral("Tirets")) {
        return Qt::DashLine;
    }
    if (line_style == QStringLiteral("Pointillés")) {
        return Qt::DotLine;
    }
    return Qt::SolidLine;
}

// Thousands of boxes share a handful of fonts (a family and a size from the box size, bold).
// Each is built and resolved once, with its metrics, and the width of each label measured in it:
// shaping a label costs more than the rest of a box, and a rebuild of unchanged records (every
// switch to the annotator tab) then shapes nothing. Both tables are bounded.
struct BoxFont {
    explicit BoxFont(const QFont& box_font) : font(box_font), metrics(box_font) {}
    QFont font;
    QFontMetricsF metrics;
    QHash<QString, double> widths;
};

// The reference lasts only until a later call clears the table, so the caller copies the font out
// and does not keep the reference.
BoxFont& box_font(const QString& family, int point_size) {
    static QHash<std::pair<QString, int>, std::shared_ptr<BoxFont>> fonts;
    const std::pair<QString, int> key(family, point_size);
    if (const auto found = fonts.constFind(key); found != fonts.constEnd()) {
        return **found;
    }
    if (fonts.size() > 64) {
        fonts.clear();
    }
    QFont font(family);
    font.setPointSize(point_size);
    font.setBold(true);
    return **fonts.insert(key, std::make_shared<BoxFont>(font));
}

double box_text_advance(BoxFont& box_font, const QString& text) {
    constexpr qsizetype kMostCachedWidths = 20000;
    if (const auto found = box_font.widths.constFind(text); found != box_font.widths.constEnd()) {
        return *found;
    }
    // The whole table is dropped when full, which costs new measurements but never changes a
    // result.
    if (box_font.widths.size() >= kMostCachedWidths) {
        box_font.widths.clear();
    }
    return *box_font.widths.insert(text, box_font.metrics.horizontalAdvance(text));
}

} // namespace

LeaderBox::LeaderBox(Look look, double box_size, double line_width, QPointF line_end)
    : look_(std::move(look)), box_size_(box_size), line_width_(line_width), end_(line_end) {
    // With a box size of 25 the font is 11 points (11.25 cut down). A text 30 wide gets 10 of
    // padding and a box 40 wide; a text 10 wide would need only 20, so the box stays a 25 by 25
    // square.
    BoxFont& shared = box_font(look_.font_family, item_style::usable_point_size(0.45 * box_size_));
    font_ = shared.font;
    const double text_width = box_text_advance(shared, look_.text) + 0.4 * box_size_;
    const double width = std::max(box_size_, text_width);
    box_ = QRectF(-width / 2, -box_size_ / 2, width, box_size_);
    exit_ = look_.box_shown ? exit_point_of(box_, end_) : QPointF(0, 0);
}

LeaderBox LeaderBox::from_record(const Record& record, std::string_view text_field, bool box_shown,
                                 QPointF line_end) {
    QString text = record.text(text_field);
    const int limit = text_field == "number" ? MAX_NUMBER_CHARS : MAX_BOX_TEXT_CHARS;
    // The ellipsis counts towards the limit: a number of 60 characters becomes its first 49 plus
    // "…", 50 in all.
    if (text.size() > limit) {
        text = text.left(limit - 1) + QStringLiteral("…");
    }
    Look look{std::move(text),
              record.text("font_family"),
              QColor(record.text("color_hex")),
              box_shown,
              record.boolean("has_box_background"),
              record.text("line_style"),
              record.text("arrowhead_style")};
    return LeaderBox(std::move(look), double(record.integer("box_size")),
                     double(record.integer("line_width")), line_end);
}

double LeaderBox::line_length() const {
    return std::hypot(end_.x(), end_.y());
}

bool LeaderBox::draws_line() const {
    return line_length() > (look_.box_shown ? box_size_ / 2 : 0.0);
}

std::pair<QPointF, QPointF> LeaderBox::arrow_barbs() const {
    const double length = line_length();
    // A zero-length line has no direction, so the angle becomes 0 and the barbs are placed as for
    // a line pointing right.
    const QPointF d = length > 0 ? end_ / length : QPointF(0, 0);
    const double theta = std::atan2(d.y(), d.x());
    // For box size 25 each barb is 10 long; with the end at (100, 0) the points are about (90.6,
    // -3.4) and (90.6, 3.4).
    const double size = box_size_ / 2.5;
    return {end_ - QPointF(std::cos(theta + BARB_ANGLE), std::sin(theta + BARB_ANGLE)) * size,
            end_ - QPointF(std::cos(theta - BARB_ANGLE), std::sin(theta - BARB_ANGLE)) * size};
}

QPointF LeaderBox::start_handle_center() const {
    // Inset by exactly the handle radius, so the circle touches the top and right edges from
    // inside. A 40 by 25 box puts it at (15, -7.5).
    return {box_.right() - 0.2 * box_size_, box_.top() + 0.2 * box_size_};
}

FoundHandle LeaderBox::handle_at(QPointF local_pos) const {
    const double radius = handle_radius();
    const auto within = [&](QPointF center) {
        const QPointF delta = local_pos - center;
        return std::hypot(delta.x(), delta.y()) <= radius;
    };
    if (look_.box_shown && within(start_handle_center())) {
        return HandleType::START;
    }
    // Tested before the body, so on a short line where both circles overlap the end can still be
    // dragged.
    if (within(end_)) {
        return HandleType::END;
    }
    // At zero length the body centre would coincide with the end, so it is left out.
    if (line_length() > 0 && within(body_handle_center())) {
        return HandleType::BODY;
    }
    return std::nullopt;
}

QRectF LeaderBox::arrowhead_rect() const {
    if (!draws_line()) {
        return {};
    }
    const auto [p1, p2] = arrow_barbs();
    // Barbs and dot are both covered whatever the arrowhead style, so the extent does not depend
    // on it.
    const QRectF barbs = QPolygonF({end_, p1, p2}).boundingRect();
    const double dot = 1.5 * line_width_;
    return barbs.united(QRectF(end_.x() - dot, end_.y() - dot, 2 * dot, 2 * dot));
}

QRectF LeaderBox::bounding_rect() const {
    // Normalized because the end may lie left of or above the origin, which would give a negative
    // width or height.
    QRectF rect = QRectF(QPointF(0, 0), end_).normalized();
    if (look_.box_shown) {
        rect = rect.united(box_);
    }
    const double margin = line_width_ + 10;
    rect.adjust(-margin, -margin, margin, margin);
    // A large box has long barbs that reach past the margin when the line is axis-aligned.
    const QRectF arrowhead = arrowhead_rect();
    // With the box hidden, size 100 and line width 3, a horizontal line has barbs reaching about
    // 13.7 to each side, past the margin of 13. The extra line width leaves room for their
    // outline.
    if (!arrowhead.isNull()) {
        rect = rect.united(arrowhead.adjusted(-line_width_, -line_width_, line_width_, line_width_));
    }
    return rect;
}

QPainterPath LeaderBox::shape() const {
    QPainterPath path;
    if (look_.box_shown) {
        path.addRect(box_);
    }
    QPainterPath line(QPointF(0, 0));
    line.lineTo(end_);
    QPainterPathStroker stroker;
    // Wider than the drawn line so that a thin one is easier to hit: width 3 gives a band of 8.
    stroker.setWidth(line_width_ + 5);
    // United, not just added: under the path's default odd-even fill, the overlap of box and band
    // would count as outside.
    return path.united(stroker.createStroke(line));
}

void LeaderBox::paint(QPainter* painter, bool selected) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen main_pen(look_.color, line_width_);
    if (look_.box_shown) {
        painter->setPen(main_pen);
        painter->setBrush(look_.has_box_background ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
        painter->drawRoundedRect(box_, CORNER_RADIUS, CORNER_RADIUS);
        painter->setPen(QPen(look_.color, 1));
        painter->setFont(font_);
        painter->drawText(box_, Qt::AlignCenter, look_.text);
    }
    if (draws_line()) {
        paint_line_and_arrowhead(painter);
    }
    if (selected) {
        paint_selection_circles(painter);
    }
    painter->restore();
}

void LeaderBox::paint_line_and_arrowhead(QPainter* painter) const {
    QPen pen(look_.color, line_width_);
    pen.setStyle(pen_style_of(look_.line_style));
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawLine(exit_, end_);

    // The arrowhead keeps a solid outline even when the line is dashed or dotted. A style that
    // matches none of the names below leaves the line without an arrowhead.
    pen.setStyle(Qt::SolidLine);
    painter->setPen(pen);
    const auto [p1, p2] = arrow_barbs();
    if (look_.arrowhead_style == QStringLiteral("Plein")) {
        painter->setBrush(look_.color);
        painter->drawPolygon(QPolygonF({end_, p1, p2}));
    } else if (look_.arrowhead_style == QStringLiteral("Ouvert")) {
        painter->drawLine(p1, end_);
        painter->drawLine(p2, end_);
    } else if (look_.arrowhead_style == QStringLiteral("Point")) {
        // A dot of exactly that radius: no outline widening it.
        const double radius = 1.5 * line_width_;
        painter->setPen(Qt::NoPen);
        painter->setBrush(look_.color);
        painter->drawEllipse(end_, radius, radius);
    }
}

// Changes pen and brush without saving them; paint() restores the painter afterwards. The
// conditions mirror handle_at(), so a circle is shown only where a handle can be picked.
void LeaderBox::paint_selection_circles(QPainter* painter) const {
    painter->setPen(item_style::selection_pen(2));
    painter->setBrush(Qt::NoBrush);
    const double radius = handle_radius();
    if (look_.box_shown) {
        painter->drawEllipse(start_handle_center(), radius, radius);
    }
    painter->drawEllipse(end_, radius, radius);
    if (line_length() > 0) {
        painter->drawEllipse(body_handle_center(), radius, radius);
    }
}

} // namespace relevio
