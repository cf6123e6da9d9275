#pragma once

#include "base/json.h"
#include "core/command.h"
#include "core/records/record.h"

#include <QString>
#include <functional>

namespace relevio {

class AnnotatorContext;

// Moves the top-level records of one layer onto another and removes the emptied layer.
class MergeLayersCommand : public Command {
public:
    // `repopulate_layers` refreshes the layer panel's entries after each change; may be empty.
    MergeLayersCommand(AnnotatorContext& context, const QString& source_layer_id,
                       const QString& target_layer_id, std::function<void()> repopulate_layers = {});

    void execute() override;
    void undo() override;

    const RecordList& moved_records() const { return moved_; }

private:
    void relink_moved_records();
    void refresh();

    AnnotatorContext& context_;
    QString source_id_;
    QString target_id_;
    std::function<void()> repopulate_layers_;
    Json source_layer_;
    // -1 when the source layer was not in the list.
    int source_index_ = -1;
    RecordList moved_;
};

} // namespace relevio
