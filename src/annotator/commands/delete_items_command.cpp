/*
 * Deletes the annotation and plan records behind a set of items, along with the items drawing
 * them, and can put them back. The constructor sorts the records into two lists. Each execute
 * first refreshes those lists from the project, then removes the records, hides their items and
 * updates the labels that depended on them. Undo works from the lists and label changes left by
 * the last execute.
 */
#include "annotator/commands/delete_items_command.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_protocol.h"
#include "project/project_manager.h"

#include <QGraphicsScene>
#include <QHash>
#include <QSet>

namespace relevio {

// Items are matched by record id against the project's two top-level lists, so an item holding a
// copy of a record is accepted, while a group's child whose id is in neither list is skipped.
DeleteItemsCommand::DeleteItemsCommand(AnnotatorContext& context, const std::vector<QGraphicsItem*>& items)
    : context_(context) {
    const ProjectManager& project = *context.project_manager;
    auto index = [](const RecordList& records) {
        QSet<QString> ids;
        for (const RecordPtr& record : records) {
            if (record) {
                ids.insert(record->id());
            }
        }
        return ids;
    };
    const QSet<QString> annotation_ids = index(project.annotations);
    const QSet<QString> plan_ids = index(project.plan_objects);
    for (QGraphicsItem* item : items) {
        const AnnotationItemProtocol* annotation = as_annotation_item(item);
        if (!annotation || !annotation->model()) {
            continue;
        }
        const RecordPtr& record = annotation->model();
        if (annotation_ids.contains(record->id())) {
            annotation_records_.push_back(record);
        } else if (plan_ids.contains(record->id())) {
            plan_records_.push_back(record);
        }
    }
}

namespace {
// The records are taken by id from the project as it is now, and those very objects are the ones
// an undo puts back. One index of the project serves a deletion of thousands.
void take_live_records(RecordList& held, const RecordList& project_records) {
    if (held.empty()) {
        return;
    }
    QHash<QString, RecordPtr> by_id;
    by_id.reserve(static_cast<qsizetype>(project_records.size()));
    for (const RecordPtr& record : project_records) {
        if (record && !by_id.contains(record->id())) {
            by_id.insert(record->id(), record);
        }
    }
    QSet<const Record*> present;
    for (const RecordPtr& record : project_records) {
        present.insert(record.get());
    }
    for (RecordPtr& record : held) {
        // A held object still in the project is kept even when an earlier record has the same id:
        // if A and B share one and B is held, B stays, where the lookup by id would give A. A
        // record whose id is gone also stays as held.
        if (present.contains(record.get())) {
            continue;
        }
        if (const RecordPtr live = by_id.value(record->id())) {
            record = live;
        }
    }
}
} // namespace

void DeleteItemsCommand::execute() {
    ProjectManager& project = *context_.project_manager;
    // Must be built before the removal: follow() then works out the label changes against the
    // annotations that remain.
    const LinkedLabels labels(project.annotations);
    take_live_records(annotation_records_, project.annotations);
    take_live_records(plan_records_, project.plan_objects);
    remove_records(project.annotations, annotation_records_);
    remove_records(project.plan_objects, plan_records_);
    hide_records(context_, annotation_records_);
    hide_records(context_, plan_records_);
    label_changes_ = labels.follow(project.annotations);
    show_label_changes(context_, label_changes_, false);
    context_.scene->clearSelection();
}

void DeleteItemsCommand::undo() {
    ProjectManager& project = *context_.project_manager;
    LinkedLabels::revert(label_changes_);
    show_label_changes(context_, label_changes_, true);
    label_changes_.clear();
    for (const RecordPtr& record : annotation_records_) {
        project.add_annotation(record);
    }
    show_records(context_, annotation_records_);
    // Plan records are drawn by the plan tab (and the annotator's plan overlay), not by items here.
    for (const RecordPtr& record : plan_records_) {
        project.plan_objects.push_back(record);
    }
}

} // namespace relevio
