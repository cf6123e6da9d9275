#pragma once

#include "annotator/items/base_annotation_item.h"
#include "annotator/items/leader_box.h"

namespace relevio {

class ProjectManager;

// A ZPSO box: the probe figure with the record's text in a box that is always shown, coloured
// by the results of every linked probe. It follows the toolkit's dragging, is never rotated
// (its angle is not drawn) and shows only its three circles when selected.
class ZPSOItem : public BaseAnnotationItem {
public:
    ZPSOItem(RecordPtr record, ProjectManager* project_manager, QGraphicsItem* parent = nullptr);

    // Colour rule, then position rule, then geometry and repaint.
    void update() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;
    void draw_selection_handles(QPainter*, const QRectF&) const override {}

    const LeaderBox& leader_box() const { return box_; }

private:
    void apply_color_rule();
    void apply_position_rule();

    ProjectManager* project_manager_;
    LeaderBox box_;
};

} // namespace relevio
