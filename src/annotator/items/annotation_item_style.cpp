#include "annotator/items/annotation_item_style.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>
#include <algorithm>
#include <memory>

namespace relevio::item_style {

QPen selection_pen(qreal width, Qt::PenStyle style) {
    QPen pen(selection_color(), width);
    pen.setStyle(style);
    return pen;
}

void apply_drop_shadow(QGraphicsItem& item, qreal blur_radius, int alpha, qreal offset) {
    auto shadow = std::make_unique<QGraphicsDropShadowEffect>();
    shadow->setBlurRadius(blur_radius);
    shadow->setColor(QColor(0, 0, 0, alpha));
    shadow->setOffset(offset, offset);
    item.setGraphicsEffect(shadow.release()); // the item owns its effect
}

void apply_standard_drop_shadow(QGraphicsItem& item) {
    apply_drop_shadow(item, 8, 100, 2);
}

int usable_point_size(double size) {
    // A damaged or forged record can ask for any size; glyphs of millions of points take the
    // font engine minutes to lay out, so the drawing stops at a size no plan needs.
    constexpr double kLargestPointSize = 2000.0;
    return std::max(1, static_cast<int>(std::min(size, kLargestPointSize)));
}

} // namespace relevio::item_style
