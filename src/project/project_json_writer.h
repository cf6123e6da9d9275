#pragma once

#include "base/json.h"
#include "core/records/record.h"
#include "project/image_adjuster.h"

#include <QByteArray>
#include <QString>

namespace relevio {

// The text of "project.json" for these parts, the same as dump_project_json(build_project_json(...))
// gives, without building the whole tree first: the records are written straight to text, on two
// threads for long lists.
QByteArray project_json_text(const QString& image_filename, const ImageAdjustments& adjustments,
                             const Json& layers, const RecordList& plan_objects,
                             const RecordList& annotations);

} // namespace relevio
