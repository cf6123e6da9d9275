/*
 * Writes new field values into annotation records and keeps the values they replace, so that undo
 * can put them back. The constructor pairs items with property maps. Execute reads the old values
 * from the records now shown and passes the new maps to apply; undo passes the old maps to the
 * same function. When a number or a link list changes, execute also lets dependent labels follow,
 * and undo reverts them before the fields. Undo relies on what the last execute stored.
 */
#include "annotator/commands/update_properties_command.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "project/asbestos_results.h"
#include "project/project_manager.h"

#include <QGraphicsScene>
#include <QHash>

namespace relevio {

UpdatePropertiesCommand::UpdatePropertiesCommand(AnnotatorContext& context,
                                                 const std::vector<QGraphicsItem*>& items,
                                                 std::vector<Json> new_props_list)
    : context_(context) {
    // The shorter list sets the bound: three items with two maps give two edits.
    const std::size_t count = std::min(items.size(), new_props_list.size());
    for (std::size_t i = 0; i < count; ++i) {
        const AnnotationItemProtocol* annotation = as_annotation_item(items[i]);
        if (!annotation || !annotation->model()) {
            continue;
        }
        // A handle drag hands over the whole record: only a number or links that really change
        // make labels follow.
        const Json& props = new_props_list[i];
        const Record& record = *annotation->model();
        // A field counts only if the map names it, the record has it and the values differ. A map
        // giving number 5 to a record already numbered 5 leaves the flag false.
        for (const char* field : {"number", "linked_probe_ids"}) {
            touches_links_ = touches_links_ || (props.is_object() && props.contains(field) &&
                                                record.has_field(field) && props[field] != record.get(field));
        }
        records_.push_back(annotation->model());
        // Moved last, because props refers to this element and is read above. A skipped item adds
        // to neither list, so records_ and new_props_list_ keep matching indexes.
        new_props_list_.push_back(std::move(new_props_list[i]));
    }
}

RecordPtr
UpdatePropertiesCommand::current_record(const RecordPtr& held,
                                        const QHash<QString, AnnotationItemProtocol*>& shown) const {
    if (AnnotationItemProtocol* item = shown.value(held->id())) {
        return item->model();
    }
    return held;
}

void UpdatePropertiesCommand::execute() {
    // Collected afresh on each run, so a redo stores what it really replaces.
    old_props_list_.clear();
    const QHash<QString, AnnotationItemProtocol*> shown = index_shown_items(context_.scene);
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const RecordPtr record = current_record(records_[i], shown);
        Json old_values = Json::object();
        if (new_props_list_[i].is_object()) {
            for (const auto& [name, value] : new_props_list_[i].items()) {
                if (record->has_field(name)) {
                    old_values[name] = record->get(name);
                }
            }
        }
        // A map that is not an object still adds an empty entry, which keeps this list in step
        // with records_.
        old_props_list_.push_back(std::move(old_values));
    }
    if (!touches_links_) {
        apply(new_props_list_);
        return;
    }
    const RecordList& annotations = context_.project_manager->annotations;
    // Must be built before apply, while the records still hold their old numbers and links; follow
    // then works on the changed ones.
    const LinkedLabels labels(annotations);
    apply(new_props_list_);
    label_changes_ = labels.follow(annotations);
    show_label_changes(context_, label_changes_, false);
}

void UpdatePropertiesCommand::undo() {
    // Reverse order of execute: labels first, then fields. Clearing the list afterwards leaves
    // nothing to revert twice.
    LinkedLabels::revert(label_changes_);
    show_label_changes(context_, label_changes_, true);
    label_changes_.clear();
    apply(old_props_list_);
}

void UpdatePropertiesCommand::apply(const std::vector<Json>& props_list) {
    const QHash<QString, AnnotationItemProtocol*> shown = index_shown_items(context_.scene);
    QHash<QString, Record*> top_level_by_id;
    for (const RecordPtr& top_level : context_.project_manager->annotations) {
        if (top_level && !top_level_by_id.contains(top_level->id())) {
            top_level_by_id.insert(top_level->id(), top_level.get());
        }
    }
    std::vector<AnnotationItemProtocol*> changed;
    // The second bound covers an empty list, as before the first execute: nothing is then written.
    for (std::size_t i = 0; i < records_.size() && i < props_list.size(); ++i) {
        const Json& props = props_list[i];
        if (!props.is_object()) {
            continue;
        }
        const QString id = records_[i]->id();
        AnnotationItemProtocol* annotation = shown.value(id);
        const RecordPtr record = annotation ? annotation->model() : records_[i];
        for (const auto& [name, value] : props.items()) {
            if (record->has_field(name)) {
                record->set(name, value);
            }
        }
        // A group child is not a top-level record: only its own record is written.
        if (Record* top_level = top_level_by_id.value(id); top_level && top_level != record.get()) {
            // Reached when the shown item and the project list hold separate objects with one id;
            // without this second write the project's record would keep the old values.
            for (const auto& [name, value] : props.items()) {
                if (top_level->has_field(name)) {
                    top_level->set(name, value);
                }
            }
        }
        if (annotation) {
            changed.push_back(annotation);
        }
    }
    // Every record first, then the items: they share one index of the results as they now are.
    const AsbestosResultsScope results(context_.project_manager->annotations);
    for (AnnotationItemProtocol* annotation : changed) {
        refresh_annotation_item(*annotation);
    }
}

} // namespace relevio
