#include "project/linked_labels.h"

#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"

namespace relevio {

LinkedLabels::LinkedLabels(const RecordList& annotations) {
    const AsbestosResults results(annotations);
    for_each_annotation(annotations, [&](const RecordPtr& record) {
        const QString generated = results.generated_label(*record);
        if (!generated.isNull() && record->text(label_field(*record)) == generated) {
            generated_.emplace_back(record, generated);
        }
    });
}

const char* LinkedLabels::label_field(const Record& record) {
    return ZPSOModel::is(record) ? "text" : "number";
}

std::vector<LabelChange> LinkedLabels::follow(const RecordList& annotations) const {
    std::vector<LabelChange> changes;
    if (generated_.empty()) {
        return changes;
    }
    const AsbestosResults results(annotations);
    // Probes first: a box linked to an SV names the SV's label, which may have just changed.
    for (const bool boxes : {false, true}) {
        for (const auto& [record, before] : generated_) {
            if (ZPSOModel::is(record) != boxes) {
                continue;
            }
            const char* field = label_field(*record);
            const QString after = results.generated_label(*record);
            if (after.isNull() || after == before || record->text(field) != before) {
                continue;
            }
            record->set_text(field, after);
            changes.push_back({record, field, before, after});
        }
    }
    return changes;
}

void LinkedLabels::revert(const std::vector<LabelChange>& changes) {
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        change->record->set_text(change->field, change->before);
    }
}

} // namespace relevio
