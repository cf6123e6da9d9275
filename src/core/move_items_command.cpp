/*
 * Execute and undo run the same loop with opposite displacements, so they cancel out when
 * alternated. Each pass looks records up again by id, because the object captured earlier may
 * since have been replaced on the canvas or in the sequences.
 */
#include "core/move_items_command.h"

#include "core/records/record_geometry.h"

namespace relevio {

MoveItemsCommand::MoveItemsCommand(const std::vector<QGraphicsItem*>& items, double dx, double dy,
                                   std::shared_ptr<RecordCanvas> owner_tab)
    : delta_(dx, dy), owner_(std::move(owner_tab)) {
    for (const QGraphicsItem* item : items) {
        // Null item pointers are skipped too, so records_ can be shorter than items.
        if (RecordPtr record = item ? owner_->record_of(item) : nullptr) {
            records_.push_back(std::move(record));
        }
    }
}

void MoveItemsCommand::execute() {
    move_by(delta_);
}

void MoveItemsCommand::undo() {
    move_by(-delta_);
}

std::pair<QGraphicsItem*, RecordPtr> MoveItemsCommand::current_record(const RecordPtr& captured) const {
    const QString id = captured->id();
    if (QGraphicsItem* item = owner_->find_item(id)) {
        if (RecordPtr shown = owner_->record_of(item)) {
            return {item, shown};
        }
    }
    // Own records come first and may be null, hence a list of pointers; the first match wins.
    for (const RecordList* sequence : {static_cast<const RecordList*>(owner_->own_records()),
                                       static_cast<const RecordList*>(&owner_->annotation_records()),
                                       static_cast<const RecordList*>(&owner_->plan_records())}) {
        if (sequence) {
            if (RecordPtr held = find_record_by_id(*sequence, id)) {
                return {nullptr, held};
            }
        }
    }
    return {nullptr, captured};
}

void MoveItemsCommand::move_by(QPointF delta) {
    RecordList& annotations = owner_->annotation_records();
    RecordList& plan_objects = owner_->plan_records();
    for (RecordPtr& captured : records_) {
        auto [item, record] = current_record(captured);
        // Shifted once, before relinking, so sequences sharing this record don't add the
        // displacement again.
        move_record(*record, delta);
        if (item) {
            owner_->refresh(item);
        }
        if (RecordList* own = owner_->own_records()) {
            relink_record_by_id(*own, record);
        }
        if (!annotations.empty()) {
            relink_record_by_id(annotations, record);
        }
        if (!plan_objects.empty()) {
            relink_record_by_id(plan_objects, record);
        }
        // The next run's fallback then starts from the moved position, not a stale one.
        captured = record;
    }
    // Reached on undo as well, and even with no records.
    owner_->mark_as_unsaved();
}

} // namespace relevio
