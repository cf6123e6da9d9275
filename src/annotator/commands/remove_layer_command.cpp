/*
 * Takes a layer out of the project's list along with the annotations on it, and restores both at
 * their former positions. Each execute searches the project again and stores the layer, the
 * removed records and their indices; undo works from that state. Both directions end in refresh(),
 * which updates the panel, the visibility of items and the unsaved mark.
 */
#include "annotator/commands/remove_layer_command.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_factory.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

#include <QGraphicsScene>
#include <algorithm>

namespace relevio {

namespace {
// An entry that is not an object, or has no string id, gives a null string instead of a JSON
// exception.
QString id_of_layer(const Json& layer) {
    return layer.is_object() && layer.contains("id") && layer["id"].is_string()
               ? QString::fromStdString(layer["id"].get<std::string>())
               : QString();
}

// Records with a missing or empty layer id count as on the default layer, so removing that layer
// takes them too.
QString layer_of(const Record& record) {
    const QString layer = record.has_field("layer_id") ? record.layer_id() : QString();
    return layer.isEmpty() ? QString::fromLatin1(DEFAULT_LAYER_ID) : layer;
}
} // namespace

RemoveLayerCommand::RemoveLayerCommand(AnnotatorContext& context, const QString& layer_id,
                                       std::function<void()> repopulate_layers)
    : context_(context), layer_id_(layer_id), repopulate_layers_(std::move(repopulate_layers)) {}

void RemoveLayerCommand::execute() {
    ProjectManager& project = *context_.project_manager;
    // What goes is read from the project as it is now: a transform redone since an undo may have
    // replaced the record objects, and the layer's place may have changed.
    Json& layers = project.layers;
    // Reset so that undo does not insert a layer kept from an earlier run when this one finds
    // none; records naming the layer are removed either way.
    layer_index_ = -1;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (id_of_layer(layers[i]) == layer_id_) {
            layer_ = layers[i];
            layer_index_ = static_cast<int>(i);
            layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    RecordList& annotations = project.annotations;
    const LinkedLabels labels(annotations);
    removed_.clear();
    RecordList kept;
    kept.reserve(annotations.size());
    for (std::size_t i = 0; i < annotations.size(); ++i) {
        if (layer_of(*annotations[i]) == layer_id_) {
            removed_.emplace_back(i, annotations[i]);
        } else {
            kept.push_back(annotations[i]);
        }
    }
    annotations = std::move(kept);
    hide_records(context_, removed_records());
    label_changes_ = labels.follow(annotations);
    show_label_changes(context_, label_changes_, false);
    if (context_.scene) {
        context_.scene->clearSelection();
    }
    refresh();
}

void RemoveLayerCommand::undo() {
    ProjectManager& project = *context_.project_manager;
    LinkedLabels::revert(label_changes_);
    show_label_changes(context_, label_changes_, true);
    label_changes_.clear();
    if (layer_index_ != -1) {
        Json& layers = project.layers;
        // The list may be shorter by now: index 3 with two layers left becomes 2, an insert at the
        // end.
        const auto index = std::min<std::size_t>(static_cast<std::size_t>(layer_index_), layers.size());
        layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(index), layer_);
    }
    // Ascending indices: each record lands where it was once those before it are back.
    RecordList& annotations = project.annotations;
    // With B and C removed from A B C D, A D remains: B goes in at 1, then C at 2, giving A B C D.
    // In the opposite order C would land after D.
    for (const auto& [index, record] : removed_) {
        const auto at = std::min(index, annotations.size());
        annotations.insert(annotations.begin() + static_cast<std::ptrdiff_t>(at), record);
    }
    show_records(context_, removed_records());
    refresh();
}

RecordList RemoveLayerCommand::removed_records() const {
    RecordList records;
    records.reserve(removed_.size());
    for (const auto& [index, record] : removed_) {
        records.push_back(record);
    }
    return records;
}

void RemoveLayerCommand::refresh() {
    if (repopulate_layers_) {
        repopulate_layers_();
    }
    // Runs after undo has put back both layer and items, since rebuilt items need that layer's
    // visibility.
    if (context_.scene) {
        update_scene_visibility(*context_.scene, context_.project_manager->layers);
    }
    context_.mark_as_unsaved();
}

} // namespace relevio
