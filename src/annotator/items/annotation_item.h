#pragma once

#include "annotator/items/base_annotation_item.h"
#include "annotator/items/leader_box.h"

#include <functional>

namespace relevio {

class ProjectManager;

// A probe: sampling point, visual probe (SV) or destructive probe (SD). The item sits at the
// record's start_pos (the centre of the number box) and is never rotated. It does not follow
// the toolkit's own dragging: moves go through the edit tool and its commands.
class AnnotationItem : public BaseAnnotationItem {
public:
    // The project manager lets SV and SD probes read the results of their linked sampling
    // points; without it they keep their colour.
    AnnotationItem(RecordPtr record, ProjectManager* project_manager, QGraphicsItem* parent = nullptr);

    // Colour rule for SV and SD, then position, geometry and repaint.
    void update() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;

    const LeaderBox& leader_box() const { return box_; }

    // What a double-click on the number box does: the renumbering prompt, installed by the
    // application (it needs the history); nothing without it.
    using RenameHandler = std::function<void(AnnotationItem&)>;
    static void set_rename_handler(RenameHandler handler);

protected:
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void apply_color_rule();

    ProjectManager* project_manager_;
    LeaderBox box_;
};

} // namespace relevio
