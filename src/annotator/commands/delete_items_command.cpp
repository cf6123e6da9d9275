/*
 * Removes records from the project's annotation and plan lists, drops their items and updates the
 * labels that depended on them. The constructor sorts the records into the two lists, execute
 * remembers the objects it removed and the label changes it caused, and undo reverts the labels
 * before it appends the records. Execute and undo must alternate, since each relies on what the
 * other left behind.
 */
#include "annotator/commands/delete_items_command.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_protocol.h"
#include "project/project_manager.h"

#include <QGraphicsScene>

namespace relevio {

DeleteItemsCommand::DeleteItemsCommand(AnnotatorContext& context, const std::vector<QGraphicsItem*>& items)
    : context_(context) {
    const ProjectManager& project = *context.project_manager;
    for (QGraphicsItem* item : items) {
        const AnnotationItemProtocol* annotation = as_annotation_item(item);
        if (!annotation || !annotation->model()) {
            continue;
        }
        const RecordPtr& record = annotation->model();
        // Annotations win when both lists know the id. A group's child stands in neither list, so
        // it is skipped here and leaves only together with its group.
        if (find_record(project.annotations, record)) {
            annotation_records_.push_back(record);
        } else if (find_record(project.plan_objects, record)) {
            plan_records_.push_back(record);
        }
    }
}

void DeleteItemsCommand::execute() {
    ProjectManager& project = *context_.project_manager;
    // Must be built while the deleted records are still in the list; follow() then runs on the
    // list without them.
    const LinkedLabels labels(project.annotations);
    // The records are taken by id from the project as it is now, and those very objects are the
    // ones an undo puts back.
    for (RecordPtr& record : annotation_records_) {
        if (const RecordPtr live = find_record(project.annotations, record)) {
            record = live;
        }
        remove_record(project.annotations, record);
        hide_record(context_, record);
    }
    for (RecordPtr& record : plan_records_) {
        if (const RecordPtr live = find_record(project.plan_objects, record)) {
            record = live;
        }
        remove_record(project.plan_objects, record);
        hide_record(context_, record);
    }
    label_changes_ = labels.follow(project.annotations);
    // The deleted items are already gone from the scene, so only items that are still shown get
    // refreshed.
    show_label_changes(context_, label_changes_, false);
    context_.scene->clearSelection();
}

void DeleteItemsCommand::undo() {
    ProjectManager& project = *context_.project_manager;
    LinkedLabels::revert(label_changes_);
    show_label_changes(context_, label_changes_, true);
    // The next execute computes the changes afresh.
    label_changes_.clear();
    for (const RecordPtr& record : annotation_records_) {
        // Appending changes the order: deleting A from A, B, C and undoing gives B, C, A.
        project.add_annotation(record);
        show_record(context_, record);
    }
    // Plan records are drawn by the plan tab (and the annotator's plan overlay), not by items here.
    for (const RecordPtr& record : plan_records_) {
        project.plan_objects.push_back(record);
    }
}

} // namespace relevio
