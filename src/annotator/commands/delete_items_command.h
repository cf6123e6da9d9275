#pragma once

#include "core/command.h"
#include "core/records/record.h"
#include "project/linked_labels.h"

#include <vector>

class QGraphicsItem;

namespace relevio {

class AnnotatorContext;

// Deletes the records of the given items from the project; undo appends them back at the end.
class DeleteItemsCommand : public Command {
public:
    // Keeps the records of the items found among the annotations (or, failing that, among the plan
    // records); other items are ignored.
    DeleteItemsCommand(AnnotatorContext& context, const std::vector<QGraphicsItem*>& items);

    void execute() override;
    void undo() override;

    const RecordList& annotation_records() const { return annotation_records_; }
    const RecordList& plan_records() const { return plan_records_; }

private:
    AnnotatorContext& context_;
    RecordList annotation_records_;
    RecordList plan_records_;
    // Labels of linked probes and boxes that no longer name the deleted samples.
    std::vector<LabelChange> label_changes_;
};

} // namespace relevio
