#pragma once

#include "base/json.h"
#include "core/command.h"
#include "core/records/record.h"
#include "project/linked_labels.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace relevio {

class AnnotatorContext;

// Removes one layer with every top-level record on it. Undo puts the layer back at its place in the
// list and each record back at its place among the annotations, so the stacking order and the
// numbering that follows creation order come back exactly.
class RemoveLayerCommand : public Command {
public:
    // `repopulate_layers` refreshes the layer panel's entries after each change; may be empty.
    RemoveLayerCommand(AnnotatorContext& context, const QString& layer_id,
                       std::function<void()> repopulate_layers = {});

    void execute() override;
    void undo() override;

    const QString& layer_id() const { return layer_id_; }
    std::size_t removed_record_count() const { return removed_.size(); }

private:
    void refresh();
    RecordList removed_records() const;

    AnnotatorContext& context_;
    QString layer_id_;
    std::function<void()> repopulate_layers_;
    Json layer_;
    // -1 when the layer was not in the list.
    int layer_index_ = -1;
    // Each removed record with the index it held among the annotations, in ascending order.
    std::vector<std::pair<std::size_t, RecordPtr>> removed_;
    std::vector<LabelChange> label_changes_;
};

} // namespace relevio
