/*
 * Keeps generated labels in step with the records they are built from. Construct the object before
 * a change to note which labels read exactly as generated, then call follow after it to rewrite
 * those still untouched; the list it returns is what revert needs to put the old texts back.
 */
#include "project/linked_labels.h"

#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"

namespace relevio {

LinkedLabels::LinkedLabels(const RecordList& annotations) : LinkedLabels(annotations, {}) {}

LinkedLabels::LinkedLabels(const RecordList& annotations, const std::function<bool(const Record&)>& tracked) {
    const AsbestosResults results(annotations);
    for_each_annotation(annotations, [&](const RecordPtr& record) {
        if (tracked && !tracked(*record)) {
            return;
        }
        const QString generated = results.generated_label(*record);
        // A label that differs from the generated one counts as typed by hand and is never
        // rewritten by this object.
        if (!generated.isNull() && record->text(label_field(*record)) == generated) {
            generated_.emplace_back(record, generated);
            followed_.insert(record.get());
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
    // What each followed label reads now: a label names other labels (a box names the SV it
    // links), so passes go on until nothing changes, at most once per label.
    std::vector<QString> current;
    current.reserve(generated_.size());
    for (const auto& [record, before] : generated_) {
        // A null string marks a label edited since construction; the loops below skip it.
        current.push_back(record->text(label_field(*record)) == before ? before : QString());
    }
    // The cap ends labels that keep changing each other. With a box listed before the SV it names,
    // pass 1 renames the SV, pass 2 the box, and pass 3 changes nothing.
    for (std::size_t pass = 0; pass <= generated_.size(); ++pass) {
        bool changed = false;
        for (std::size_t i = 0; i < generated_.size(); ++i) {
            const RecordPtr& record = generated_[i].first;
            const char* field = label_field(*record);
            if (current[i].isNull() || record->text(field) != current[i]) {
                continue; // typed by hand, before or during the change
            }
            const QString after = results.generated_label(*record);
            if (after.isNull() || after == current[i]) {
                continue;
            }
            record->set_text(field, after);
            current[i] = after;
            changed = true;
        }
        if (!changed) {
            break;
        }
    }
    for (std::size_t i = 0; i < generated_.size(); ++i) {
        const auto& [record, before] = generated_[i];
        // One entry per label with its first and last text, however many passes touched it; a
        // label back at its start gives none.
        if (!current[i].isNull() && current[i] != before) {
            changes.push_back({record, label_field(*record), before, current[i]});
        }
    }
    return changes;
}

void LinkedLabels::revert(const std::vector<LabelChange>& changes) {
    // Backwards, so that a record listed twice ends with its earliest text.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        change->record->set_text(change->field, change->before);
    }
}

} // namespace relevio
