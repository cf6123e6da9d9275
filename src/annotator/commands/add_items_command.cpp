#include "annotator/commands/add_items_command.h"

#include "annotator/annotator_context.h"
#include "annotator/annotator_styles.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_factory.h"
#include "core/records/annotation_models.h"
#include "project/project_manager.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

namespace relevio {

namespace {
bool has_item_kind(const RecordPtr& record) {
    return record && is_annotation_kind(record->kind());
}
} // namespace

AddItemsCommand::AddItemsCommand(AnnotatorContext& context, RecordList records, const AnnotatorStyles* styles,
                                 Styled styled)
    : context_(context) {
    for (RecordPtr& record : records) {
        if (!has_item_kind(record)) {
            continue;
        }
        // Every marker that keeps a style takes it where its fields still hold their defaults:
        // what the creator set, and what a copy carried over, stays.
        if (styles) {
            const std::optional<MarkerKind> kind = AnnotatorStyles::kind_of(*record);
            if (kind && (styled == Styled::AllKinds || *kind == MarkerKind::SamplingPoint)) {
                AnnotatorStyles::apply_style_to_defaults(*record, styles->effective(*kind));
            }
        }
        records_.push_back(std::move(record));
    }
}

void AddItemsCommand::execute() {
    for (const RecordPtr& record : records_) {
        context_.project_manager->add_annotation(record);
    }
    select_only(*context_.scene, show_records(context_, records_));
}

void AddItemsCommand::undo() {
    remove_records(context_.project_manager->annotations, records_);
    hide_records(context_, records_);
    context_.scene->clearSelection();
}

} // namespace relevio
