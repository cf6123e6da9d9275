#pragma once

#include "base/json.h"
#include "core/command.h"
#include "core/records/record.h"
#include "project/linked_labels.h"

#include <QHash>
#include <QString>
#include <vector>

class QGraphicsItem;

namespace relevio {

class AnnotatorContext;
class AnnotationItemProtocol;

// Sets named fields on items' records, and on the project's top-level record with the same id
// (the edit tool may have given the item a copy). Names a record does not have are skipped.
class UpdatePropertiesCommand : public Command {
public:
    // Parallel sequences: for each item, a map from field name to new value.
    UpdatePropertiesCommand(AnnotatorContext& context, const std::vector<QGraphicsItem*>& items,
                            std::vector<Json> new_props_list);

    void execute() override;
    void undo() override;

    // What the last execute found before applying, per item: exactly the named fields it has.
    const std::vector<Json>& old_props_list() const { return old_props_list_; }

private:
    // The record now shown for `held`: the model of the item found by its id, else `held` itself.
    RecordPtr current_record(const RecordPtr& held,
                             const QHash<QString, AnnotationItemProtocol*>& shown) const;
    void apply(const std::vector<Json>& props_list);

    AnnotatorContext& context_;
    RecordList records_;
    std::vector<Json> new_props_list_;
    std::vector<Json> old_props_list_;
    // Labels of linked probes and boxes that followed a change of numbers or links.
    bool touches_links_ = false;
    std::vector<LabelChange> label_changes_;
};

} // namespace relevio
