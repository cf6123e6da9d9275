#pragma once

#include "base/json.h"
#include "core/records/record.h"
#include "project/image_adjuster.h"

#include <QString>
#include <cstddef>

namespace relevio {

inline constexpr const char* PROJECT_FILE_VERSION = "5.3_no_materials";
inline constexpr const char* AUTOSAVE_FILE_VERSION = "5.0_autosave";
inline constexpr const char* PROJECT_JSON_ENTRY = "project.json";

// "background_image" plus the image path's extension, "background_image.png" for an image held
// only in memory, or empty without a background.
QString image_entry_name(const QString& current_image_path, bool has_memory_image);

Json adjustments_to_json(const ImageAdjustments& adjustments);
// Stored values as the adjustment sliders take them: nearest hundredth, kept within 0.5..1.5;
// missing keys take their neutral values.
ImageAdjustments adjustments_from_json(const Json& stored);

Json records_to_json(const RecordList& records);

// "project.json": version, image entry, adjustments, layers, plan records, annotation records.
Json build_project_json(const QString& image_filename, const ImageAdjustments& adjustments, const Json& layers,
                        const RecordList& plan_objects, const RecordList& annotations);
// The recovery file: same body, the background referred to by path only (null when absent).
Json build_autosave_json(const QString& image_path, const ImageAdjustments& adjustments, const Json& layers,
                         const RecordList& plan_objects, const RecordList& annotations);

// What a stored project body turns into. Refused records are logged and counted, unrecognised
// ones counted only.
struct ParsedProject {
    RecordList plan_objects;
    RecordList annotations;
    Json layers = Json::array();
    ImageAdjustments adjustments;
    int skipped_records = 0;
};
ParsedProject parse_project_body(const Json& data);

// What reading one JSON text may cost. A parsed tree takes many times its text in memory, so the
// text's size alone bounds nothing: the values, their nesting, each text and the tree held at
// once are counted while parsing, which stops at the first limit passed.
struct JsonLimits {
    // A project of 100 000 probes holds some 4 million values.
    std::size_t max_values = 24'000'000;
    // Groups nest, but no real project comes near this; the readers of records recurse.
    int max_depth = 200;
    // A logo's Base64 text is the longest text a project holds.
    std::size_t max_string_bytes = 96ULL * 1024 * 1024;
    // The tree held at once, estimated; records read while streaming no longer count.
    std::size_t max_tree_bytes = 768ULL * 1024 * 1024;
};

// Parses UTF-8 JSON text; throws std::runtime_error with a French text for invalid UTF-8 or JSON,
// or when a limit is passed.
Json parse_json_text(const QByteArray& bytes, const JsonLimits& limits = JsonLimits());

// A project body read in one pass: the records are recognised while the text is parsed and
// `data` holds the rest ("version", "image_filename", "image_path", ...), its record lists empty.
struct ProjectText {
    Json data;
    ParsedProject body;
};
// Throws like parse_json_text, and when the text is no JSON object.
ProjectText read_project_text(const QByteArray& bytes, const JsonLimits& limits = JsonLimits());

// The records of a standalone plan file ({"objects": [...]}), read like a project's: within the
// limits, each record as soon as it is read. Throws std::runtime_error with a French text.
inline constexpr qint64 MAX_PLAN_FILE_BYTES = 256LL * 1024 * 1024;
struct PlanFileText {
    RecordList plan_objects;
    int skipped_records = 0;
};
PlanFileText read_plan_file_text(const QByteArray& bytes, const JsonLimits& limits = JsonLimits());

// Two-space indentation, non-ASCII characters as \u escapes.
QByteArray dump_project_json(const Json& data);

} // namespace relevio
