#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace relevio {

// The geometry of the seventeen symbols of the shape item, in item coordinates centred on the
// origin. Kept apart from the item so that the figures can be checked point by point.
namespace shape_figures {

// The 5:3 rectangle for "rectangle" and "ellipse", the square of side `size` otherwise.
QRectF shape_rect(const QString& shape_type, double size);

// "croix", "chevron", "flèche" and "trait" are strokes: never filled, whatever the record says.
bool is_open_figure(const QString& shape_type);

// The outline of the symbol drawn in `rect` (empty for an unknown type). Strokes are open
// subpaths; closed figures are closed.
QPainterPath figure_path(const QString& shape_type, const QRectF& rect);

// The exclamation mark of "danger": its bar and its dot.
QRectF danger_bar_rect(const QRectF& rect);
QRectF danger_dot_rect(const QRectF& rect);

} // namespace shape_figures
} // namespace relevio
