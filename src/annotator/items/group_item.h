#pragma once

#include "annotator/items/base_annotation_item.h"

#include <QStringList>
#include <vector>

namespace relevio {

class ProjectManager;

// A group: every child record is drawn by its own item, made a child of this one so that they
// move, hide and leave the scene together. The group stays at the scene origin, so a child is
// placed exactly as it would be at top level; each child keeps its own flags and layer rule.
class GroupItem : public BaseAnnotationItem {
public:
    // The project manager (optional) is handed on to probe items and nested groups.
    explicit GroupItem(RecordPtr record, ProjectManager* project_manager = nullptr,
                       QGraphicsItem* parent = nullptr);

    // Rebuilds the child items when the children's identifiers changed, then refreshes them.
    void update() override;

    const std::vector<QGraphicsItem*>& child_annotation_items() const { return children_; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    FoundHandle get_handle_at(QPointF scene_pos) const override;

private:
    QStringList fingerprint() const;
    void rebuild_children();
    void relink_children();

    ProjectManager* project_manager_;
    std::optional<QStringList> fingerprint_;
    std::vector<QGraphicsItem*> children_; // owned by this item as their Qt parent
};

} // namespace relevio
