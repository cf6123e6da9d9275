/*
 * Puts the sampling points of a project in order and works out which of them need a new number.
 * sampling_points_in_order() collects the points and, for reading order, sorts them into rows;
 * renumbering() counts along that result. The records are not modified here: the caller receives
 * pairs of record and new text to apply.
 */
#include "project/sample_numbering.h"

#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"

#include <algorithm>

namespace relevio {

RecordList sampling_points_in_order(const RecordList& annotations, NumberingOrder order) {
    RecordList points;
    for_each_annotation(annotations, [&points](const RecordPtr& record) {
        if (AnnotationModel::is(record) && record->text("probe_type") == QLatin1String("prelevement")) {
            points.push_back(record);
        }
    });
    if (order == NumberingOrder::Creation) {
        return points;
    }
    // Points whose boxes overlap vertically with the first of a row are read as one row: a
    // surveyor's hand never places a row of points on exactly one line.
    std::stable_sort(points.begin(), points.end(), [](const RecordPtr& a, const RecordPtr& b) {
        return a->point("start_pos").y() < b->point("start_pos").y();
    });
    RecordList ordered;
    ordered.reserve(points.size());
    for (auto row_start = points.begin(); row_start != points.end();) {
        const double row_top = (*row_start)->point("start_pos").y();
        // At least 1, so that the first point always belongs to its own row and the loop advances
        // even when the box size is zero or negative.
        const double row_height = std::max<long long>(1, (*row_start)->integer("box_size"));
        // Distances are measured from the row's first point, not from the previous one. With a box
        // of 20 and tops at 100, 115 and 125, the first two form a row and 125 starts the next,
        // being 25 below 100.
        auto row_end = std::find_if(row_start, points.end(), [&](const RecordPtr& point) {
            return point->point("start_pos").y() - row_top >= row_height;
        });
        RecordList row(row_start, row_end);
        std::stable_sort(row.begin(), row.end(), [](const RecordPtr& a, const RecordPtr& b) {
            return a->point("start_pos").x() < b->point("start_pos").x();
        });
        ordered.insert(ordered.end(), row.begin(), row.end());
        row_start = row_end;
    }
    return ordered;
}

std::vector<std::pair<RecordPtr, QString>> renumbering(const RecordList& annotations, long long first,
                                                       NumberingOrder order) {
    std::vector<std::pair<RecordPtr, QString>> changes;
    long long number = first;
    for (const RecordPtr& point : sampling_points_in_order(annotations, order)) {
        const QString text = QString::number(number++);
        // The count advances for unchanged points too: from 1, points numbered "1", "5", "3" give
        // one change, "5" to "2".
        if (point->text("number") != text) {
            changes.emplace_back(point, text);
        }
    }
    return changes;
}

} // namespace relevio
