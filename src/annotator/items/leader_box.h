#pragma once

#include "core/handle_type.h"

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <optional>

class QPainter;

namespace relevio {

class Record;

// The figure probes and ZPSO boxes share: a rounded box holding a text, centred on the item's
// origin, and a leader line from the box edge to a point, ending in an arrowhead. All geometry
// is in item coordinates and derives from the box size.
class LeaderBox {
public:
    // Longer labels are drawn cut with "…" (the record keeps them whole): a pasted paragraph in a
    // probe's number must not stretch its box across the plan and shrink the export around it.
    // A box lists many numbers, so it may be longer.
    static constexpr int MAX_NUMBER_CHARS = 50;
    static constexpr int MAX_BOX_TEXT_CHARS = 200;
    struct Look {
        QString text;
        QString font_family;
        QColor color;
        bool box_shown = true;
        bool has_box_background = true;
        QString line_style;
        QString arrowhead_style;
    };

    LeaderBox() = default;
    LeaderBox(Look look, double box_size, double line_width, QPointF line_end);
    // The look and sizes of a probe or ZPSO record; `text_field` names the boxed text.
    static LeaderBox from_record(const Record& record, std::string_view text_field, bool box_shown,
                                 QPointF line_end);

    const Look& look() const { return look_; }
    const QFont& font() const { return font_; }
    // Empty when the box is not shown.
    QRectF box() const { return look_.box_shown ? box_ : QRectF(); }
    QRectF box_rect() const { return box_; }
    QPointF line_end() const { return end_; }
    double line_length() const;
    // Where the line leaves the box; the origin when the box is hidden or the end is on it.
    QPointF exit_point() const { return exit_; }
    // The line and arrowhead are drawn only beyond half the box height (beyond 0 without box).
    bool draws_line() const;
    // The two barb points, 0.35 radian either side of the line, s / 2.5 back from the end.
    std::pair<QPointF, QPointF> arrow_barbs() const;

    // Radius of the three selection circles (0.2 × box size).
    double handle_radius() const { return 0.2 * box_size_; }
    QPointF start_handle_center() const;
    QPointF body_handle_center() const { return (exit_ + end_) / 2.0; }
    // Start, end, body, tested in that order, each inclusive; none elsewhere.
    FoundHandle handle_at(QPointF local_pos) const;

    QRectF bounding_rect() const;
    QPainterPath shape() const;

    void paint(QPainter* painter, bool selected) const;

private:
    void paint_line_and_arrowhead(QPainter* painter) const;
    void paint_selection_circles(QPainter* painter) const;
    QRectF arrowhead_rect() const;

    Look look_;
    double box_size_ = 25;
    double line_width_ = 3;
    QFont font_;
    QRectF box_;
    QPointF end_;
    QPointF exit_;
};

} // namespace relevio
