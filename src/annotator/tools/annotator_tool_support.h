#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QPointF>

namespace relevio {

class AnnotatorStyles;
class BaseTool;

// What the annotator's creation tools share: how a new record reaches the project, and which
// probes the probe-linking tools may offer.

// Executes the add command for `record` on the tool's history; sampling points take the last-used
// probe style of `styles`.
void add_new_record(const BaseTool& tool, const RecordPtr& record, const AnnotatorStyles* styles);

// The project's probe records, group children included (a grouped sampling point can be linked
// like any other), in project order.
RecordList project_probes(const BaseTool& tool);

// Scene points from the tool's events as a record's [x, y].
Json point_json(QPointF point);

} // namespace relevio
