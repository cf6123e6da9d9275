/*
 * Checks the records behind annotations and plans: how they are created from JSON, validated,
 * written back, compared, copied and moved by their handles. A static table holds one case per
 * kind, and a data-driven test replays it through creation, refusal and serialisation. The
 * remaining tests cover what the table cannot: recognising a kind from stored members, groups with
 * nested children, error messages, handle drags, and the warnings logged for refused plan objects.
 * Most comparisons use dumped JSON text, so that 7 and 7.0 count as different.
 */
#include "support/test_support.h"

#include "core/records/annotation_models.h"
#include "base/logger.h"
#include "core/handle_type.h"
#include "core/records/record.h"
#include "core/records/validation_error.h"
#include "core/records/plan_models.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

using namespace relevio;

namespace {

// Keeps the number type of the literal: 3 becomes a JSON integer and 3.0 a real, a difference
// several tests rely on. Malformed text throws a parse error, which is not a ValidationError.
Json parse(const char* text) {
    return Json::parse(text);
}

// Annotations and plan elements have separate creation functions, so one table can drive both only
// through this switch on the kind.
RecordPtr make(RecordKind kind, const Json& values) {
    return is_annotation_kind(kind) ? create_annotation(kind, values) : create_plan_record(kind, values);
}

// The text of the refusal, or empty when the record was accepted.
std::optional<ValidationError> refusal(RecordKind kind, const Json& values) {
    try {
        // The created record is dropped at once; only success or refusal matters. Just
        // ValidationError is caught, so another exception type escapes and fails the running test.
        make(kind, values);
    } catch (const ValidationError& error) {
        // The error is copied into the result, so it outlives the catch block and callers can read
        // its field and reason.
        return error;
    }
    return std::nullopt;
}

// Takes the object by value, so the caller's minimal record stays unchanged and can serve as the
// base for the next variation. An existing member is replaced, a new one is added.
Json with(Json object, const std::string& member, Json value) {
    object[member] = std::move(value);
    return object;
}

// Works on a copy like with(). Erasing an absent member does nothing, so a caller that wants a
// real omission must know that the member is there.
Json without(Json object, const std::string& member) {
    object.erase(member);
    return object;
}

// Accepts only the bare lower-case form: version digit 4 in the third block and 8, 9, a or b at
// the start of the fourth. Braces or upper-case letters do not match.
bool is_uuid4(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    return pattern.match(text).hasMatch();
}

// Serialised form with an automatic identifier replaced, so that it can be compared as text.
QString written(const RecordPtr& record, bool fresh_id) {
    Json object = record->to_json();
    if (fresh_id) {
        // Overwriting the value leaves the member in place, so its position is still compared.
        // Only the record's own id is replaced; identifiers of nested children stay as they are.
        object["id"] = "<fresh>";
    }
    return QString::fromStdString(object.dump());
}

// JSON text as written, for comparisons that print both sides on failure.
QString dumped(const Json& value) {
    // Comparing Json values directly would treat 7 and 7.0 as equal; their dumped texts differ,
    // which is how the tests tell integer fields from real ones.
    return QString::fromStdString(value.dump());
}

// A field limited to fixed texts. The refused values include near misses such as a wrong case or a
// missing accent, since the match must be exact.
struct ClosedSet {
    const char* field;
    std::vector<const char*> accepted;
    std::vector<const char*> refused;
};

// The changed member and the refused path may differ: in a list the error names the faulty
// element, as in "linked_probe_ids[1]" for ["a", 2].
struct IllTyped {
    const char* member;
    const char* value;        // JSON
    const char* refused_path; // field the error must name
};

// Describes one kind completely enough for every_kind to test it without code of its own. The
// texts point to string literals, so copying a case is cheap and the pointers stay valid for the
// whole run.
struct KindCase {
    RecordKind kind;
    const char* minimal;  // required members only (an automatic identifier left out)
    const char* expected; // the exact serialised form of `minimal`; "<fresh>" for an automatic id
    std::vector<const char*> required;
    std::vector<ClosedSet> closed;
    std::vector<const char*> integer_fields;
    std::vector<const char*> real_fields;
    std::vector<IllTyped> ill_typed;
    std::vector<std::pair<const char*, const char*>> free_values; // accepted and written back as given
};

// Built once on first use and then unchanged, so the row numbers given out by every_kind_data stay
// valid, and so do references to the cases.
const std::vector<KindCase>& kind_cases() {
    // Line breaks inside the expected texts do no harm, because they are parsed and dumped before
    // the comparison. Similar fields may follow different rules: "Zigzag" is refused as line_style
    // of an AnnotationModel but is a free value for a ZPSOModel. An empty list means that the
    // matching loop has nothing to check for that kind.
    static const std::vector<KindCase> cases = {
        {RecordKind::AnnotationModel,
         R"({"id": "p-1", "start_pos": [10, 20], "end_pos": [30, 40]})",
         R"({"id": "p-1", "layer_id": "default", "probe_type": "prelevement", "start_pos": [10.0, 20.0],
             "end_pos": [30.0, 40.0], "number": "1", "font_family": "Arial", "color_hex": "#000000",
             "box_size": 25, "line_width": 3, "comment": "", "result": "Non analysé", "has_box_background": true,
             "line_style": "Plein", "arrowhead_style": "Plein", "show_number": true, "linked_probe_ids": []})",
         {"id", "start_pos", "end_pos"},
         {{"line_style", {"Plein", "Tirets", "Pointillés"}, {"Pointilles", "plein", "Zigzag"}},
          {"arrowhead_style", {"Plein", "Ouvert", "Point"}, {"Flèche", ""}}},
         {"box_size", "line_width"},
         {},
         {{"show_number", R"("oui")", "show_number"},
          {"start_pos", "[1]", "start_pos"},
          {"end_pos", R"([1, "2"])", "end_pos"},
          {"linked_probe_ids", R"(["a", 2])", "linked_probe_ids[1]"},
          {"number", "1", "number"},
          {"id", "null", "id"}},
         {{"probe_type", R"("inconnu")"},
          {"comment", R"("à revoir")"},
          {"linked_probe_ids", R"(["a", "b"])"}}},
        {RecordKind::ZPSOModel,
         R"({"position": [100, 40]})",
         R"({"id": "<fresh>", "layer_id": "default", "position": [100.0, 40.0], "text": "ZPSO",
             "linked_probe_ids": [], "font_family": "Arial", "color_hex": "#000000", "box_size": 25,
             "has_box_background": true, "angle": 0.0, "start_pos": [0.0, 0.0], "end_pos": [50.0, 0.0],
             "line_width": 3, "line_style": "Plein", "arrowhead_style": "Plein"})",
         {"position"},
         {},
         {"box_size", "line_width"},
         {"angle"},
         {{"linked_probe_ids", R"("p-1")", "linked_probe_ids"}, {"position", "null", "position"}},
         {{"line_style", R"("Zigzag")"}, {"arrowhead_style", R"("Aucune")"}}},
        {RecordKind::TextModel,
         R"({"id": "t-1", "position": [5, 6]})",
         R"({"id": "t-1", "layer_id": "default", "position": [5.0, 6.0], "text": "Nouveau Texte",
             "color_hex": "#000000", "font_family": "Arial", "font_size": 32, "angle": 0.0, "is_bold": false,
             "is_italic": false, "has_background": false, "background_color": "#FFFFFF", "has_border": false,
             "border_color": "#000000", "text_wrap_width": 0})",
         {"id", "position"},
         {},
         {"font_size", "text_wrap_width"},
         {"angle"},
         {{"is_bold", R"("true")", "is_bold"}, {"text", "5", "text"}},
         {{"text", R"("Ligne 1\nLigne 2")"}, {"text_wrap_width", "-1"}}},
        {RecordKind::LogoModel,
         R"({"id": "l-1", "position": [0, 0], "image_b64": "iVBORw0KGgo="})",
         R"({"id": "l-1", "layer_id": "default", "position": [0.0, 0.0], "width": 100, "angle": 0.0,
             "image_b64": "iVBORw0KGgo="})",
         {"id", "position", "image_b64"},
         {},
         {"width"},
         {"angle"},
         {{"image_b64", "null", "image_b64"}},
         {}},
        {RecordKind::LegendModel,
         R"({"position": [1, 2], "entries": [["Amiante", "#FF0000"], ["Sans amiante", "#00FF00"]]})",
         R"({"id": "<fresh>", "layer_id": "default", "position": [1.0, 2.0], "scale": 1.0,
             "entries": [["Amiante", "#FF0000"], ["Sans amiante", "#00FF00"]]})",
         {"position", "entries"},
         {},
         {},
         {"scale"},
         {{"entries", R"([["x"]])", "entries[0]"},
          {"entries", R"([["x", "#000000"], ["y", 1]])", "entries[1]"},
          {"entries", R"("x")", "entries"}},
         {}},
        {RecordKind::HighlightModel,
         R"({"id": "h-1", "points": [[0, 0], [10, 0], [10, 10]]})",
         R"({"id": "h-1", "layer_id": "default", "points": [[0.0, 0.0], [10.0, 0.0], [10.0, 10.0]],
             "color_hex": "#FF0000", "alpha": 80, "shape_mode": "polygon"})",
         {"id", "points"},
         {{"shape_mode", {"polygon", "rectangle", "ellipse"}, {"cercle", "Polygon"}}},
         {"alpha"},
         {},
         {{"points", "[[0, 0], [1]]", "points[1]"}, {"points", "[0, 0]", "points[0]"}},
         {{"points", "[]"}}},
        {RecordKind::ZoneModel,
         R"({"points": [[0, 0], [4, 0], [4, 3]]})",
         R"({"id": "<fresh>", "layer_id": "default", "points": [[0.0, 0.0], [4.0, 0.0], [4.0, 3.0]],
             "name": "Nouvelle Zone", "color_hex": "#4a90e2", "show_name": true, "line_opacity": 200})",
         {"points"},
         {},
         {"line_opacity"},
         {},
         {{"show_name", "1", "show_name"}, {"name", "null", "name"}},
         {}},
        {RecordKind::ShapeModel,
         R"({"position": [50, 60]})",
         R"({"id": "<fresh>", "layer_id": "default", "position": [50.0, 60.0], "size": 50, "angle": 0.0,
             "shape_type": "cercle", "color_hex": "#000000", "is_filled": true, "line_width": 3})",
         {"position"},
         {{"shape_type",
           {"cercle", "carré", "triangle", "étoile", "rectangle", "ellipse", "losange", "hexagone",
            "octogone", "croix", "chevron", "eclair", "danger", "goutte", "ventilation", "flèche", "trait"},
           {"carre", "éclair", "Cercle", "fleche"}}},
         {"size", "line_width"},
         {"angle"},
         {{"is_filled", R"("oui")", "is_filled"}},
         {}},
        {RecordKind::GroupModel,
         R"({"child_models": []})",
         R"({"id": "<fresh>", "layer_id": "default", "scale": 1.0, "child_models": []})",
         {"child_models"},
         {},
         {},
         {"scale"},
         {{"child_models", "{}", "child_models"}, {"child_models", R"([{"foo": 1}])", "child_models[0]"}},
         {}},
        {RecordKind::WallModel,
         R"({"type": "wall", "id": "w-1", "p1": [0, 0], "p2": [100, 0]})",
         R"({"type": "wall", "id": "w-1", "p1": [0.0, 0.0], "p2": [100.0, 0.0], "thickness": 8.0,
             "color_hex": "#A9A9A9"})",
         {"id", "p1", "p2"},
         {{"type", {"wall"}, {"door", "Wall"}}},
         {},
         {"thickness"},
         {{"p1", "[0, 0, 0]", "p1"}, {"thickness", R"("8")", "thickness"}},
         {}},
        {RecordKind::DoorModel,
         R"({"type": "door", "id": "d-1", "x": 10, "y": 20})",
         R"({"id": "d-1", "x": 10.0, "y": 20.0, "angle": 0.0, "width": 80.0, "thickness": 8.0,
             "color_hex": "#808080", "type": "door", "door_style": "classic", "hinge_side": 1, "swing_side": -1})",
         {"id", "x", "y"},
         {{"door_style", {"classic", "pocket", "garage"}, {"sliding", "Classic"}},
          {"type", {"door"}, {"window"}}},
         {"hinge_side", "swing_side"},
         {"x", "y", "angle", "width", "thickness"},
         {{"x", R"("10")", "x"}},
         {{"hinge_side", "-1"}, {"swing_side", "1"}}},
        {RecordKind::WindowModel,
         R"({"type": "window", "id": "win-1", "x": 1, "y": 2})",
         R"({"id": "win-1", "x": 1.0, "y": 2.0, "angle": 0.0, "width": 80.0, "thickness": 8.0,
             "color_hex": "#808080", "type": "window"})",
         {"id", "x", "y"},
         {},
         {},
         {"x", "y", "angle", "width", "thickness"},
         {},
         {}},
        {RecordKind::StairsModel,
         R"({"type": "stairs", "id": "s-1", "p1": [0, 0], "p2": [0, 200]})",
         R"({"type": "stairs", "id": "s-1", "p1": [0.0, 0.0], "p2": [0.0, 200.0], "width": 70.0,
             "color_hex": "#C0C0C0"})",
         {"id", "p1", "p2"},
         {},
         {},
         {"width"},
         {},
         {}},
        {RecordKind::FurnitureModel,
         R"({"type": "furniture", "id": "f-1", "symbol_type": "wc", "x": 5, "y": 6})",
         R"({"type": "furniture", "id": "f-1", "symbol_type": "wc", "x": 5.0, "y": 6.0, "width": 50.0,
             "height": 50.0, "angle": 0.0, "color_hex": "#C0C0C0"})",
         {"id", "symbol_type", "x", "y"},
         {},
         {},
         {"x", "y", "width", "height", "angle"},
         {{"symbol_type", "3", "symbol_type"}},
         {{"symbol_type", R"("piano")"}}},
        {RecordKind::PlanTextModel,
         R"({"type": "plantext", "id": "pt-1", "x": 0, "y": 0})",
         R"({"type": "plantext", "id": "pt-1", "x": 0.0, "y": 0.0, "text": "Texte", "font_size": 20,
             "angle": 0.0, "color_hex": "#000000"})",
         {"id", "x", "y"},
         {},
         {"font_size"},
         {"x", "y", "angle"},
         {},
         {}},
        {RecordKind::RoomModel,
         R"({"type": "room", "id": "r-1", "points": [[0, 0], [200, 0], [200, 100]]})",
         R"({"type": "room", "id": "r-1", "points": [[0.0, 0.0], [200.0, 0.0], [200.0, 100.0]], "name": "Pièce",
             "color_hex": "#2ECC71"})",
         {"id", "points"},
         {},
         {},
         {},
         {{"points", R"([["0", 0]])", "points[0]"}},
         {}},
        {RecordKind::DimensionLineModel,
         R"({"type": "dimensionline", "id": "dl-1", "p1": [0, 0], "p2": [50, 0]})",
         R"({"type": "dimensionline", "id": "dl-1", "p1": [0.0, 0.0], "p2": [50.0, 0.0], "color_hex": "#3498DB"})",
         {"id", "p1", "p2"},
         {},
         {},
         {},
         {},
         {}},
    };
    return cases;
}

// Has to agree with the table: these kinds have "<fresh>" as the expected id and no id among their
// required members. If one were left out here, its random identifier would be compared with the
// placeholder and the test would fail.
bool has_fresh_id(RecordKind kind) {
    return kind == RecordKind::ZPSOModel || kind == RecordKind::ZoneModel ||
           kind == RecordKind::LegendModel || kind == RecordKind::ShapeModel ||
           kind == RecordKind::GroupModel;
}

// Passes only if the record is refused and the error names exactly the given field. A failing
// QVERIFY2 returns from this helper, not from its caller, so the calling test goes on after the
// failure is recorded.
void verify_refused(RecordKind kind, const Json& values, const std::string& field, const char* why) {
    const auto error = refusal(kind, values);
    // This check has to come first: it returns when there is no error, and the lines below
    // dereference it.
    QVERIFY2(error.has_value(), (std::string(why) + " was accepted: " + values.dump()).c_str());
    QVERIFY2(error->field() == field, (std::string(why) + ": error names '" + error->field() + "' (" +
                                       error->what() + "), expected '" + field + "'")
                                          .c_str());
}

// A group with one child of each annotation kind except ZPSOModel. The children carry no kind
// marker and some give little more than their required members, so creation has to infer the kind.
// The last child is itself a group, which exercises nesting.
RecordPtr group_fixture() {
    return GroupModel::create(parse(R"({
        "id": "g-1", "layer_id": "calque-2", "scale": 2.0,
        "child_models": [
            {"id": "p-1", "layer_id": "default", "probe_type": "sv", "start_pos": [1.0, 2.0], "end_pos": [3.0, 4.0],
             "number": "SV: 1", "linked_probe_ids": ["x"]},
            {"id": "t-1", "position": [5.0, 6.0], "text": "Bonjour", "font_family": "Arial"},
            {"id": "h-1", "points": [[0, 0], [1, 0], [1, 1]], "color_hex": "#00FF00", "alpha": 40},
            {"id": "z-1", "points": [[0, 0], [4, 0], [4, 3]], "name": "Cuisine"},
            {"id": "s-1", "position": [9, 9], "shape_type": "étoile", "size": 20},
            {"id": "lg-1", "position": [0, 0], "entries": [["a", "#000000"]]},
            {"id": "lo-1", "position": [0, 0], "width": 30, "image_b64": "AA=="},
            {"id": "g-2", "child_models": [{"id": "t-2", "position": [0, 0], "font_family": "Arial"}]}
        ]})"));
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void every_kind_data() {
        QTest::addColumn<int>("row");
        for (std::size_t i = 0; i < kind_cases().size(); ++i) {
            // Only the index goes through the data table; every_kind looks the case up again. The
            // kind name labels the row, so a failure shows which kind broke.
            QTest::newRow(kind_name(kind_cases()[i].kind)) << static_cast<int>(i);
        }
    }

    // Defaults, required fields, closed sets, number rules, unknown members and the exact
    // written form, for each of the seventeen kinds.
    void every_kind() {
        QFETCH(int, row);
        const KindCase& c = kind_cases()[row];
        const Json minimal = parse(c.minimal);
        const bool fresh = has_fresh_id(c.kind);

        const RecordPtr record = make(c.kind, minimal);
        QCOMPARE(record->kind(), c.kind);
        // Checks the defaults and the number forms in one comparison. For a ZPSOModel, the minimal
        // position [100, 40] must come back as [100.0, 40.0], next to defaults such as "text":
        // "ZPSO" and "angle": 0.0.
        QCOMPARE(written(record, fresh), dumped(parse(c.expected)));

        // Identifier: made automatically for exactly five kinds, required by the others.
        if (fresh) {
            QVERIFY(is_uuid4(record->id()));
            // A second record from the same input must get another identifier, which rules out a
            // default value computed once and shared.
            QVERIFY(make(c.kind, minimal)->id() != record->id());
        } else {
            verify_refused(c.kind, without(minimal, "id"), "id", "a record without id");
        }

        for (const char* field : c.required) {
            // Guards the table itself: if the minimal record lacked the field, removing it would
            // change nothing and the next check would not test an omission.
            QVERIFY(minimal.contains(field));
            verify_refused(c.kind, without(minimal, field), field, "a missing required field");
            // reason() holds the bare explanation without the field name, so one text fits all
            // kinds.
            QCOMPARE(refusal(c.kind, without(minimal, field))->reason(),
                     std::string("champ obligatoire manquant"));
        }

        for (const ClosedSet& set : c.closed) {
            for (const char* value : set.accepted) {
                // Each accepted value must also be written back letter for letter, accents
                // included.
                const RecordPtr accepted = make(c.kind, with(minimal, set.field, value));
                QCOMPARE(accepted->to_json()[set.field].get<std::string>(), std::string(value));
            }
            for (const char* value : set.refused) {
                verify_refused(c.kind, with(minimal, set.field, value), set.field,
                               "a value outside the closed set");
            }
        }

        for (const char* field : c.integer_fields) {
            // A real without a fraction is accepted for an integer field and stored as an integer,
            // so 7.0 is written as 7, while 7.5 is refused rather than rounded.
            QCOMPARE(dumped(make(c.kind, with(minimal, field, 7.0))->to_json()[field]), QStringLiteral("7"));
            // No lower limit applies here: a negative value passes validation even for sizes and
            // widths.
            QCOMPARE(dumped(make(c.kind, with(minimal, field, -2))->to_json()[field]), QStringLiteral("-2"));
            verify_refused(c.kind, with(minimal, field, 7.5), field, "a fractional integer");
            verify_refused(c.kind, with(minimal, field, "7"), field, "an integer as text");
            // Without an explicit check, a boolean could slip through as 0 or 1.
            verify_refused(c.kind, with(minimal, field, true), field, "an integer as boolean");
        }

        for (const char* field : c.real_fields) {
            // The reverse of the integer rule: a whole number given to a real field is written
            // with a decimal point, so 3 becomes 3.0.
            QCOMPARE(dumped(make(c.kind, with(minimal, field, 3))->to_json()[field]), QStringLiteral("3.0"));
            QCOMPARE(dumped(make(c.kind, with(minimal, field, 2.5))->to_json()[field]),
                     QStringLiteral("2.5"));
            verify_refused(c.kind, with(minimal, field, "3"), field, "a real as text");
            verify_refused(c.kind, with(minimal, field, false), field, "a real as boolean");
        }

        for (const IllTyped& ill : c.ill_typed) {
            verify_refused(c.kind, with(minimal, ill.member, parse(ill.value)), ill.refused_path,
                           "an ill-typed value");
        }

        for (const auto& [member, value] : c.free_values) {
            // These values look unusual but must pass unchanged, for instance an unknown
            // probe_type, an empty list of points or a negative text_wrap_width.
            const RecordPtr accepted = make(c.kind, with(minimal, member, parse(value)));
            QCOMPARE(dumped(accepted->to_json()[member]), dumped(parse(value)));
        }

        // Members from elsewhere (a newer version) are read past and never written back.
        Json extended = with(minimal, "zz_from_a_newer_version", parse(R"({"a": [1, 2]})"));
        extended["another_one"] = "x";
        QCOMPARE(written(make(c.kind, extended), fresh), dumped(parse(c.expected)));

        // Written form reads back equal; a deep copy is equal and independent.
        const RecordPtr reread = make(c.kind, record->to_json());
        QVERIFY(*reread == *record);
        const RecordPtr copy = record->deep_copy();
        QVERIFY(copy != record);
        QVERIFY(*copy == *record);
        const std::string some_field = record->schema().fields.back().name;
        // The last field serves as a sample to change. A list of child records is skipped because
        // a plain text cannot stand in for it; copying of children has its own test.
        if (record->schema().fields.back().type != FieldType::RecordList) {
            // set() is expected to take the text without an exception, even where the last field
            // is numeric.
            copy->set(some_field, Json("changed"));
            QVERIFY(!(*copy == *record));
            // The original must still match the expected form, which shows that the copy holds its
            // own values.
            QCOMPARE(written(record, fresh), dumped(parse(c.expected)));
        }
    }

    void a_record_that_is_not_an_object_is_refused() {
        // One annotation and one plan kind, so that both creation functions are covered.
        for (const RecordKind kind : {RecordKind::TextModel, RecordKind::WallModel}) {
            QVERIFY(refusal(kind, Json::array({1, 2})).has_value());
            QVERIFY(refusal(kind, Json("texte")).has_value());
        }
    }

    void numbers_out_of_integer_range_are_refused() {
        const Json probe = parse(R"({"id": "p", "start_pos": [0, 0], "end_pos": [0, 0]})");
        // 1e30 has no fraction, so it passes the whole-number rule, but it does not fit a signed
        // 64-bit integer.
        QVERIFY(refusal(RecordKind::AnnotationModel, with(probe, "box_size", 1e30)).has_value());
        // This is 2^64 - 1: it fits an unsigned 64-bit integer but not a signed one, so it must be
        // refused instead of wrapping to -1.
        QVERIFY(refusal(RecordKind::AnnotationModel, with(probe, "box_size", parse("18446744073709551615")))
                    .has_value());
        // 1e15 is a real that a double holds exactly and that fits the range, so it is converted
        // without loss.
        QCOMPARE(create_annotation(RecordKind::AnnotationModel, with(probe, "box_size", 1e15))
                     ->integer("box_size"),
                 1000000000000000LL);
    }

    void validation_message_names_field_and_reason() {
        const Json probe = parse(R"({"id": "p", "start_pos": [0, 0], "end_pos": [0, 0]})");
        // Returns the full message of the refusal, or an empty text if the value was accepted, so
        // a comparison with an expected message then fails instead of dereferencing an empty
        // result.
        const auto message = [&probe](const char* member, Json value) {
            const auto error = refusal(RecordKind::AnnotationModel, with(probe, member, std::move(value)));
            return error ? QString::fromUtf8(error->what()) : QString();
        };
        // what() joins the field name and the reason with ": ". The received value is shown as
        // JSON, so texts in such messages appear in quotes.
        QCOMPARE(message("box_size", 25.5), QStringLiteral("box_size: nombre entier attendu, reçu 25.5"));
        QCOMPARE(message("line_style", "Zigzag"),
                 QStringLiteral("line_style: valeur « Zigzag » non permise (valeurs permises : « Plein », "
                                "« Tirets », « Pointillés »)"));
        QCOMPARE(message("start_pos", parse("[1]")),
                 QStringLiteral("start_pos: point [x, y] attendu, reçu [1]"));
        const auto missing = refusal(RecordKind::AnnotationModel, without(probe, "end_pos"));
        QCOMPARE(QString::fromUtf8(missing->what()), QStringLiteral("end_pos: champ obligatoire manquant"));
        // A long value (an embedded image) is cut short in the message.
        const std::string long_text(5000, 'A');
        QVERIFY(message("show_number", long_text).size() < 200);
    }

    // Each row gives stored JSON and the kind expected under the project rules and under the
    // clipboard rules; an empty text means that no kind is recognised. The rows named "before"
    // hold telling members of two kinds and so fix which one is tested first.
    void recognition_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("project_kind");
        QTest::addColumn<QString>("clipboard_kind");
        const auto row = [](const char* name, const char* stored, const char* project,
                            const char* clipboard) {
            QTest::newRow(name) << QString::fromUtf8(stored) << QString::fromLatin1(project)
                                << QString::fromLatin1(clipboard);
        };
        row("probe with links and font",
            R"({"probe_type": "sv", "linked_probe_ids": [], "font_family": "A"})", "AnnotationModel",
            "AnnotationModel");
        row("probe with points", R"({"probe_type": "sv", "points": [], "name": "x"})", "AnnotationModel",
            "AnnotationModel");
        // linked_probe_ids without a probe_type points to a ZPSOModel, even though font_family
        // alone would point to a text.
        row("zpso with font", R"({"linked_probe_ids": [], "font_family": "A", "position": [0, 0]})",
            "ZPSOModel", "ZPSOModel");
        row("text before logo", R"({"font_family": "A", "image_b64": ""})", "TextModel", "TextModel");
        row("logo", R"({"image_b64": "", "entries": []})", "LogoModel", "LogoModel");
        row("legend before group", R"({"entries": [], "child_models": []})", "LegendModel", "LegendModel");
        row("group before highlight", R"({"child_models": [], "shape_mode": "polygon"})", "GroupModel",
            "GroupModel");
        row("highlight before shape", R"({"shape_mode": "polygon", "shape_type": "cercle"})",
            "HighlightModel", "HighlightModel");
        row("shape before zone", R"({"shape_type": "cercle", "points": [], "name": "x"})", "ShapeModel",
            "ShapeModel");
        // A project zone needs both points and name; the next two rows show that one of them is
        // not enough there.
        row("zone", R"({"points": [], "name": "x"})", "ZoneModel", "ZoneModel");
        row("points alone", R"({"points": [], "id": "x"})", "", "");
        // The one row where the two rule sets differ: a lone name is a zone on the clipboard and
        // nothing in a project.
        row("name alone", R"({"name": "x", "id": "x"})", "", "ZoneModel");
        row("position alone", R"({"position": [0, 0], "id": "x"})", "", "");
        row("not an object", R"([1, 2])", "", "");
    }

    void recognition() {
        QFETCH(QString, stored);
        QFETCH(QString, project_kind);
        QFETCH(QString, clipboard_kind);
        const Json object = Json::parse(stored.toStdString());
        // Turns "no kind" into an empty text, which compares equal to the empty column of the data
        // row.
        const auto name = [](std::optional<RecordKind> kind) {
            return kind ? QString::fromLatin1(kind_name(*kind)) : QString();
        };
        QCOMPARE(name(recognise_project_annotation(object)), project_kind);
        QCOMPARE(name(recognise_clipboard_annotation(object)), clipboard_kind);
    }

    void reading_project_and_clipboard_records() {
        // A probe that also carries "points" loads as a probe and drops the stray member.
        const RecordPtr probe = read_project_annotation(parse(
            R"({"id": "p", "probe_type": "sd", "start_pos": [1, 1], "end_pos": [2, 2], "points": [[0, 0]]})"));
        QVERIFY(AnnotationModel::is(probe));
        QVERIFY(!probe->to_json().contains("points"));
        QCOMPARE(probe->text("probe_type"), QStringLiteral("sd"));

        // Returning null means that the kind is not recognised. This differs from the next case,
        // where the kind is clear but the content is invalid and an exception is thrown.
        QVERIFY(read_project_annotation(parse(R"({"id": "x", "points": [[0, 0]]})")) == nullptr);
        QVERIFY(read_project_annotation(parse(R"({"name": "Salle"})")) == nullptr);
        // Recognised but invalid: the caller is told why.
        try {
            // probe_type settles the kind, and only then is the record validated, which fails on
            // the missing id.
            read_project_annotation(parse(R"({"probe_type": "sv", "start_pos": [1, 1], "end_pos": [2, 2]})"));
            QFAIL("a probe without id was accepted");
        } catch (const ValidationError& error) {
            QCOMPARE(error.field(), std::string("id"));
        }
        // The clipboard takes a lone name as a zone, which still needs its points.
        QVERIFY(ZoneModel::is(read_clipboard_annotation(parse(R"({"name": "Salle", "points": [[0, 0]]})"))));
        QCOMPARE(refusal(RecordKind::ZoneModel, parse(R"({"name": "Salle"})"))->field(),
                 std::string("points"));
    }

    void legacy_zpso_with_position_only() {
        const RecordPtr zpso =
            read_project_annotation(parse(R"({"position": [100, 40], "linked_probe_ids": []})"));
        // No probe_type is present, so linked_probe_ids alone marks the record as a ZPSOModel; it
        // also gets an identifier automatically.
        QVERIFY(ZPSOModel::is(zpso));
        QCOMPARE(zpso->point("position"), QPointF(100, 40));
        QCOMPARE(zpso->point("start_pos"), QPointF(0, 0));
        // The default end points do not depend on the position: the box is at (100, 40) while the
        // line still runs from (0, 0) to (50, 0).
        QCOMPARE(zpso->point("end_pos"), QPointF(50, 0));
    }

    void group_children_take_the_kind_they_fill_best() {
        const RecordPtr group = group_fixture();
        // Same order as the children in the fixture; the loop below compares them index by index.
        const std::vector<RecordKind> expected = {
            RecordKind::AnnotationModel, RecordKind::TextModel,  RecordKind::HighlightModel,
            RecordKind::ZoneModel,       RecordKind::ShapeModel, RecordKind::LegendModel,
            RecordKind::LogoModel,       RecordKind::GroupModel,
        };
        // Checked before the loop, because a failure here returns and keeps the loop from reading
        // past the end.
        QCOMPARE(group->children().size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QCOMPARE(kind_name(group->children()[i]->kind()), kind_name(expected[i]));
        }
        QCOMPARE(group->children()[7]->children().front()->id(), QStringLiteral("t-2"));
        // The group is on "calque-2" but its child keeps its own "default" layer: a group does not
        // pass its layer on to its children.
        QCOMPARE(group->children()[0]->layer_id(), QStringLiteral("default"));

        // Written back as full nested records in the same order.
        const Json written_group = group->to_json();
        QCOMPARE(written_group["child_models"][1]["text"].get<std::string>(), std::string("Bonjour"));
        // The child was given with four members and is written with all 15 fields of a text,
        // defaults included.
        QCOMPARE(written_group["child_models"][1].size(), std::size_t(15));
        QCOMPARE(dumped(written_group["child_models"][7]["child_models"][0]["font_size"]),
                 QStringLiteral("32"));
        QVERIFY(*GroupModel::create(written_group) == *group);
    }

    void group_child_ties_and_differences_from_top_level_rules() {
        // Wraps one child in a group and returns the record that came out of it; the returned
        // pointer keeps the child alive after the group is gone. The kind depends on how many
        // fields a child fills. With id, points, color_hex and alpha, a highlight fills four and a
        // zone three, so the highlight wins. With name and a stray shape_type, a shape is ruled
        // out because it requires a position.
        const auto only_child = [](const char* child) {
            const Json group = Json{{"child_models", Json::array({Json::parse(child)})}};
            return GroupModel::create(group)->children().front();
        };
        // Two fields fill a text and a shape equally: the earlier kind wins.
        QVERIFY(TextModel::is(only_child(R"({"id": "c", "position": [0, 0]})")));
        // The size adds a third filled field for a shape, while a text still fills just id and
        // position.
        QVERIFY(ShapeModel::is(only_child(R"({"id": "c", "position": [0, 0], "size": 10})")));
        // A child is not decided by its first telling member: this one could only be a zone.
        QVERIFY(
            ZoneModel::is(only_child(R"({"id": "c", "points": [[0, 0]], "name": "A", "shape_type": "x"})")));
        // A legacy highlight without its mode still beats a zone on the fields it fills.
        QVERIFY(HighlightModel::is(
            only_child(R"({"id": "c", "points": [[0, 0]], "color_hex": "#FF0000", "alpha": 9})")));
    }

    void group_with_an_unusable_child_is_refused() {
        const auto error = refusal(RecordKind::GroupModel, parse(R"({"child_models": [
            {"id": "t", "position": [0, 0], "font_family": "Arial"},
            {"id": "p", "probe_type": "sv", "start_pos": [0, 0], "end_pos": [0, 0], "box_size": 25.5}]})"));
        QVERIFY(error);
        // The field names the failing child by its index: the first child is valid, the second has
        // a fractional box_size. The child's own error is kept in the message, as checked next.
        QCOMPARE(error->field(), std::string("child_models[1]"));
        QVERIFY2(std::string(error->what()).find("box_size: nombre entier attendu") != std::string::npos,
                 error->what());
        // A nested group's failure is located through both levels.
        const auto nested =
            refusal(RecordKind::GroupModel, parse(R"({"child_models": [{"child_models": [{"zz": 1}]}]})"));
        QVERIFY(nested);
        // field() gives the outermost child only, even though the cause lies one level deeper, in
        // the child holding "zz".
        QCOMPARE(nested->field(), std::string("child_models[0]"));
    }

    void group_shares_children_and_copies_them_deeply() {
        const RecordPtr text = TextModel::create(parse(R"({"id": "t", "position": [0, 0]})"));
        const RecordPtr group = GroupModel::create(parse(R"({"child_models": []})"));
        // The group stores the shared pointer, not a copy, so the edit made afterwards through the
        // first pointer shows inside the group.
        group->children().push_back(text);
        text->set_text("text", QStringLiteral("modifié"));
        QCOMPARE(group->children().front()->text("text"), QStringLiteral("modifié")); // the very record

        const RecordPtr copy = group->deep_copy();
        QVERIFY(*copy == *group);
        // The pointers must differ although the contents are equal: a deep copy creates new
        // children as well as a new group.
        QVERIFY(copy->children().front() != text);
        // Turning the copied child must leave the original at 0.0. It must also make the groups
        // unequal, so equality has to look into the children.
        copy->children().front()->set_real("angle", 45);
        QVERIFY(!(*copy == *group));
        QCOMPARE(text->real("angle"), 0.0);

        const RecordPtr other = GroupModel::create(group->to_json());
        QVERIFY(*other == *group);
        // A single field of a nested child is enough to make two groups unequal, layer included.
        other->children().front()->set_text("layer_id", QStringLiteral("calque-3"));
        QVERIFY(!(*other == *group));
    }

    void equality_needs_the_same_kind() {
        // Same members, different kinds.
        const RecordPtr zone = ZoneModel::create(parse(R"({"id": "a", "points": [[0, 0]]})"));
        // Built from the written form, so both zones share the same id and compare equal as
        // separate objects.
        const RecordPtr zone_again = ZoneModel::create(zone->to_json());
        QVERIFY(*zone == *zone_again);
        // A wall and a dimension line are given identical members, and so are the door and the
        // window below; the kind has to separate them.
        const RecordPtr wall = WallModel::create(parse(R"({"id": "w", "p1": [0, 0], "p2": [1, 1]})"));
        const RecordPtr dimension =
            DimensionLineModel::create(parse(R"({"id": "w", "p1": [0, 0], "p2": [1, 1]})"));
        QVERIFY(!(*wall == *dimension));
        const RecordPtr door = DoorModel::create(parse(R"({"id": "o", "x": 0, "y": 0})"));
        const RecordPtr window = WindowModel::create(parse(R"({"id": "o", "x": 0, "y": 0})"));
        QVERIFY(!(*door == *window));
        // OpeningModel is a check over two kinds: it accepts a door or a window and rejects a
        // wall.
        QVERIFY(OpeningModel::is(door) && OpeningModel::is(window) && !OpeningModel::is(wall));
    }

    void assigned_numbers_take_the_field_representation() {
        const RecordPtr text = TextModel::create(parse(R"({"id": "t", "position": [0, 0]})"));
        // set() converts a number to the type of its field: 90 becomes 90.0 for the real angle,
        // 40.0 becomes 40 for the integer font_size, and the conversion also reaches the
        // coordinates of a point. An edited record is thus written just like one that was read.
        text->set("angle", 90);
        text->set("font_size", 40.0);
        text->set("position", parse("[3, 4]"));
        QCOMPARE(dumped(text->to_json()["angle"]), QStringLiteral("90.0"));
        QCOMPARE(dumped(text->to_json()["font_size"]), QStringLiteral("40"));
        QCOMPARE(dumped(text->to_json()["position"]), QStringLiteral("[3.0,4.0]"));
        QVERIFY(*text == *TextModel::create(text->to_json()));
        QCOMPARE(text->point("position"), QPointF(3, 4));

        const RecordPtr zone = ZoneModel::create(parse(R"({"points": [[0, 0]]})"));
        // The typed setter must give the same stored form as set() with JSON, so whole coordinates
        // are written as 1.0 and 2.0.
        zone->set_points("points", {QPointF(1, 2), QPointF(3.5, 4)});
        QCOMPARE(dumped(zone->to_json()["points"]), QStringLiteral("[[1.0,2.0],[3.5,4.0]]"));
        QCOMPARE(zone->points(), (QList<QPointF>{QPointF(1, 2), QPointF(3.5, 4)}));

        const RecordPtr legend = LegendModel::create(parse(R"({"position": [0, 0], "entries": []})"));
        legend->set_text_pairs("entries", {{QStringLiteral("Amiante"), QStringLiteral("#FF0000")}});
        QCOMPARE(legend->text_pairs("entries").front().second, QStringLiteral("#FF0000"));

        QVERIFY(!text->has_field("number"));
        // Asking for a field that the kind does not have throws instead of returning a default;
        // has_field() is the way to ask first. children() behaves the same on a record that is not
        // a group.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, text->get("number"));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, text->children());
        // The schema lookups are split like the creation functions: an annotation lookup refuses a
        // plan kind, and the plan lookup refuses an annotation kind.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, annotation_schema(RecordKind::WallModel));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, plan_schema(RecordKind::ZoneModel));
    }

    void non_ascii_text_survives_the_round_trip() {
        const RecordPtr shape = ShapeModel::create(parse(R"({"position": [0, 0], "shape_type": "flèche"})"));
        // The last argument makes the dump pure ASCII, so "è" is written as an escape. Reading it
        // back must give the exact text again, or the closed set of shape types would refuse it.
        const std::string escaped = shape->to_json().dump(2, ' ', true);
        QVERIFY(escaped.find("fl\\u00e8che") != std::string::npos);
        QCOMPARE(ShapeModel::create(Json::parse(escaped))->text("shape_type"), QStringLiteral("flèche"));
    }

    void move_handle_to_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("handle");
        QTest::addColumn<bool>("with_center");
        // Together with the next column this describes one changed field; fields not named here
        // must keep their values.
        QTest::addColumn<QString>("field");    // empty: the record must be left unchanged
        QTest::addColumn<QString>("expected"); // JSON of the field after the drag
        const char* probe = R"({"id": "p", "start_pos": [1, 1], "end_pos": [2, 2]})";
        // Position and start point begin at the same place, so a drag that moved both would show
        // up as a change in position.
        const char* zpso = R"({"id": "z", "position": [1, 1], "start_pos": [1, 1]})";
        const char* text = R"({"id": "t", "position": [0, 0]})";
        const char* logo = R"({"id": "l", "position": [0, 0], "image_b64": ""})";
        const char* shape = R"({"id": "s", "position": [0, 0]})";
        const char* door = R"({"id": "d", "x": 0, "y": 0})";
        const char* furniture = R"({"id": "f", "symbol_type": "wc", "x": 0, "y": 0})";
        const char* plantext = R"({"id": "pt", "x": 0, "y": 0})";
        const auto row = [](const char* name, RecordKind kind, const char* stored, std::string_view handle,
                            bool center, const char* field, const char* expected) {
            // A string view need not end in a null character, so its length is passed along
            // explicitly.
            QTest::newRow(name) << static_cast<int>(kind) << QString::fromUtf8(stored)
                                << QString::fromLatin1(handle.data(), qsizetype(handle.size())) << center
                                << QString::fromLatin1(field) << QString::fromLatin1(expected);
        };
        // The cursor is (110, 100) and the centre (100, 100): the handle lies to the right.
        row("probe start", RecordKind::AnnotationModel, probe, HandleType::START, false, "start_pos",
            "[110.0,100.0]");
        row("probe end", RecordKind::AnnotationModel, probe, HandleType::END, true, "end_pos",
            "[110.0,100.0]");
        // A probe has no angle field, so a rotation drag changes nothing even with a centre. The
        // body handle is ignored in the same way.
        row("probe rotation", RecordKind::AnnotationModel, probe, HandleType::ROTATION, true, "", "");
        row("probe body", RecordKind::AnnotationModel, probe, HandleType::BODY, true, "", "");
        row("zpso start keeps position", RecordKind::ZPSOModel, zpso, HandleType::START, true, "start_pos",
            "[110.0,100.0]");
        row("zpso end", RecordKind::ZPSOModel, zpso, HandleType::END, false, "end_pos", "[110.0,100.0]");
        row("zpso rotation", RecordKind::ZPSOModel, zpso, HandleType::ROTATION, true, "angle", "90.0");
        // The angle is measured around the centre; without one the drag must leave the record
        // alone rather than assume an origin.
        row("zpso rotation without centre", RecordKind::ZPSOModel, zpso, HandleType::ROTATION, false, "", "");
        row("text rotation", RecordKind::TextModel, text, HandleType::ROTATION, true, "angle", "90.0");
        row("text rotation without centre", RecordKind::TextModel, text, HandleType::ROTATION, false, "", "");
        row("text start", RecordKind::TextModel, text, HandleType::START, true, "", "");
        row("logo rotation", RecordKind::LogoModel, logo, HandleType::ROTATION, true, "angle", "90.0");
        row("logo corner", RecordKind::LogoModel, logo, HandleType::TOP_LEFT, true, "", "");
        row("shape rotation", RecordKind::ShapeModel, shape, HandleType::ROTATION, true, "angle", "90.0");
        row("door rotation", RecordKind::DoorModel, door, HandleType::ROTATION, true, "angle", "90.0");
        row("door p1", RecordKind::DoorModel, door, HandleType::P1, true, "", "");
        // The door text serves here too: a window requires the same id, x and y, and the text
        // names no type.
        row("window rotation", RecordKind::WindowModel, door, HandleType::ROTATION, true, "angle", "90.0");
        row("furniture rotation", RecordKind::FurnitureModel, furniture, HandleType::ROTATION, true, "angle",
            "90.0");
        row("plan text rotation", RecordKind::PlanTextModel, plantext, HandleType::ROTATION, true, "angle",
            "90.0");
    }

    void move_handle_to() {
        QFETCH(int, kind);
        QFETCH(QString, stored);
        QFETCH(QString, handle);
        QFETCH(bool, with_center);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const RecordPtr record = make(static_cast<RecordKind>(kind), Json::parse(stored.toStdString()));
        // The nine kinds in the data rows support dragging; the eight others are covered by
        // kinds_without_move_handle_to.
        QVERIFY(record->has_move_handle_to());
        // Taken before the drag as the basis of the expected result. Replacing one field in it and
        // comparing the whole record also catches unwanted changes elsewhere.
        Json after = record->to_json();
        const std::string handle_text = handle.toStdString();
        record->move_handle_to(handle_text, QPointF(110, 100),
                               with_center ? std::optional<QPointF>(QPointF(100, 100)) : std::nullopt);
        if (!field.isEmpty()) {
            // The expected text is parsed first, so "90.0" stays a real and matches the written
            // form of the angle.
            after[field.toStdString()] = Json::parse(expected.toStdString());
        }
        QCOMPARE(dumped(record->to_json()), dumped(after));
    }

    void kinds_without_move_handle_to() {
        const std::vector<RecordPtr> records = {
            ZoneModel::create(parse(R"({"points": []})")),
            HighlightModel::create(parse(R"({"id": "h", "points": []})")),
            LegendModel::create(parse(R"({"position": [0, 0], "entries": []})")),
            GroupModel::create(parse(R"({"child_models": []})")),
            WallModel::create(parse(R"({"id": "w", "p1": [0, 0], "p2": [1, 1]})")),
            StairsModel::create(parse(R"({"id": "s", "p1": [0, 0], "p2": [1, 1]})")),
            RoomModel::create(parse(R"({"id": "r", "points": []})")),
            DimensionLineModel::create(parse(R"({"id": "d", "p1": [0, 0], "p2": [1, 1]})")),
        };
        for (const RecordPtr& record : records) {
            QVERIFY2(!record->has_move_handle_to(), record->kind_name());
            const Json before = record->to_json();
            // Calling the method on such a record must be harmless, neither throwing nor changing
            // a field, so callers need not ask has_move_handle_to() first.
            record->move_handle_to(HandleType::ROTATION, QPointF(5, 5), QPointF(0, 0));
            QCOMPARE(dumped(record->to_json()), dumped(before));
        }
    }

    // With y growing downwards, 0 means a handle straight above the centre and angles grow
    // clockwise. The values match atan2(dy, dx) in degrees plus 90: right is 0 + 90 = 90, up is
    // -90 + 90 = 0, down is 180 and left is 270. Results lie above -90 and reach up to 270.
    void rotation_angle_by_handle() {
        const QPointF center(100, 100);
        QCOMPARE(rotation_angle_from_handle(QPointF(110, 100), center), 90.0);
        QCOMPARE(rotation_angle_from_handle(QPointF(100, 90), center), 0.0);
        QCOMPARE(rotation_angle_from_handle(QPointF(100, 110), center), 180.0);
        QCOMPARE(rotation_angle_from_handle(QPointF(90, 100), center), 270.0);
        // With the handle on the centre there is no direction; atan2(0, 0) is 0, which gives 90.
        QCOMPARE(rotation_angle_from_handle(center, center), 90.0);
        QCOMPARE(rotation_angle_from_handle(QPointF(0, 0), QPointF(0, 0)), 90.0);
        // Exactly left with a negative zero in y still gives 270, never -90.
        QCOMPARE(rotation_angle_from_handle(QPointF(-10, -0.0), QPointF(0, 0)), 270.0);
        // Plain atan2 would return -180 degrees for two negative zeros and so give -90; the sign
        // of a zero must not matter.
        QCOMPARE(rotation_angle_from_handle(QPointF(-0.0, -0.0), QPointF(0, 0)), 90.0);
        // Just above the leftward direction: close to, but above, -90.
        const double near_left = rotation_angle_from_handle(QPointF(90, 99.999), center);
        QVERIFY(near_left > -90.0 && near_left < -89.9);
        // Just below it: close to 270.
        const double below_left = rotation_angle_from_handle(QPointF(90, 100.001), center);
        QVERIFY(below_left < 270.0 && below_left > 269.9);
        // dx = 10 and dy = -10 give -45 degrees, and adding 90 gives 45.
        QCOMPARE(rotation_angle_from_handle(QPointF(110, 90), center), 45.0);
    }

    void plan_records_from_stored_maps() {
        // A door with integer coordinates only.
        const RecordPtr door =
            _create_model_from_dict(parse(R"({"type": "door", "id": "d", "x": 10, "y": 20})"));
        QVERIFY(DoorModel::is(door));
        // The defaults must be filled in here as they are in direct creation. The integer
        // coordinates of the stored door are accepted for real fields.
        QCOMPARE(door->text("door_style"), QStringLiteral("classic"));
        QCOMPARE(door->real("width"), 80.0);
        QCOMPARE(door->real("thickness"), 8.0);
        QCOMPARE(door->integer("hinge_side"), 1LL);
        QCOMPARE(door->integer("swing_side"), -1LL);
        QCOMPARE(door->real("angle"), 0.0);
        QCOMPARE(door->text("color_hex"), QStringLiteral("#808080"));

        const RecordPtr window = _create_model_from_dict(
            parse(R"({"type": "window", "id": "w", "x": 0, "y": 0, "door_style": "pocket"})"));
        QVERIFY(WindowModel::is(window));
        // door_style belongs to doors only, so a window drops it like an unknown member instead of
        // being refused.
        QVERIFY(!window->to_json().contains("door_style"));

        const RecordPtr furniture = _create_model_from_dict(
            parse(R"({"type": "furniture", "id": "f", "symbol_type": "piano", "x": 0, "y": 0})"));
        // symbol_type is open: a name without a fixed list behind it is kept as given.
        QCOMPARE(furniture->text("symbol_type"), QStringLiteral("piano"));

        // Checks both directions of the mapping, from the stored type text to the kind and back,
        // so that a record written by one can be found again by the other.
        for (const auto& [kind, type] : std::vector<std::pair<RecordKind, const char*>>{
                 {RecordKind::WallModel, "wall"},
                 {RecordKind::DoorModel, "door"},
                 {RecordKind::WindowModel, "window"},
                 {RecordKind::StairsModel, "stairs"},
                 {RecordKind::FurnitureModel, "furniture"},
                 {RecordKind::PlanTextModel, "plantext"},
                 {RecordKind::RoomModel, "room"},
                 {RecordKind::DimensionLineModel, "dimensionline"},
             }) {
            QCOMPARE(plan_kind_for_type(type), std::optional<RecordKind>(kind));
            QCOMPARE(plan_type_value(kind), std::string_view(type));
        }
    }

    void refused_plan_records_warn_or_stay_silent() {
        QTemporaryDir dir;
        const QString log_path = dir.filePath(QStringLiteral("error_log.txt"));
        // The logger is reached through a global function, so it is pointed at a file in the
        // temporary directory, where the test can read what was written.
        log().open(log_path);
        const auto log_text = [&log_path] {
            QFile file(log_path);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        // Opening the log may already have written text, so the checks below look only at what
        // comes after this point.
        const QString before = log_text();

        // Unknown or missing kind: nothing, silently.
        for (const char* silent :
             {R"({"type": "sofa", "id": "x"})", R"({"id": "x", "p1": [0, 0], "p2": [1, 1]})",
              R"({"type": 3, "id": "x"})", R"("wall")", R"({"type": "Wall", "id": "x"})"}) {
            // Covers an unknown type, a missing type, a type that is not text, a value that is not
            // an object, and a wrong case. The case has to match: "Wall" is unknown while "wall"
            // is not.
            QVERIFY(_create_model_from_dict(parse(silent)) == nullptr);
        }
        QCOMPARE(log_text(), before);

        // From here on the type is known but the content is invalid. The result is still null, and
        // the exception does not reach the caller; the reason goes to the log instead.
        QVERIFY(_create_model_from_dict(parse(R"({"type": "door", "id": "d-9", "x": "abc", "y": 0})")) ==
                nullptr);
        QVERIFY(_create_model_from_dict(parse(R"({"type": "plantext", "x": 0, "y": 0})")) == nullptr);
        QVERIFY(_create_model_from_dict(parse(
                    R"({"type": "door", "id": "d-8", "x": 0, "y": 0, "door_style": "sliding"})")) == nullptr);
        QVERIFY(_create_model_from_dict(parse(
                    R"({"type": "plantext", "id": "t", "x": 0, "y": 0, "font_size": 12.5})")) == nullptr);
        // The log is appended to, so cutting off the earlier length leaves exactly the text of the
        // refusals above.
        const QString added = log_text().mid(before.size());
        const QStringList lines = added.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // One line per refusal, in call order. This has to pass before the lines are indexed,
        // since a failure returns here.
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].contains(QStringLiteral(" - WARNING - ")), qPrintable(lines[0]));
        QVERIFY2(
            lines[0].endsWith(QStringLiteral("] - Échec de la validation du modèle 'door' pour l'objet d-9: "
                                             "x: nombre attendu, reçu \"abc\"")),
            qPrintable(lines[0]));
        // The record has no id, so the message puts "absent" where the identifier would be.
        QVERIFY2(lines[1].endsWith(QStringLiteral("Échec de la validation du modèle 'plantext' pour l'objet "
                                                  "absent: id: champ obligatoire manquant")),
                 qPrintable(lines[1]));
        // Uses contains() because the list of permitted values follows the quoted part in the
        // message.
        QVERIFY2(
            lines[2].contains(QStringLiteral("modèle 'door' pour l'objet d-8: door_style: valeur « sliding » "
                                             "non permise")),
            qPrintable(lines[2]));
        QVERIFY2(
            lines[3].endsWith(QStringLiteral("pour l'objet t: font_size: nombre entier attendu, reçu 12.5")),
            qPrintable(lines[3]));
    }
};

RELEVIO_TEST_MAIN(TestRecords)
#include "test_records.moc"
