/*
 * Merges one layer into another by rewriting the layer id of its records and erasing its entry
 * from the project's layer list. The constructor captures all that undo needs: a copy of the layer
 * entry, its position and the affected records. Both directions first swap in the project's
 * current record objects, then change ids and list, and refresh the panel and the scene last.
 */
#include "annotator/commands/merge_layers_command.h"

#include "annotator/annotator_context.h"
#include "annotator/items/annotation_item_factory.h"
#include "core/records/record_geometry.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

#include <QGraphicsScene>

namespace relevio {

namespace {
// An entry that is not an object, or has no string id, yields an empty id instead of making the
// JSON access throw.
QString layer_id_of(const Json& layer) {
    return layer.is_object() && layer.contains("id") && layer["id"].is_string()
               ? QString::fromStdString(layer["id"].get<std::string>())
               : QString();
}
} // namespace

MergeLayersCommand::MergeLayersCommand(AnnotatorContext& context, const QString& source_layer_id,
                                       const QString& target_layer_id,
                                       std::function<void()> repopulate_layers)
    : context_(context), source_id_(source_layer_id), target_id_(target_layer_id),
      repopulate_layers_(std::move(repopulate_layers)) {
    const ProjectManager& project = *context.project_manager;
    for (std::size_t i = 0; i < project.layers.size(); ++i) {
        if (layer_id_of(project.layers[i]) == source_id_) {
            source_layer_ = project.layers[i];
            source_index_ = static_cast<int>(i);
            break;
        }
    }
    for (const RecordPtr& record : project.annotations) {
        // A record without a layer field counts as lying on the default layer, so merging that
        // layer moves it too.
        const QString layer =
            record->has_field("layer_id") ? record->layer_id() : QString::fromLatin1(DEFAULT_LAYER_ID);
        if (layer == source_id_) {
            moved_.push_back(record);
        }
    }
}

void MergeLayersCommand::execute() {
    ProjectManager& project = *context_.project_manager;
    relink_moved_records();
    for (const RecordPtr& record : moved_) {
        record->set_layer_id(target_id_);
    }
    Json& layers = project.layers;
    for (auto it = layers.begin(); it != layers.end(); ++it) {
        if (layer_id_of(*it) == source_id_) {
            // The erase invalidates the iterator, so the loop has to stop here.
            layers.erase(it);
            break;
        }
    }
    refresh();
}

void MergeLayersCommand::undo() {
    ProjectManager& project = *context_.project_manager;
    if (source_index_ != -1) {
        Json& layers = project.layers;
        // Puts the layer back in its old place: with layers A, B, C, merging B stores index 1,
        // execute leaves A, C, and inserting at 1 restores A, B, C. The index is capped at the
        // list's size in case the list has become shorter.
        const auto index = std::min<std::size_t>(static_cast<std::size_t>(source_index_), layers.size());
        layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(index), source_layer_);
    }
    relink_moved_records();
    for (const RecordPtr& record : moved_) {
        record->set_layer_id(source_id_);
    }
    refresh();
}

void MergeLayersCommand::relink_moved_records() {
    // By id in the project as it is now: a transform redone since may have replaced the objects.
    for (RecordPtr& record : moved_) {
        // A record no longer in the project keeps its old object, which still receives the layer
        // id.
        if (const RecordPtr live = find_record_by_id(context_.project_manager->annotations, record->id())) {
            record = live;
        }
    }
}

void MergeLayersCommand::refresh() {
    if (repopulate_layers_) {
        repopulate_layers_();
    }
    if (context_.scene) {
        // Records have changed layers, so items may have to appear or vanish according to the
        // layer they are on now.
        update_scene_visibility(*context_.scene, context_.project_manager->layers);
    }
    context_.mark_as_unsaved();
}

} // namespace relevio
