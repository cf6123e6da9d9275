#pragma once

#include "base/json.h"
#include "plan/items/base_opening_item.h"

#include <QLineF>

namespace relevio {

// A door in one of three styles: "classic" (a leaf at 45 degrees from its hinge, over the wall),
// "pocket" (a leaf sliding into the wall, which it erases over twice its width) and "garage"
// (a sectional door, erasing the wall under it). An unknown style is drawn as a classic door.
// `hinge_side` puts the hinge on the right (1) or left (-1) jamb, `swing_side` opens the leaf
// towards negative (1) or positive (-1) local y.
class DoorItem : public BaseOpeningItem {
public:
    // The fixed depth of the classic door's pickable rectangle, whatever the wall thickness.
    static constexpr qreal CLASSIC_PICK_DEPTH = 16;
    static constexpr qreal LEAF_PICK_WIDTH = 8;

    explicit DoorItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The record's style, or "classic" when the record names none of the three.
    QString door_style() const;
    // From the hinge (w/2 · hinge_side, 0) to the leaf's free end, 45 degrees off the wall.
    QLineF classic_leaf() const;

protected:
    QPainterPath _build_shape() const override;
    QRectF painted_extent() const override;

private:
    struct CommonElements {
        QPen outline_pen;
        QBrush masking_brush;
    };
    CommonElements _get_common_elements() const;
    void _draw_classic(QPainter* painter, const CommonElements& common) const;
    QPainterPath _shape_classic() const;
    void _draw_pocket(QPainter* painter, const CommonElements& common) const;
    void _draw_garage(QPainter* painter, const CommonElements& common) const;
    QPainterPath _shape_pocket() const;
    QPainterPath _shape_garage() const;
};

// The two mirrors of a door: the horizontal one moves the hinge to the other jamb, the vertical
// one opens the leaf to the other side of the wall.
enum class DoorMirror { Horizontal, Vertical };

// The field the mirror changes with its new value, e.g. {"hinge_side": -1}: what a property
// change command is given.
Json door_mirror_properties(const Record& door, DoorMirror mirror);
// Applies the mirror to the record directly.
void mirror_door(Record& door, DoorMirror mirror);

} // namespace relevio
