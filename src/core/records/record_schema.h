#pragma once

#include "base/json.h"
#include "core/records/record_kind.h"

#include <QPointF>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace relevio {

class Record;
using RecordPtr = std::shared_ptr<Record>;

// How a field's value is stored and what a stored value must look like.
enum class FieldType {
    Text,         // JSON text
    Integer,      // whole number; a whole-valued real is read as that integer
    Real,         // any number, held as a real
    Boolean,      // true or false
    Point,        // [x, y], two numbers held as reals
    PointList,    // [[x, y], ...]
    TextList,     // ["...", ...]
    TextPairList, // [["text", "#RRGGBB"], ...]
    RecordList,   // nested records, read by the schema's child reader
};

enum class FieldPresence {
    Required,        // no default: a stored object must carry it
    Default,         // takes `default_value` when missing
    FreshIdentifier, // takes a new random identifier when missing
    Optional,        // takes `default_value` when missing, and is written only when it differs from it,
                     // so that files without the member stay exactly as they were
};

struct FieldSpec {
    std::string name;
    FieldType type = FieldType::Text;
    FieldPresence presence = FieldPresence::Required;
    Json default_value;
    std::vector<std::string> allowed; // closed set of texts; empty when any text will do
    // The largest number a number field takes, and the most points a point list holds: a record
    // from outside asking for a font of 10⁸ points or a zone of a million points is refused.
    double max_number = std::numeric_limits<double>::infinity();
    std::size_t max_items = std::numeric_limits<std::size_t>::max();
};

// What a record read from a file may ask for: no plan needs a font above 2000 points (a drawn text
// stops there anyway), and a zone, a highlight or a room drawn by hand holds hundreds of points, a
// freehand stroke of ten minutes some tens of thousands.
inline constexpr double MAX_FONT_SIZE = 2000;
inline constexpr std::size_t MAX_OUTLINE_POINTS = 50'000;

// The field with a bound on its value (numbers) or on its length (point lists).
FieldSpec at_most(FieldSpec spec, double max_number);
FieldSpec at_most_items(FieldSpec spec, std::size_t max_items);

using ChildReader = RecordPtr (*)(const Json& stored);
using HandleMover = void (*)(Record& record, std::string_view handle_type, QPointF pos,
                             std::optional<QPointF> center);

// The fields of one record kind, in serialisation order, and the few operations that differ
// between kinds. Validation, copy, equality and serialisation read this table.
struct RecordSchema {
    RecordKind kind = RecordKind::AnnotationModel;
    std::vector<FieldSpec> fields;
    ChildReader read_child = nullptr;  // for the kind's RecordList field
    HandleMover move_handle = nullptr; // null when the kind has no move_handle_to

    // -1 when the kind has no such field.
    int index_of(std::string_view name) const;
};

// Table-building helpers, so that a schema reads like the field table it implements.
FieldSpec required_field(std::string name, FieldType type);
FieldSpec default_field(std::string name, FieldType type, Json default_value);
FieldSpec text_field(std::string name, std::string default_value);
FieldSpec choice_field(std::string name, std::string default_value, std::vector<std::string> allowed);
FieldSpec point_field(std::string name, double x, double y);
FieldSpec fresh_identifier_field(std::string name);
FieldSpec optional_field(std::string name, FieldType type, Json default_value);

} // namespace relevio
