#pragma once

#include "core/records/record.h"

#include <QString>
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

    // Writes the labels generated from the links as they are now into the records whose label was
    // the generated one before, and returns what it wrote, in order.
    std::vector<LabelChange> follow(const RecordList& annotations) const;

    // Puts back what follow() wrote, last first.
    static void revert(const std::vector<LabelChange>& changes);
    static const char* label_field(const Record& record);

private:
    std::vector<std::pair<RecordPtr, QString>> generated_;
};

} // namespace relevio
