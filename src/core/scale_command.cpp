/*
 * Scales a set of records about a point and restores them from copies. Only the ids in those
 * copies link the command to the project: each run looks up the item and its records afresh, so it
 * still finds them after items have been rebuilt. Values are written into the existing records,
 * and the item is refreshed afterwards.
 */
#include "core/scale_command.h"

#include "core/records/record_geometry.h"

namespace relevio {

ScaleCommand::ScaleCommand(const std::vector<QGraphicsItem*>& items, double factor, QPointF center,
                           std::shared_ptr<RecordCanvas> owner_tab)
    : factor_(factor), center_(center), owner_(std::move(owner_tab)) {
    for (const QGraphicsItem* item : items) {
        // Null items and items without a record are skipped.
        if (RecordPtr record = item ? owner_->record_of(item) : nullptr) {
            before_.push_back(record->deep_copy());
        }
    }
}

std::pair<RecordPtr, RecordPtr> ScaleCommand::held_and_shown(const QString& id, QGraphicsItem*& item) const {
    item = owner_->find_item(id);
    RecordPtr shown = item ? owner_->record_of(item) : nullptr;
    RecordPtr held = find_record_by_id(owner_->annotation_records(), id);
    return {held, shown};
}

void ScaleCommand::execute() {
    for (const RecordPtr& before : before_) {
        QGraphicsItem* item = nullptr;
        auto [held, shown] = held_and_shown(before->id(), item);
        // The shown record takes precedence; the project's own is scaled directly only when no
        // item shows one.
        RecordPtr scaled = shown ? shown : held;
        if (!scaled) {
            continue;
        }
        // This scales the present values, not the copies, so a redo counts on undo having restored
        // them first.
        scale_record(*scaled, factor_, center_);
        // A separate project record receives the scaled values instead of being scaled itself, so
        // the two cannot drift apart; when both are one object, the factor is applied once.
        if (held && held != scaled) {
            assign_record_values(*held, *scaled);
        }
        if (item) {
            owner_->refresh(item);
        }
    }
}

void ScaleCommand::undo() {
    for (const RecordPtr& before : before_) {
        QGraphicsItem* item = nullptr;
        auto [held, shown] = held_and_shown(before->id(), item);
        // Written field by field (children matched by id) rather than swapped, so that a group's
        // children stay the very records other commands and items hold.
        for (const RecordPtr& target : {held, shown}) {
            if (target) {
                assign_record_values(*target, *before);
            }
        }
        if (item) {
            owner_->refresh(item);
        }
    }
}

} // namespace relevio
