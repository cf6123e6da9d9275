/*
 * Implements a generic record whose fields, defaults and limits come from a schema. Record::create
 * walks the schema, checks and converts the JSON members, and reports the first failure as a
 * ValidationError naming the field. Plain values sit in a vector parallel to the schema's fields,
 * while child records are kept in a separate list and read through the schema's own child reader.
 * The typed getters and setters are thin layers over value and set; set converts number
 * representations but leaves the checking of plain values to create. Serialising, copying and
 * comparing recurse through the children.
 */
#include "core/records/record.h"

#include "core/records/validation_error.h"

#include <QLocale>
#include <QUuid>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

namespace relevio {

namespace {

// Enough of a received value to recognise it in a log line without copying a whole image.
std::string shown(const Json& value) {
    constexpr std::size_t limit = 60;
    // The replace handler substitutes invalid UTF-8. The default handler would throw here and hide
    // the validation error being reported.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() > limit) {
        text = text.substr(0, limit) + "…";
    }
    return text;
}

// Being noreturn lets the readers below end on a call to it without a return statement.
[[noreturn]] void refuse(const std::string& field, const std::string& expected, const Json& received) {
    throw ValidationError(field, expected + ", reçu " + shown(received));
}

std::string indexed(const std::string& field, std::size_t index) {
    return field + "[" + std::to_string(index) + "]";
}

bool is_whole_in_range(double value) {
    // 2^63 is exact as a double; values at or past it do not fit a signed 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound is inclusive because -2^63 does fit a signed 64-bit integer, while +2^63
    // does not.
    return std::isfinite(value) && std::trunc(value) == value && value >= -limit && value < limit;
}

// Accepts a float only when it is whole: 3.0 becomes 3 and 3.5 is refused. This is stricter than
// normalised, which rounds.
Json read_integer(const std::string& field, const Json& stored) {
    // Tested first because is_number_integer is also true for unsigned values, and a large one
    // would wrap to a negative number when converted to signed.
    if (stored.is_number_unsigned()) {
        if (stored.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            refuse(field, "nombre entier attendu", stored);
        }
        return Json(stored.get<std::int64_t>());
    }
    if (stored.is_number_integer()) {
        return Json(stored.get<std::int64_t>());
    }
    if (stored.is_number_float() && is_whole_in_range(stored.get<double>())) {
        return Json(static_cast<std::int64_t>(stored.get<double>()));
    }
    refuse(field, "nombre entier attendu", stored);
}

Json read_real(const std::string& field, const Json& stored) {
    if (!stored.is_number()) {
        refuse(field, "nombre attendu", stored);
    }
    // Whole numbers become doubles as well, so 90 is kept as 90.0.
    return Json(stored.get<double>());
}

Json read_point(const std::string& field, const Json& stored) {
    if (!stored.is_array() || stored.size() != 2 || !stored[0].is_number() || !stored[1].is_number()) {
        refuse(field, "point [x, y] attendu", stored);
    }
    // The coordinates are rebuilt as doubles, so [1, 2] is kept as [1.0, 2.0].
    return Json::array({stored[0].get<double>(), stored[1].get<double>()});
}

void require_list(const std::string& field, const Json& stored) {
    if (!stored.is_array()) {
        refuse(field, "liste attendue", stored);
    }
}

Json read_text(const FieldSpec& entry, const std::string& field, const Json& stored) {
    if (!stored.is_string()) {
        refuse(field, "texte attendu", stored);
    }
    // An empty list of allowed values means that free text is accepted.
    if (entry.allowed.empty()) {
        return stored;
    }
    const std::string& text = stored.get_ref<const std::string&>();
    for (const std::string& allowed : entry.allowed) {
        if (allowed == text) {
            return stored;
        }
    }
    // Builds the quoted list for the message, for example « classic », « pocket », « garage » for
    // a door style.
    std::string choices;
    for (const std::string& allowed : entry.allowed) {
        choices += (choices.empty() ? "« " : ", « ") + allowed + " »";
    }
    throw ValidationError(field, "valeur « " + text + " » non permise (valeurs permises : " + choices + ")");
}

// Checks one stored value against its field and returns it in the form the record keeps. It either
// returns a usable value or throws ValidationError; nothing is clamped or replaced by a default.
Json read_value(const FieldSpec& entry, const Json& stored) {
    const std::string& field = entry.name;
    switch (entry.type) {
    case FieldType::Text:
        return read_text(entry, field, stored);
    case FieldType::Integer:
    case FieldType::Real: {
        Json value =
            entry.type == FieldType::Integer ? read_integer(field, stored) : read_real(field, stored);
        // Checked after conversion, so one test serves both number types. A value equal to the
        // maximum passes.
        if (value.get<double>() > entry.max_number) {
            refuse(field,
                   "au plus " + QLocale(QLocale::French).toString(entry.max_number, 'f', 0).toStdString() +
                       " attendu",
                   stored);
        }
        return value;
    }
    case FieldType::Boolean:
        if (!stored.is_boolean()) {
            refuse(field, "booléen attendu", stored);
        }
        return stored;
    case FieldType::Point:
        return read_point(field, stored);
    case FieldType::PointList: {
        require_list(field, stored);
        // The count is tested before the loop, so an oversized list is refused without converting
        // its points.
        if (stored.size() > entry.max_items) {
            // Said without quoting the million points.
            throw ValidationError(
                field, "au plus " +
                           QLocale(QLocale::French).toString(qulonglong(entry.max_items)).toStdString() +
                           " points attendus, reçu " +
                           QLocale(QLocale::French).toString(qulonglong(stored.size())).toStdString());
        }
        Json points = Json::array();
        for (std::size_t i = 0; i < stored.size(); ++i) {
            // The index goes into the field name, so a bad fourth point is reported as "points[3]"
            // for a field named "points".
            points.push_back(read_point(indexed(field, i), stored[i]));
        }
        return points;
    }
    case FieldType::TextList:
        require_list(field, stored);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (!stored[i].is_string()) {
                refuse(indexed(field, i), "texte attendu", stored[i]);
            }
        }
        return stored;
    case FieldType::TextPairList:
        require_list(field, stored);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const Json& pair = stored[i];
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                refuse(indexed(field, i), "paire [texte, couleur] attendue", pair);
            }
        }
        return stored;
    case FieldType::RecordList:
        break; // read by the record itself
    }
    // Reached only for a record list. Record::create sends those to read_children, so no child is
    // checked on this path.
    return stored;
}

// Numbers assigned after construction take the field's representation, so that a record
// whose angle was set to 90 writes 90.0 and equals one read from a file.
Json normalised(const FieldSpec& entry, Json value) {
    // Anything that is not a pair of numbers is returned unchanged, since this step converts and
    // does not validate.
    const auto as_point = [](const Json& point) {
        if (point.is_array() && point.size() == 2 && point[0].is_number() && point[1].is_number()) {
            return Json::array({point[0].get<double>(), point[1].get<double>()});
        }
        return point;
    };
    switch (entry.type) {
    case FieldType::Integer:
        if (value.is_number_float() && std::isfinite(value.get<double>())) {
            // Fractions are rounded to the nearest whole number, halves away from zero: 2.5
            // becomes 3 and -2.5 becomes -3.
            return Json(static_cast<std::int64_t>(std::llround(value.get<double>())));
        }
        return value;
    case FieldType::Real:
        // A value that is not a number, such as null, passes through as it is.
        return value.is_number() ? Json(value.get<double>()) : value;
    case FieldType::Point:
        return as_point(value);
    case FieldType::PointList:
        if (value.is_array()) {
            for (Json& point : value) {
                point = as_point(point);
            }
        }
        return value;
    default:
        return value;
    }
}

Json point_json(QPointF point) {
    return Json::array({point.x(), point.y()});
}

// Builds the whole list before returning it, so a failing child leaves the caller with an
// exception and no partial list.
RecordList read_children(const RecordSchema& schema, const FieldSpec& entry, const Json& stored) {
    require_list(entry.name, stored);
    // A schema with a record list but no child reader is an error in the table, not in the data,
    // so it is a logic_error that handlers of ValidationError do not mistake for bad input.
    if (schema.read_child == nullptr) {
        throw std::logic_error("record kind " + std::string(kind_name(schema.kind)) +
                               " cannot read children");
    }
    RecordList children;
    children.reserve(stored.size());
    for (std::size_t i = 0; i < stored.size(); ++i) {
        try {
            children.push_back(schema.read_child(stored[i]));
        } catch (const ValidationError& error) {
            // Adds the child's position to the error, so a fault deep in nested groups can be
            // traced back through each level.
            throw error.nested_under(indexed(entry.name, i));
        }
    }
    return children;
}

} // namespace

// The schema is held by pointer and must outlive the record. The values vector gets one slot per
// field, in the same order, and starts out null.
Record::Record(const RecordSchema& schema) : schema_(&schema), values_(schema.fields.size()) {
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        if (schema.fields[i].type == FieldType::RecordList) {
            // One index is remembered, so a schema is expected to have at most one record list.
            children_index_ = static_cast<int>(i);
        }
    }
}

// Walks the schema and not the input, so members the schema does not know are ignored. If anything
// throws, the unfinished record is released and the caller gets nothing.
RecordPtr Record::create(const RecordSchema& schema, const Json& values) {
    if (!values.is_object()) {
        refuse("", "objet attendu", values);
    }
    RecordPtr record(new Record(schema));
    for (std::size_t i = 0; i < schema.fields.size(); ++i) {
        const FieldSpec& entry = schema.fields[i];
        const auto stored = values.find(entry.name);
        if (stored == values.end()) {
            switch (entry.presence) {
            case FieldPresence::Required:
                throw ValidationError(entry.name, "champ obligatoire manquant");
            case FieldPresence::FreshIdentifier:
                // Generated only when the member is absent; an identifier that is present is read
                // and kept like any other value.
                record->values_[i] = new_id().toStdString();
                break;
            case FieldPresence::Default:
            case FieldPresence::Optional:
                // Defaults are copied without passing through read_value, so the schema must
                // supply them in the right type. An absent record list leaves the children empty.
                record->values_[i] = entry.default_value;
                break;
            }
        } else if (entry.type == FieldType::RecordList) {
            // Children go to their own list and their slot in the values stays null.
            record->children_ = read_children(schema, entry, *stored);
        } else {
            record->values_[i] = read_value(entry, *stored);
        }
    }
    return record;
}

QString Record::new_id() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Shares the schema but clones the children recursively, so edits to the copy do not reach the
// original. Identifiers are copied too; a caller that needs distinct ones must assign them.
RecordPtr Record::deep_copy() const {
    RecordPtr copy(new Record(*schema_));
    copy->values_ = values_;
    copy->children_.reserve(children_.size());
    for (const RecordPtr& child : children_) {
        copy->children_.push_back(child->deep_copy());
    }
    return copy;
}

Json Record::to_json() const {
    Json object = Json::object();
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const FieldSpec& entry = schema_->fields[i];
        // An optional field at its default is left out of the output. Reading the result back
        // restores that default, so nothing is lost.
        if (entry.presence == FieldPresence::Optional && values_[i] == entry.default_value) {
            continue;
        }
        // The children's slot does not hold them, so they are serialised through get.
        object[entry.name] =
            static_cast<int>(i) == children_index_ ? get(schema_->fields[i].name) : values_[i];
    }
    return object;
}

bool Record::has_field(std::string_view name) const {
    return schema_->index_of(name) >= 0;
}

// Turns the negative "not found" result into an exception, which keeps a misspelt field name from
// indexing outside the values.
int Record::checked_index(std::string_view name) const {
    const int index = schema_->index_of(name);
    if (index < 0) {
        throw std::out_of_range(std::string(kind_name()) + " has no field " + std::string(name));
    }
    return index;
}

// Returns a reference to the record's own slot, so a later set of that field changes what it
// refers to. For the children field, use get or children instead.
const Json& Record::value(std::string_view name) const {
    return values_[checked_index(name)];
}

// Returns a copy. The children are serialised afresh on every call, so changing the result does
// not change the record.
Json Record::get(std::string_view name) const {
    const int index = checked_index(name);
    if (index != children_index_) {
        return values_[index];
    }
    Json children = Json::array();
    for (const RecordPtr& child : children_) {
        children.push_back(child->to_json());
    }
    return children;
}

void Record::set(std::string_view name, Json value) {
    const int index = checked_index(name);
    if (index == children_index_) {
        // The new list is complete before it is assigned. If a child is refused, the old children
        // stay in place.
        children_ = read_children(*schema_, schema_->fields[index], value);
        return;
    }
    // Only the representation is adjusted: setting a real field to 90 stores 90.0. Limits and
    // allowed values are applied in read_value, not here.
    values_[index] = normalised(schema_->fields[index], std::move(value));
}

QString Record::text(std::string_view name) const {
    // get_ref throws unless the slot holds a string, so an optional text that may be null has to
    // be tested through value first.
    return QString::fromStdString(value(name).get_ref<const std::string&>());
}

void Record::set_text(std::string_view name, const QString& value) {
    set(name, value.toStdString());
}

double Record::real(std::string_view name) const {
    // Also works on an integer field, since the conversion accepts any JSON number.
    return value(name).get<double>();
}

void Record::set_real(std::string_view name, double value) {
    set(name, value);
}

long long Record::integer(std::string_view name) const {
    return value(name).get<long long>();
}

void Record::set_integer(std::string_view name, long long value) {
    set(name, value);
}

bool Record::boolean(std::string_view name) const {
    return value(name).get<bool>();
}

void Record::set_boolean(std::string_view name, bool value) {
    set(name, value);
}

QPointF Record::point(std::string_view name) const {
    const Json& point = value(name);
    return {point.at(0).get<double>(), point.at(1).get<double>()};
}

void Record::set_point(std::string_view name, QPointF value) {
    set(name, point_json(value));
}

QList<QPointF> Record::points(std::string_view name) const {
    QList<QPointF> points;
    // A null slot iterates as empty, so an unset optional list gives an empty result here and in
    // the two list getters below.
    for (const Json& point : value(name)) {
        points.append({point.at(0).get<double>(), point.at(1).get<double>()});
    }
    return points;
}

void Record::set_points(std::string_view name, const QList<QPointF>& value) {
    Json points = Json::array();
    for (const QPointF& point : value) {
        points.push_back(point_json(point));
    }
    set(name, std::move(points));
}

QStringList Record::text_list(std::string_view name) const {
    QStringList texts;
    for (const Json& text : value(name)) {
        texts.append(QString::fromStdString(text.get<std::string>()));
    }
    return texts;
}

void Record::set_text_list(std::string_view name, const QStringList& value) {
    Json texts = Json::array();
    for (const QString& text : value) {
        texts.push_back(text.toStdString());
    }
    set(name, std::move(texts));
}

QList<std::pair<QString, QString>> Record::text_pairs(std::string_view name) const {
    QList<std::pair<QString, QString>> pairs;
    // Each pair is stored as [text, colour]; set_text_pairs writes the same order.
    for (const Json& pair : value(name)) {
        pairs.append({QString::fromStdString(pair.at(0).get<std::string>()),
                      QString::fromStdString(pair.at(1).get<std::string>())});
    }
    return pairs;
}

void Record::set_text_pairs(std::string_view name, const QList<std::pair<QString, QString>>& value) {
    Json pairs = Json::array();
    for (const auto& [text, colour] : value) {
        pairs.push_back(Json::array({text.toStdString(), colour.toStdString()}));
    }
    set(name, std::move(pairs));
}

// Hands out the live list: adding or removing entries through it changes the record directly,
// without going through read_children. Kinds without a record list throw.
RecordList& Record::children() {
    if (children_index_ < 0) {
        throw std::out_of_range(std::string(kind_name()) + " has no children");
    }
    return children_;
}

const RecordList& Record::children() const {
    if (children_index_ < 0) {
        throw std::out_of_range(std::string(kind_name()) + " has no children");
    }
    return children_;
}

void Record::move_handle_to(std::string_view handle_type, QPointF pos, std::optional<QPointF> center) {
    // Kinds without a handler ignore the move, which lets callers forward handle drags without
    // testing the kind.
    if (schema_->move_handle != nullptr) {
        schema_->move_handle(*this, handle_type, pos, center);
    }
}

bool operator==(const Record& a, const Record& b) {
    // Cheap differences are ruled out first. The child counts must match before the loop, which
    // indexes both lists together.
    if (a.kind() != b.kind() || a.values_ != b.values_ || a.children_.size() != b.children_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.children_.size(); ++i) {
        // Compares the records and not the pointers, so a deep copy equals its original. Order
        // matters: the same children in another order are unequal.
        if (!(*a.children_[i] == *b.children_[i])) {
            return false;
        }
    }
    return true;
}

} // namespace relevio
