#pragma once

#include "core/command.h"
#include "core/records/record.h"

class QGraphicsItem;

namespace relevio {

class AnnotatorContext;

// Replaces a group record by its child records, each shown by its own item.
class UngroupCommand : public Command {
public:
    // `group_item` shows a group record; any other item makes a command without effect.
    UngroupCommand(AnnotatorContext& context, QGraphicsItem* group_item);

    void execute() override;
    void undo() override;

    bool has_effect() const { return group_ != nullptr; }
    const RecordPtr& group_record() const { return group_; }

private:
    AnnotatorContext& context_;
    RecordPtr group_;
};

} // namespace relevio
