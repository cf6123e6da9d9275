#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <array>
#include <optional>
#include <string_view>

namespace relevio {

// The nine annotation record kinds. Their tables live in annotation_models.cpp; the records
// themselves are relevio::Record values tagged with one of these kinds.

inline constexpr std::array<std::string_view, 3> PROBE_TYPES = {"prelevement", "sv", "sd"};
inline constexpr std::array<std::string_view, 3> LINE_STYLES = {"Plein", "Tirets", "Pointillés"};
inline constexpr std::array<std::string_view, 3> ARROWHEAD_STYLES = {"Plein", "Ouvert", "Point"};
inline constexpr std::array<std::string_view, 3> HIGHLIGHT_SHAPE_MODES = {"polygon", "rectangle", "ellipse"};
inline constexpr std::array<std::string_view, 17> SHAPE_TYPES = {
    "cercle", "carré",   "triangle", "étoile", "rectangle", "ellipse",     "losange", "hexagone", "octogone",
    "croix",  "chevron", "eclair",   "danger", "goutte",    "ventilation", "flèche",  "trait"};

// Throws std::invalid_argument for a plan kind.
const RecordSchema& annotation_schema(RecordKind kind);

// Builds an annotation record of that kind; throws ValidationError.
RecordPtr create_annotation(RecordKind kind, const Json& values);

// The kind of a record stored in a project file, told by the members it carries; none when it
// carries none of the telling members.
std::optional<RecordKind> recognise_project_annotation(const Json& stored);
// The same for a record pasted from the clipboard, whose order differs slightly (a lone "name"
// is enough for a zone there).
std::optional<RecordKind> recognise_clipboard_annotation(const Json& stored);

// Null when the object is of no recognised kind; throws ValidationError when it is of a kind
// but does not make a valid record of it.
RecordPtr read_project_annotation(const Json& stored);
RecordPtr read_clipboard_annotation(const Json& stored);

// A group child becomes the kind, among those a group may hold, that accepts it with the most
// of its fields present (ties go to the earlier kind in the order probe, text, logo, highlight,
// legend, zone, shape, group). Throws ValidationError when no such kind accepts it.
RecordPtr read_group_child(const Json& stored);

// Thin typed names for the kinds: AnnotationModel::create({...}), ZoneModel::is(record).
template <RecordKind K> struct AnnotationKind {
    static constexpr RecordKind kind = K;
    static const RecordSchema& schema() { return annotation_schema(K); }
    static RecordPtr create(const Json& values = Json::object()) { return Record::create(schema(), values); }
    static bool is(const Record& record) { return record.kind() == K; }
    static bool is(const RecordPtr& record) { return record && record->kind() == K; }
};

using AnnotationModel = AnnotationKind<RecordKind::AnnotationModel>;
using ZPSOModel = AnnotationKind<RecordKind::ZPSOModel>;
using TextModel = AnnotationKind<RecordKind::TextModel>;
using LogoModel = AnnotationKind<RecordKind::LogoModel>;
using LegendModel = AnnotationKind<RecordKind::LegendModel>;
using HighlightModel = AnnotationKind<RecordKind::HighlightModel>;
using ZoneModel = AnnotationKind<RecordKind::ZoneModel>;
using ShapeModel = AnnotationKind<RecordKind::ShapeModel>;
using GroupModel = AnnotationKind<RecordKind::GroupModel>;

} // namespace relevio
