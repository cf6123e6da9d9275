/*
 * Finds fields by name and builds the FieldSpec entries of a schema's table. The helpers take and
 * return specs by value, so at_most and at_most_items can wrap another helper's result. A bound
 * not set that way keeps the struct's unlimited default.
 */
#include "core/records/record_schema.h"

namespace relevio {

// The match is exact and case-sensitive, and the first of two equal names wins. The position also
// numbers the field's slot in a Record, whose values follow schema order.
int RecordSchema::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

FieldSpec required_field(std::string name, FieldType type) {
    return FieldSpec{std::move(name), type, FieldPresence::Required, Json(), {}};
}

FieldSpec default_field(std::string name, FieldType type, Json default_value) {
    return FieldSpec{std::move(name), type, FieldPresence::Default, std::move(default_value), {}};
}

FieldSpec text_field(std::string name, std::string default_value) {
    return default_field(std::move(name), FieldType::Text, Json(std::move(default_value)));
}

FieldSpec choice_field(std::string name, std::string default_value, std::vector<std::string> allowed) {
    FieldSpec entry = text_field(std::move(name), std::move(default_value));
    entry.allowed = std::move(allowed);
    return entry;
}

// Stored as a two-number array of reals: x = 3, y = 4 gives [3.0, 4.0].
FieldSpec point_field(std::string name, double x, double y) {
    return default_field(std::move(name), FieldType::Point, Json::array({x, y}));
}

// The default stays null because presence alone tells the reader to make a new identifier.
FieldSpec fresh_identifier_field(std::string name) {
    return FieldSpec{std::move(name), FieldType::Text, FieldPresence::FreshIdentifier, Json(), {}};
}

FieldSpec optional_field(std::string name, FieldType type, Json default_value) {
    return FieldSpec{std::move(name), type, FieldPresence::Optional, std::move(default_value), {}};
}

FieldSpec at_most(FieldSpec spec, double max_number) {
    spec.max_number = max_number;
    return spec;
}

FieldSpec at_most_items(FieldSpec spec, std::size_t max_items) {
    spec.max_items = max_items;
    return spec;
}

} // namespace relevio
