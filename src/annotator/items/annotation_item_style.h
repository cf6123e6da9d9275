#pragma once

#include <QColor>
#include <QPen>

class QGraphicsItem;

namespace relevio {

// Drawing constants the annotation items share.
namespace item_style {

inline constexpr const char* SELECTION_COLOR = "#0078D4";

inline QColor selection_color() {
    return QColor(QString::fromLatin1(SELECTION_COLOR));
}

// The selection pen: solid for handles, dashed for the outline of a selected item.
QPen selection_pen(qreal width, Qt::PenStyle style = Qt::SolidLine);

// The shadows of the items that carry one: probe, ZPSO, logo and shape (blur 8, black at alpha
// 100, offset (2, 2)) and text (blur 5, alpha 80, offset (1, 1)).
void apply_drop_shadow(QGraphicsItem& item, qreal blur_radius, int alpha, qreal offset);
void apply_standard_drop_shadow(QGraphicsItem& item);

// Qt refuses a point size below 1; a very small scale or box must still give a font.
int usable_point_size(double size);

} // namespace item_style
} // namespace relevio
