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
    // Which records take the styles: all that a tool creates, or only the sampling points of a
    // paste, whose other copies keep the look of what was copied.
    enum class Styled { AllKinds, SamplingPointsOnly };
    AddItemsCommand(AnnotatorContext& context, RecordList records, const AnnotatorStyles* styles = nullptr,
                    Styled styled = Styled::AllKinds);

    void execute() override;
    void undo() override;

    const RecordList& records() const { return records_; }

private:
    AnnotatorContext& context_;
    RecordList records_;
};

} // namespace relevio
