#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace relevio {

// The eight plan record kinds, told apart by their "type" member. Their tables live in
// plan_models.cpp; the records themselves are relevio::Record values.

inline constexpr std::array<std::string_view, 3> DOOR_STYLES = {"classic", "pocket", "garage"};
// The symbols the furniture item knows how to draw; any other text is drawn as a rectangle.
inline constexpr std::array<std::string_view, 5> FURNITURE_SYMBOL_TYPES = {"wc", "sink", "bathtub", "shower",
                                                                           "kitchen_sink"};

// Throws std::invalid_argument for an annotation kind.
const RecordSchema& plan_schema(RecordKind kind);

// "wall", "door", ... for a plan kind.
std::string_view plan_type_value(RecordKind kind);
// The kind a "type" value selects; none for any other value.
std::optional<RecordKind> plan_kind_for_type(std::string_view type);

// Builds a plan record of that kind; throws ValidationError.
RecordPtr create_plan_record(RecordKind kind, const Json& values);

// A stored plan record, or null: silently when "type" is missing or unknown, with a logged
// warning when the record does not validate.
RecordPtr _create_model_from_dict(const Json& data);

// "Échec de la validation du modèle '{type}' pour l'objet {id}: {error}".
QString plan_validation_warning(const Json& data, const std::string& error);

// Doors and windows share the opening fields and behaviour.
bool is_opening(const Record& record);

template <RecordKind K> struct PlanKind {
    static constexpr RecordKind kind = K;
    static const RecordSchema& schema() { return plan_schema(K); }
    static RecordPtr create(const Json& values = Json::object()) { return Record::create(schema(), values); }
    static bool is(const Record& record) { return record.kind() == K; }
    static bool is(const RecordPtr& record) { return record && record->kind() == K; }
};

using WallModel = PlanKind<RecordKind::WallModel>;
using DoorModel = PlanKind<RecordKind::DoorModel>;
using WindowModel = PlanKind<RecordKind::WindowModel>;
using StairsModel = PlanKind<RecordKind::StairsModel>;
using FurnitureModel = PlanKind<RecordKind::FurnitureModel>;
using PlanTextModel = PlanKind<RecordKind::PlanTextModel>;
using RoomModel = PlanKind<RecordKind::RoomModel>;
using DimensionLineModel = PlanKind<RecordKind::DimensionLineModel>;

struct OpeningModel {
    static bool is(const Record& record) { return is_opening(record); }
    static bool is(const RecordPtr& record) { return record && is_opening(*record); }
};

} // namespace relevio
