#pragma once

#include "core/handle_type.h"

#include <QList>
#include <QPointF>
#include <string_view>

class QPainter;

namespace relevio {

class Record;

// Width handles for items drawn between a record's `p1` and `p2` with a width field (stairs):
// one handle on each side of the midpoint, half the width away across the line. The record's
// points are scene coordinates for these items, so the handles are too.
class WidthHandleMixin {
public:
    static constexpr std::string_view WIDTH_ATTR = "width";
    static constexpr const char* WIDTH_HANDLE_PEN_COLOR = "#0078D4";
    static constexpr const char* WIDTH_HANDLE_BRUSH_COLOR = "white";

    virtual ~WidthHandleMixin() = default;

    // The item's handle size; an item that also mixes in the rotation handles overrides both at
    // once with one handle_size().
    virtual qreal handle_size() const { return 8; }
    virtual std::string_view width_attr() const { return WIDTH_ATTR; }

    // None when p1 and p2 coincide, else m + n·w/2 and m − n·w/2 (n the left normal of p1→p2).
    QList<QPointF> width_handle_positions() const;
    static QList<QPointF> width_handle_positions(QPointF p1, QPointF p2, double width);

    // A handle already found other than BODY wins; else WIDTH when the scene point is closer than
    // the handle size (Manhattan) to a width handle; else the handle found before.
    FoundHandle resolve_width_handle(QPointF scene_pos, FoundHandle current_handle) const;

    // A square of the handle size on each width position, in the coordinates of the record's
    // points; nothing when the points coincide.
    void draw_width_handles(QPainter* painter) const;

protected:
    virtual const Record& width_handle_record() const = 0;
};

} // namespace relevio
