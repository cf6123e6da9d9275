#pragma once

#include "plan/items/plan_item_protocol.h"

#include <QGraphicsPolygonItem>
#include <QList>

class QGraphicsTextItem;

namespace relevio {

// A room: a translucent polygon with a dashed outline, labelled in its middle with its name and
// its area in square metres. Rooms offer no handles: the toolkit selects and drags them.
class RoomItem : public QGraphicsPolygonItem, public PlanItemProtocol {
public:
    // Takes the colours for the paper of this painting (the theme's canvas, or white when rendered
    // for the annotator), then draws as a polygon item.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    static constexpr int FILL_ALPHA = 60;
    static constexpr int OUTLINE_ALPHA = 200;
    static constexpr int LABEL_ALPHA = 200;

    explicit RoomItem(RecordPtr record, QGraphicsItem* parent = nullptr);

    bool offers_handles() const override { return false; }
    void update() override;
    // "<b>{name}</b><br>{area} m²" in the record colour.
    void update_text();
    // The label's box centred on the centre of the room's bounding rectangle.
    void update_text_pos();

    // The area in square metres the label shows.
    double area_square_meters() const;
    const QGraphicsTextItem& label() const { return *label_; }

    QGraphicsItem& graphics_item() override { return *this; }
    const QGraphicsItem& graphics_item() const override { return *this; }

private:
    void apply_colors();
    void apply_label_color();

    QGraphicsTextItem* label_; // a child of this item
};

} // namespace relevio
