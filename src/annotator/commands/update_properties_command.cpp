#include "annotator/commands/update_properties_command.h"

#include "annotator/annotator_context.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "project/project_manager.h"

#include <QGraphicsScene>

namespace relevio {

UpdatePropertiesCommand::UpdatePropertiesCommand(AnnotatorContext& context,
                                                 const std::vector<QGraphicsItem*>& items,
                                                 std::vector<Json> new_props_list)
    : context_(context) {
    const std::size_t count = std::min(items.size(), new_props_list.size());
    for (std::size_t i = 0; i < count; ++i) {
        const AnnotationItemProtocol* annotation = as_annotation_item(items[i]);
        if (!annotation || !annotation->model()) {
            continue;
        }
        records_.push_back(annotation->model());
        new_props_list_.push_back(std::move(new_props_list[i]));
    }
}

RecordPtr UpdatePropertiesCommand::current_record(const RecordPtr& held) const {
    if (context_.scene) {
        if (const AnnotationItemProtocol* shown =
                as_annotation_item(find_item_by_model_id(*context_.scene, held->id()))) {
            if (shown->model()) {
                return shown->model();
            }
        }
    }
    return held;
}

void UpdatePropertiesCommand::execute() {
    old_props_list_.clear();
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const RecordPtr record = current_record(records_[i]);
        Json old_values = Json::object();
        if (new_props_list_[i].is_object()) {
            for (const auto& [name, value] : new_props_list_[i].items()) {
                if (record->has_field(name)) {
                    old_values[name] = record->get(name);
                }
            }
        }
        old_props_list_.push_back(std::move(old_values));
    }
    apply(new_props_list_);
}

void UpdatePropertiesCommand::undo() {
    apply(old_props_list_);
}

void UpdatePropertiesCommand::apply(const std::vector<Json>& props_list) {
    const RecordList& annotations = context_.project_manager->annotations;
    for (std::size_t i = 0; i < records_.size() && i < props_list.size(); ++i) {
        const Json& props = props_list[i];
        if (!props.is_object()) {
            continue;
        }
        const QString id = records_[i]->id();
        QGraphicsItem* item = context_.scene ? find_item_by_model_id(*context_.scene, id) : nullptr;
        AnnotationItemProtocol* annotation = as_annotation_item(item);
        const RecordPtr record = annotation && annotation->model() ? annotation->model() : records_[i];
        for (const auto& [name, value] : props.items()) {
            if (record->has_field(name)) {
                record->set(name, value);
            }
        }
        // A group child is not a top-level record: only its own record is written.
        for (const RecordPtr& top_level : annotations) {
            if (top_level && top_level != record && top_level->id() == id) {
                for (const auto& [name, value] : props.items()) {
                    if (top_level->has_field(name)) {
                        top_level->set(name, value);
                    }
                }
                break;
            }
        }
        if (annotation) {
            annotation->update();
        }
    }
}

} // namespace relevio
