/*
 * Defines the stored fields of the nine annotation kinds and turns JSON into records of those
 * kinds. A reader first recognises the kind from the members present, then `create_annotation`
 * looks up that kind's schema and hands both to `Record::create`. Children of a group take another
 * path: `read_group_child` tries the kinds a group may hold and keeps the one that matches the
 * most members. The group schema names that function as its child reader, so nested groups come
 * back through it. The schemas sit in one shared table, built on first use and not changed
 * afterwards.
 */
#include "core/records/annotation_models.h"

#include "core/handle_type.h"
#include "core/records/validation_error.h"

#include <array>
#include <map>
#include <optional>
#include <stdexcept>

namespace relevio {

namespace {

// The braces hold two iterators, not two choices: each view between them is copied into a string
// of its own.
template <std::size_t N> std::vector<std::string> choices(const std::array<std::string_view, N>& values) {
    return {values.begin(), values.end()};
}

FieldSpec integer_field(std::string name, long long value) {
    return default_field(std::move(name), FieldType::Integer, Json(value));
}
FieldSpec real_field(std::string name, double value) {
    return default_field(std::move(name), FieldType::Real, Json(value));
}
FieldSpec boolean_field(std::string name, bool value) {
    return default_field(std::move(name), FieldType::Boolean, Json(value));
}
// All nine schemas carry this field, so the default layer is named in one place.
FieldSpec layer_field() {
    return text_field("layer_id", "default");
}

// The probe ignores the centre; it only moves its two ends.
void move_probe_handle(Record& record, std::string_view handle, QPointF pos, std::optional<QPointF>) {
    // Any other handle name leaves the record as it was.
    if (handle == HandleType::START) {
        record.set_point("start_pos", pos);
    } else if (handle == HandleType::END) {
        record.set_point("end_pos", pos);
    }
}

// Needs both the rotation handle and a centre; without a centre the angle is kept. It writes
// "angle", so a schema that uses this function must have that real field.
void rotate_about_center(Record& record, std::string_view handle, QPointF pos,
                         std::optional<QPointF> center) {
    if (handle == HandleType::ROTATION && center) {
        record.set_real("angle", rotation_angle_from_handle(pos, *center));
    }
}

// Both functions can be called in turn because each ignores the handle names it does not test for:
// the ends move the line, and the rotation handle turns the box.
void move_zpso_handle(Record& record, std::string_view handle, QPointF pos, std::optional<QPointF> center) {
    move_probe_handle(record, handle, pos, center);
    rotate_about_center(record, handle, pos, center);
}

// The last two members of a schema are the reader for child records, null except for a group, and
// the function that applies a dragged handle, null for kinds that have none. A probe must give its
// id and both ends, since they have no default here.
RecordSchema probe_schema() {
    return {RecordKind::AnnotationModel,
            {
                required_field("id", FieldType::Text),
                layer_field(),
                text_field("probe_type", "prelevement"),
                required_field("start_pos", FieldType::Point),
                required_field("end_pos", FieldType::Point),
                text_field("number", "1"),
                text_field("font_family", "Arial"),
                text_field("color_hex", "#000000"),
                integer_field("box_size", 25),
                integer_field("line_width", 3),
                text_field("comment", ""),
                text_field("result", "Non analysé"),
                boolean_field("has_box_background", true),
                choice_field("line_style", "Plein", choices(LINE_STYLES)),
                choice_field("arrowhead_style", "Plein", choices(ARROWHEAD_STYLES)),
                boolean_field("show_number", true),
                default_field("linked_probe_ids", FieldType::TextList, Json::array()),
            },
            nullptr,
            move_probe_handle};
}

// Unlike a probe's, the ends of the line have defaults, from (0, 0) to (50, 0), so a box stored
// without them can still be read. Its position is required.
RecordSchema zpso_schema() {
    // Line and arrowhead styles are free text here: an unknown one draws solid / no arrowhead.
    return {RecordKind::ZPSOModel,
            {
                fresh_identifier_field("id"),
                layer_field(),
                required_field("position", FieldType::Point),
                text_field("text", "ZPSO"),
                default_field("linked_probe_ids", FieldType::TextList, Json::array()),
                text_field("font_family", "Arial"),
                text_field("color_hex", "#000000"),
                integer_field("box_size", 25),
                boolean_field("has_box_background", true),
                real_field("angle", 0.0),
                point_field("start_pos", 0.0, 0.0),
                point_field("end_pos", 50.0, 0.0),
                integer_field("line_width", 3),
                text_field("line_style", "Plein"),
                text_field("arrowhead_style", "Plein"),
            },
            nullptr,
            move_zpso_handle};
}

// Only the id and the position are required, so many objects of other kinds can also be read as a
// text. `read_group_child` therefore has to compare how many members match rather than stop at the
// first kind that reads.
RecordSchema text_schema() {
    return {RecordKind::TextModel,
            {
                required_field("id", FieldType::Text),
                layer_field(),
                required_field("position", FieldType::Point),
                text_field("text", "Nouveau Texte"),
                text_field("color_hex", "#000000"),
                text_field("font_family", "Arial"),
                at_most(integer_field("font_size", 32), MAX_FONT_SIZE),
                real_field("angle", 0.0),
                boolean_field("is_bold", false),
                boolean_field("is_italic", false),
                boolean_field("has_background", false),
                text_field("background_color", "#FFFFFF"),
                boolean_field("has_border", false),
                text_field("border_color", "#000000"),
                integer_field("text_wrap_width", 0),
            },
            nullptr,
            rotate_about_center};
}

// "image_b64" is required and is also the member by which a stored logo is recognised. Renaming it
// means changing both places.
RecordSchema logo_schema() {
    return {RecordKind::LogoModel,
            {
                required_field("id", FieldType::Text),
                layer_field(),
                required_field("position", FieldType::Point),
                integer_field("width", 100),
                real_field("angle", 0.0),
                required_field("image_b64", FieldType::Text),
            },
            nullptr,
            rotate_about_center};
}

// There is no angle field, and no handle function that would write one.
RecordSchema legend_schema() {
    return {RecordKind::LegendModel,
            {
                fresh_identifier_field("id"),
                layer_field(),
                required_field("position", FieldType::Point),
                real_field("scale", 1.0),
                required_field("entries", FieldType::TextPairList),
                // A legend of the results keeps its counts current; older readers see a plain
                // legend with the entries last written.
                optional_field("results_legend", FieldType::Boolean, Json(false)),
            },
            nullptr,
            nullptr};
}

// "shape_mode" has a default, but recognition depends on its presence: a stored object with points
// and neither "shape_mode" nor "name" is not taken for a highlight by the two recognisers. The
// default serves callers that already know the kind, and group children.
RecordSchema highlight_schema() {
    return {RecordKind::HighlightModel,
            {
                required_field("id", FieldType::Text),
                layer_field(),
                at_most_items(required_field("points", FieldType::PointList), MAX_OUTLINE_POINTS),
                text_field("color_hex", "#FF0000"),
                integer_field("alpha", 80),
                choice_field("shape_mode", "polygon", choices(HIGHLIGHT_SHAPE_MODES)),
            },
            nullptr,
            nullptr};
}

// The default name likewise serves callers that name the kind themselves.
// `recognise_project_annotation` wants "name" to be present before it sees a zone.
RecordSchema zone_schema() {
    return {RecordKind::ZoneModel,
            {
                fresh_identifier_field("id"),
                layer_field(),
                at_most_items(required_field("points", FieldType::PointList), MAX_OUTLINE_POINTS),
                text_field("name", "Nouvelle Zone"),
                text_field("color_hex", "#4a90e2"),
                boolean_field("show_name", true),
                integer_field("line_opacity", 200),
                // The name's size in points; written only when it is not the first releases' 12,
                // so that files they read stay as they were.
                at_most(optional_field("name_size", FieldType::Integer, Json(12)), MAX_FONT_SIZE),
            },
            nullptr,
            nullptr};
}

// "shape_type" is what recognition looks for, although the schema can fill it in when the kind is
// already known.
RecordSchema shape_schema() {
    return {RecordKind::ShapeModel,
            {
                fresh_identifier_field("id"),
                layer_field(),
                required_field("position", FieldType::Point),
                integer_field("size", 50),
                real_field("angle", 0.0),
                choice_field("shape_type", "cercle", choices(SHAPE_TYPES)),
                text_field("color_hex", "#000000"),
                boolean_field("is_filled", true),
                integer_field("line_width", 3),
            },
            nullptr,
            rotate_about_center};
}

// Each child is read by `read_group_child`, which may itself return a group, so the depth follows
// the stored data. The group has no position field of its own.
RecordSchema group_schema() {
    return {RecordKind::GroupModel,
            {
                fresh_identifier_field("id"),
                layer_field(),
                real_field("scale", 1.0),
                required_field("child_models", FieldType::RecordList),
            },
            read_group_child,
            nullptr};
}

// A local static is built once, on the first call, even when several threads arrive together. It
// does not depend on the order in which other files initialise their globals, and references into
// it stay valid while the program runs.
const std::map<RecordKind, RecordSchema>& annotation_schemas() {
    static const std::map<RecordKind, RecordSchema> schemas = {
        {RecordKind::AnnotationModel, probe_schema()}, {RecordKind::ZPSOModel, zpso_schema()},
        {RecordKind::TextModel, text_schema()},        {RecordKind::LogoModel, logo_schema()},
        {RecordKind::LegendModel, legend_schema()},    {RecordKind::HighlightModel, highlight_schema()},
        {RecordKind::ZoneModel, zone_schema()},        {RecordKind::ShapeModel, shape_schema()},
        {RecordKind::GroupModel, group_schema()},
    };
    return schemas;
}

// The kinds a group may hold, in the order that settles a tie. A ZPSO box is never a child.
constexpr std::array<RecordKind, 8> GROUP_CHILD_KINDS = {
    RecordKind::AnnotationModel, RecordKind::TextModel, RecordKind::LogoModel,  RecordKind::HighlightModel,
    RecordKind::LegendModel,     RecordKind::ZoneModel, RecordKind::ShapeModel, RecordKind::GroupModel,
};

// Counts names alone: a member with a wrong type still counts, and members the schema does not
// know are ignored. Whether the values are acceptable is left to `Record::create`.
int fields_present(const RecordSchema& schema, const Json& stored) {
    int count = 0;
    for (const FieldSpec& entry : schema.fields) {
        count += stored.contains(entry.name) ? 1 : 0;
    }
    return count;
}

} // namespace

// The reference points into the shared table, so callers may keep it. A kind outside the table is
// an error in the calling code, hence `invalid_argument` rather than a `ValidationError`.
const RecordSchema& annotation_schema(RecordKind kind) {
    const auto& schemas = annotation_schemas();
    const auto found = schemas.find(kind);
    if (found == schemas.end()) {
        throw std::invalid_argument(std::string(kind_name(kind)) + " is not an annotation kind");
    }
    return found->second;
}

RecordPtr create_annotation(RecordKind kind, const Json& values) {
    return Record::create(annotation_schema(kind), values);
}

namespace {
// A probe also carries "linked_probe_ids" and "font_family", a ZPSO box "font_family": the order of
// these tests is what tells them apart. Both readers share it and differ only on zones.
std::optional<RecordKind> kind_from_telling_member(const Json& stored) {
    // The first match wins, whatever the member's value. A probe with "probe_type",
    // "linked_probe_ids" and "font_family" stops at the first row; a ZPSO box lacks "probe_type"
    // and stops at the second; a text reaches the third. Moving "font_family" up would turn probes
    // and boxes into texts.
    static const std::array<std::pair<const char*, RecordKind>, 8> telling_members = {{
        {"probe_type", RecordKind::AnnotationModel},
        {"linked_probe_ids", RecordKind::ZPSOModel},
        {"font_family", RecordKind::TextModel},
        {"image_b64", RecordKind::LogoModel},
        {"entries", RecordKind::LegendModel},
        {"child_models", RecordKind::GroupModel},
        {"shape_mode", RecordKind::HighlightModel},
        {"shape_type", RecordKind::ShapeModel},
    }};
    for (const auto& [member, kind] : telling_members) {
        if (stored.contains(member)) {
            return kind;
        }
    }
    return std::nullopt;
}
} // namespace

std::optional<RecordKind> recognise_project_annotation(const Json& stored) {
    if (!stored.is_object()) {
        return std::nullopt;
    }
    // Tested before the zone rule, so an object that has "points" and "name" but also "shape_mode"
    // is a highlight.
    if (const std::optional<RecordKind> kind = kind_from_telling_member(stored)) {
        return kind;
    }
    // Both are needed here: a name alone gives no kind, and the project reader then returns null.
    if (stored.contains("points") && stored.contains("name")) {
        return RecordKind::ZoneModel;
    }
    return std::nullopt;
}

std::optional<RecordKind> recognise_clipboard_annotation(const Json& stored) {
    if (!stored.is_object()) {
        return std::nullopt;
    }
    if (const std::optional<RecordKind> kind = kind_from_telling_member(stored)) {
        return kind;
    }
    // A pasted zone needs only its name.
    if (stored.contains("name")) {
        // This settles the kind, not the content: "points" is still a required field of the zone
        // schema that `create_annotation` applies next.
        return RecordKind::ZoneModel;
    }
    return std::nullopt;
}

// Two outcomes to tell apart: null means that no kind was recognised, while a recognised object
// with bad values makes `Record::create` throw a `ValidationError`.
RecordPtr read_project_annotation(const Json& stored) {
    const auto kind = recognise_project_annotation(stored);
    return kind ? create_annotation(*kind, stored) : nullptr;
}

// Same contract as the project reader, with the looser rule for zones.
RecordPtr read_clipboard_annotation(const Json& stored) {
    const auto kind = recognise_clipboard_annotation(stored);
    return kind ? create_annotation(*kind, stored) : nullptr;
}

RecordPtr read_group_child(const Json& stored) {
    // The message quotes at most the first 60 bytes of the value, so a large one does not flood
    // it.
    if (!stored.is_object()) {
        throw ValidationError("", "objet attendu, reçu " + stored.dump().substr(0, 60));
    }
    RecordPtr best;
    // Starts below zero so that a kind with no matching member is still tried and its refusal
    // recorded.
    int best_count = -1;
    // Each kind's refusal is kept for the message below: reading the child again to explain it
    // would read a nested group's subtree twice per level, which doubles the time per level.
    std::array<std::optional<std::string>, GROUP_CHILD_KINDS.size()> refusals;
    for (std::size_t i = 0; i < GROUP_CHILD_KINDS.size(); ++i) {
        const RecordSchema& schema = annotation_schema(GROUP_CHILD_KINDS[i]);
        const int count = fields_present(schema, stored);
        // Take a shape stored with its nine fields. The probe matches 4 but lacks its ends and is
        // refused; the text matches 5 (id, layer, position, angle, colour) and is read; logo,
        // highlight, legend and zone match 4 or fewer and are skipped; the shape matches 9 and
        // replaces the text; the group matches 2 and is skipped.
        if (count <= best_count) {
            continue; // cannot win, and an earlier kind keeps a tie
        }
        try {
            best = Record::create(schema, stored);
            // Raised only after a successful read. A refused kind must not set the bar, or a later
            // kind with fewer matches that does read would be skipped.
            best_count = count;
        } catch (const ValidationError& error) {
            refusals[i] = error.what();
        }
    }
    if (best) {
        return best;
    }
    // Nothing was read, so every kind was tried. Say why the child failed as the kind its members
    // point to, when they point to one a group may hold: that is the error a user can act on.
    std::string reason = "ne correspond à aucun type d'enregistrement qu'un groupe peut contenir";
    // A ZPSO box can be recognised here, but it is not among the kinds of the loop below, so the
    // general reason then stands without a detail.
    const auto intended = recognise_project_annotation(stored);
    for (std::size_t i = 0; intended && i < GROUP_CHILD_KINDS.size(); ++i) {
        // `refusals` shares its indexes with `GROUP_CHILD_KINDS`, so the kind found at `i` is
        // explained by the refusal at `i`.
        if (GROUP_CHILD_KINDS[i] == *intended && refusals[i]) {
            reason += " (" + std::string(kind_name(*intended)) + " : " + *refusals[i] + ")";
        }
    }
    throw ValidationError("", reason);
}

} // namespace relevio
