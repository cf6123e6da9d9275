/*
 * Builds the field tables for the plan record kinds and turns stored JSON into records of them. A
 * lookup by "type" text picks the kind, the kind picks its schema, and Record::create checks the
 * values against that schema. Small builders cover the field groups several kinds share, and one
 * table of type names serves both directions of the text and kind mapping. The schemas are built
 * once on first use and then shared, since a record keeps a pointer to its schema instead of a
 * copy.
 */
#include "core/records/plan_models.h"

#include "base/logger.h"
#include "core/handle_type.h"
#include "core/records/validation_error.h"

#include <map>
#include <stdexcept>

namespace relevio {

namespace {

// The default is stored as a JSON double, the same representation read_real gives a supplied
// value, so 8 read from a file and the default 8.0 end up alike.
FieldSpec real_field(std::string name, double value) {
    return default_field(std::move(name), FieldType::Real, Json(value));
}
FieldSpec integer_field(std::string name, long long value) {
    return default_field(std::move(name), FieldType::Integer, Json(value));
}
// "type" always holds the kind's own value.
FieldSpec type_field(RecordKind kind) {
    // The value is both the default and the sole permitted choice. A record created without "type"
    // still gets it, while passing "door" to the wall schema is refused.
    const std::string value(plan_type_value(kind));
    return choice_field("type", value, {value});
}

// Move handler for kinds that have an "angle" field. Other handles are ignored, and so is a
// rotation without a centre, because the angle is measured from that centre to the handle
// position.
void rotate_about_center(Record& record, std::string_view handle, QPointF pos,
                         std::optional<QPointF> center) {
    if (handle == HandleType::ROTATION && center) {
        record.set_real("angle", rotation_angle_from_handle(pos, *center));
    }
}

// Base for kinds defined by two end points. Both function pointers stay null: these records hold
// no children, and Record::move_handle_to does nothing for them.
RecordSchema two_point_schema(RecordKind kind, std::vector<FieldSpec> after_points) {
    RecordSchema schema{kind,
                        {type_field(kind), required_field("id", FieldType::Text),
                         required_field("p1", FieldType::Point), required_field("p2", FieldType::Point)},
                        nullptr,
                        nullptr};
    // Appended last, so the shared fields are checked first: Record::create reads in schema order
    // and reports the first field that fails.
    schema.fields.insert(schema.fields.end(), after_points.begin(), after_points.end());
    return schema;
}

// Doors and windows: the opening fields first, then the subclass fields.
RecordSchema opening_schema(RecordKind kind, std::vector<FieldSpec> own_fields) {
    // These kinds are placed by "x", "y" and "angle" instead of two points, hence the rotation
    // handler. A caller with no fields of its own, such as the window, passes an empty list.
    RecordSchema schema{kind,
                        {
                            required_field("id", FieldType::Text),
                            required_field("x", FieldType::Real),
                            required_field("y", FieldType::Real),
                            real_field("angle", 0.0),
                            real_field("width", 80.0),
                            real_field("thickness", 8.0),
                            text_field("color_hex", "#808080"),
                            type_field(kind),
                        },
                        nullptr,
                        rotate_about_center};
    schema.fields.insert(schema.fields.end(), own_fields.begin(), own_fields.end());
    return schema;
}

// A new plan kind needs an entry here and one in TYPE_VALUES. Without the latter, type_field
// throws std::invalid_argument while the map is being built.
std::map<RecordKind, RecordSchema> make_plan_schemas() {
    std::map<RecordKind, RecordSchema> schemas;
    schemas[RecordKind::WallModel] = two_point_schema(
        RecordKind::WallModel, {real_field("thickness", 8.0), text_field("color_hex", "#A9A9A9")});
    schemas[RecordKind::DoorModel] =
        opening_schema(RecordKind::DoorModel,
                       {
                           choice_field("door_style", "classic", {DOOR_STYLES.begin(), DOOR_STYLES.end()}),
                           integer_field("hinge_side", 1),
                           integer_field("swing_side", -1),
                       });
    schemas[RecordKind::WindowModel] = opening_schema(RecordKind::WindowModel, {});
    schemas[RecordKind::StairsModel] = two_point_schema(
        RecordKind::StairsModel, {real_field("width", 70.0), text_field("color_hex", "#C0C0C0")});
    schemas[RecordKind::FurnitureModel] = {RecordKind::FurnitureModel,
                                           {
                                               type_field(RecordKind::FurnitureModel),
                                               required_field("id", FieldType::Text),
                                               required_field("symbol_type", FieldType::Text),
                                               required_field("x", FieldType::Real),
                                               required_field("y", FieldType::Real),
                                               real_field("width", 50.0),
                                               real_field("height", 50.0),
                                               real_field("angle", 0.0),
                                               text_field("color_hex", "#C0C0C0"),
                                           },
                                           nullptr,
                                           rotate_about_center};
    // The font size has an upper limit only, and that limit itself is accepted. It is enforced
    // when a record is created from JSON.
    schemas[RecordKind::PlanTextModel] = {RecordKind::PlanTextModel,
                                          {
                                              type_field(RecordKind::PlanTextModel),
                                              required_field("id", FieldType::Text),
                                              required_field("x", FieldType::Real),
                                              required_field("y", FieldType::Real),
                                              text_field("text", "Texte"),
                                              at_most(integer_field("font_size", 20), MAX_FONT_SIZE),
                                              real_field("angle", 0.0),
                                              text_field("color_hex", "#000000"),
                                          },
                                          nullptr,
                                          rotate_about_center};
    // The outline is a point list with a capped length. A room has no angle, so it has no move
    // handler either.
    schemas[RecordKind::RoomModel] = {
        RecordKind::RoomModel,
        {
            type_field(RecordKind::RoomModel),
            required_field("id", FieldType::Text),
            at_most_items(required_field("points", FieldType::PointList), MAX_OUTLINE_POINTS),
            text_field("name", "Pièce"),
            text_field("color_hex", "#2ECC71"),
        },
        nullptr,
        nullptr};
    schemas[RecordKind::DimensionLineModel] =
        two_point_schema(RecordKind::DimensionLineModel, {text_field("color_hex", "#3498DB")});
    return schemas;
}

// The local static is initialised once, even with several threads calling, and is never modified
// afterwards. Records can therefore hold pointers into the map for as long as the program runs.
const std::map<RecordKind, RecordSchema>& plan_schemas() {
    static const std::map<RecordKind, RecordSchema> schemas = make_plan_schemas();
    return schemas;
}

// Searched by kind in plan_type_value and by text in plan_kind_for_type, so both columns must stay
// free of duplicates; with a repeated text the first row would win.
constexpr std::array<std::pair<RecordKind, std::string_view>, 8> TYPE_VALUES = {{
    {RecordKind::WallModel, "wall"},
    {RecordKind::DoorModel, "door"},
    {RecordKind::WindowModel, "window"},
    {RecordKind::StairsModel, "stairs"},
    {RecordKind::FurnitureModel, "furniture"},
    {RecordKind::PlanTextModel, "plantext"},
    {RecordKind::RoomModel, "room"},
    {RecordKind::DimensionLineModel, "dimensionline"},
}};

} // namespace

const RecordSchema& plan_schema(RecordKind kind) {
    const auto& schemas = plan_schemas();
    const auto found = schemas.find(kind);
    // Reached with an annotation kind, which is a mistake in the calling code and not in the data,
    // hence no ValidationError.
    if (found == schemas.end()) {
        throw std::invalid_argument(std::string(kind_name(kind)) + " is not a plan kind");
    }
    return found->second;
}

std::string_view plan_type_value(RecordKind kind) {
    for (const auto& [plan_kind, type] : TYPE_VALUES) {
        if (plan_kind == kind) {
            return type;
        }
    }
    throw std::invalid_argument(std::string(kind_name(kind)) + " is not a plan kind");
}

// The comparison is exact and case-sensitive: "wall" gives WallModel, "Wall" gives none.
std::optional<RecordKind> plan_kind_for_type(std::string_view type) {
    for (const auto& [kind, value] : TYPE_VALUES) {
        if (value == type) {
            return kind;
        }
    }
    return std::nullopt;
}

RecordPtr create_plan_record(RecordKind kind, const Json& values) {
    return Record::create(plan_schema(kind), values);
}

QString plan_validation_warning(const Json& data, const std::string& error) {
    // Strings are shown without JSON quotes and other values as their JSON text, so an object
    // whose "id" is the number 12 is still named as 12 in the warning.
    const auto text_of = [](const Json& value) {
        return value.is_string() ? QString::fromStdString(value.get<std::string>())
                                 : QString::fromStdString(value.dump());
    };
    const QString type = data.contains("type") ? text_of(data["type"]) : QString();
    const QString id = data.contains("id") ? text_of(data["id"]) : QStringLiteral("absent");
    // The three-argument form of arg substitutes in a single pass, so a "%2" occurring inside the
    // type text is not taken for a placeholder.
    return QStringLiteral("Échec de la validation du modèle '%1' pour l'objet %2: %3")
        .arg(type, id, QString::fromStdString(error));
}

RecordPtr _create_model_from_dict(const Json& data) {
    if (!data.is_object()) {
        return nullptr;
    }
    const auto type = data.find("type");
    // The string test must come before get_ref below, which throws on a value of another type.
    if (type == data.end() || !type->is_string()) {
        return nullptr;
    }
    const auto kind = plan_kind_for_type(type->get_ref<const std::string&>());
    if (!kind) {
        return nullptr;
    }
    // Only ValidationError becomes a null result, so one bad object need not stop a load. Other
    // exceptions pass through to the caller.
    try {
        return create_plan_record(*kind, data);
    } catch (const ValidationError& error) {
        log().warning(plan_validation_warning(data, error.what()));
        return nullptr;
    }
}

bool is_opening(const Record& record) {
    return record.kind() == RecordKind::DoorModel || record.kind() == RecordKind::WindowModel;
}

} // namespace relevio
