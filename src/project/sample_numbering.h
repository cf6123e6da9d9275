#pragma once

#include "core/records/record.h"

#include <QString>
#include <utility>
#include <vector>

namespace relevio {

enum class NumberingOrder {
    Creation, // the order of the project's records, group children where their group stands
    Reading,  // top to bottom in rows as tall as a number box, then left to right in each row
};

// The sampling points of the project, group children included, in that order.
RecordList sampling_points_in_order(const RecordList& annotations, NumberingOrder order);

// The new number of each sampling point, counting from `first` in that order; points that
// already carry their new number are left out.
std::vector<std::pair<RecordPtr, QString>> renumbering(const RecordList& annotations, long long first,
                                                       NumberingOrder order);

} // namespace relevio
