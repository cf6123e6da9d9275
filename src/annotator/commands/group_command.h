#pragma once

#include "core/command.h"
#include "core/records/record.h"

#include <vector>

class QGraphicsItem;

namespace relevio {

class AnnotatorContext;

// Replaces the records of the given items by one group record holding those very records.
//
// A ZPSO box cannot be a group child: ZPSO boxes in the selection stay where they are and the other
// items are grouped, provided at least two remain. With fewer, the command has no effect at all
// (has_effect() is false, and the caller need not put it in the history).
class GroupCommand : public Command {
public:
    GroupCommand(AnnotatorContext& context, const std::vector<QGraphicsItem*>& items);

    void execute() override;
    void undo() override;

    bool has_effect() const { return !children_.empty(); }
    const RecordList& child_records() const { return children_; }
    // The group made by the first execute and put back by every redo; null before.
    const RecordPtr& group_record() const { return group_; }

private:
    AnnotatorContext& context_;
    RecordList children_;
    RecordPtr group_;
};

} // namespace relevio
