#pragma once

#include "core/records/record.h"

#include <QSet>
#include <QString>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace relevio {

// One label rewritten because the records it names changed.
struct LabelChange {
    RecordPtr record;
    std::string field; // "number" for a probe, "text" for a ZPSO box
    QString before;
    QString after;
};

// The labels of linked probes and ZPSO boxes follow their links ("SV: 3, 4" becomes "SV: 3" once
// sampling point 4 is deleted) as long as they read what their links generated; a label the user
// typed is left alone. Taken before a change of numbers, links or records, then followed after it.
class LinkedLabels {
public:
    explicit LinkedLabels(const RecordList& annotations);
    // Only the labels of the records `tracked` accepts are followed; the others are read for the
    // numbers they carry.
    LinkedLabels(const RecordList& annotations, const std::function<bool(const Record&)>& tracked);

    // Writes the labels generated from the links as they are now into the records whose label was
    // the generated one before, and returns what it wrote, in order.
    std::vector<LabelChange> follow(const RecordList& annotations) const;

    // Whether the label of that record reads what its links generate, and so follows them.
    bool follows(const Record& record) const { return followed_.contains(&record); }

    // Puts back what follow() wrote, last first.
    static void revert(const std::vector<LabelChange>& changes);
    static const char* label_field(const Record& record);

private:
    std::vector<std::pair<RecordPtr, QString>> generated_;
    QSet<const Record*> followed_;
};

} // namespace relevio
