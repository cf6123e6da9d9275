#pragma once

#include "core/command.h"
#include "core/records/record.h"

namespace relevio {

class AnnotatorStyles;
class AnnotatorContext;

// Adds records to the end of the project's annotations, shows them and selects exactly them.
class AddItemsCommand : public Command {
public:
    // Records of a kind without an item are dropped. A new sampling point takes the last-used probe
    // style of `styles` (when given) in every style field still at its default.
    AddItemsCommand(AnnotatorContext& context, RecordList records, const AnnotatorStyles* styles = nullptr);

    void execute() override;
    void undo() override;

    const RecordList& records() const { return records_; }

private:
    AnnotatorContext& context_;
    RecordList records_;
};

} // namespace relevio
