/*
 * Dissolves a group by taking its record out of the project and adding its children as records of
 * their own, each with its own item. The group record is kept with its child list, which is what
 * undo uses to gather the children again. Both directions end by selecting what they put in place.
 */
#include "annotator/commands/ungroup_command.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_protocol.h"
#include "core/records/annotation_models.h"
#include "project/project_manager.h"

#include <QGraphicsScene>

namespace relevio {

UngroupCommand::UngroupCommand(AnnotatorContext& context, QGraphicsItem* group_item) : context_(context) {
    const AnnotationItemProtocol* annotation = as_annotation_item(group_item);
    // For any other item group_ stays null, and execute and undo then do nothing.
    if (annotation && GroupModel::is(annotation->model())) {
        group_ = annotation->model();
    }
}

void UngroupCommand::execute() {
    if (!group_) {
        return;
    }
    ProjectManager& project = *context_.project_manager;
    // The group as the project holds it now, found by id.
    if (const RecordPtr live = find_record(project.annotations, group_)) {
        group_ = live;
    }
    // The group item draws the children: it must leave before their own items are looked up.
    hide_record(context_, group_);
    remove_record(project.annotations, group_);
    std::vector<QGraphicsItem*> shown;
    for (const RecordPtr& child : group_->children()) {
        project.add_annotation(child);
        // A child for which no item can be built still becomes a project record; its null entry is
        // skipped by the selection.
        shown.push_back(show_record(context_, child, ItemTable::GroupChildren));
    }
    select_only(*context_.scene, shown);
}

void UngroupCommand::undo() {
    if (!group_) {
        return;
    }
    ProjectManager& project = *context_.project_manager;
    RecordList children;
    for (const RecordPtr& child : group_->children()) {
        const RecordPtr live = find_record(project.annotations, child);
        // Collects the current objects, so changes made to a replaced child since the ungroup are
        // kept in the restored group.
        children.push_back(live ? live : child);
        remove_record(project.annotations, child);
        hide_record(context_, child);
    }
    // The refreshed list must be in place before show_record builds the group's item from it.
    group_->children() = children;
    project.add_annotation(group_);
    select_only(*context_.scene, {show_record(context_, group_)});
}

} // namespace relevio
