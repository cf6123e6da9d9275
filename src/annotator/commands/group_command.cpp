#include "annotator/commands/group_command.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_protocol.h"
#include "core/records/annotation_models.h"
#include "project/project_manager.h"

#include <QGraphicsScene>
#include <algorithm>

namespace relevio {

namespace {
constexpr std::size_t MIN_GROUP_SIZE = 2;
}

GroupCommand::GroupCommand(AnnotatorContext& context, const std::vector<QGraphicsItem*>& items)
    : context_(context) {
    const RecordList& annotations = context.project_manager->annotations;
    for (QGraphicsItem* item : items) {
        const AnnotationItemProtocol* annotation = as_annotation_item(item);
        if (!annotation || !annotation->model() || ZPSOModel::is(annotation->model())) {
            continue;
        }
        // Only records that stand in the project are grouped: a rubber band over a group also
        // selects the group's children, which must stay inside that group, not be copied out.
        const RecordPtr& record = annotation->model();
        if (std::find(annotations.begin(), annotations.end(), record) != annotations.end()) {
            children_.push_back(record);
        }
    }
    if (children_.size() < MIN_GROUP_SIZE) {
        children_.clear();
    }
}

void GroupCommand::execute() {
    if (children_.empty()) {
        return;
    }
    ProjectManager& project = *context_.project_manager;
    // The children are taken by id from the project as it is now: a transform redone since the
    // command was made may have put other record objects in their place.
    RecordList children;
    for (const RecordPtr& child : children_) {
        const RecordPtr live = find_record(project.annotations, child);
        children.push_back(live ? live : child);
        remove_record(project.annotations, child);
        hide_record(context_, child);
    }
    children_ = children;
    // One group record for the life of the command, so that its id stays the same across redo and
    // the commands executed after it keep finding it.
    if (!group_) {
        group_ = GroupModel::create({{"child_models", Json::array()}});
    }
    group_->children() = children_;
    project.add_annotation(group_);
    select_only(*context_.scene, {show_record(context_, group_)});
}

void GroupCommand::undo() {
    if (children_.empty() || !group_) {
        return;
    }
    ProjectManager& project = *context_.project_manager;
    if (const RecordPtr live = find_record(project.annotations, group_)) {
        group_ = live;
        children_ = live->children();
    }
    // The group item draws the children: it must leave before their own items are looked up.
    hide_record(context_, group_);
    remove_record(project.annotations, group_);
    std::vector<QGraphicsItem*> restored;
    for (const RecordPtr& child : children_) {
        project.add_annotation(child);
        restored.push_back(show_record(context_, child));
    }
    select_only(*context_.scene, restored);
}

} // namespace relevio
