#pragma once

#include "core/records/record.h"

#include <QImage>

namespace relevio {

class HistoryService;

// What the whole-project transforms act on: the project's unadjusted background and its annotation
// records, and the one operation that puts a transformed pair in their place (which rebuilds the
// annotator scene). The application context provides it.
class TransformTarget {
public:
    virtual ~TransformTarget() = default;

    // The unadjusted background; null when the project has none.
    virtual QImage transform_source_image() = 0;
    virtual const RecordList& transform_records() const = 0;
    virtual void load_transformed_project(const QImage& image, const RecordList& records) = 0;
    // The history the transforms are executed on; null before it exists.
    virtual HistoryService* transform_history() const = 0;

protected:
    TransformTarget() = default;
    TransformTarget(const TransformTarget&) = default;
    TransformTarget& operator=(const TransformTarget&) = default;
};

} // namespace relevio
