#pragma once

#include <array>

namespace relevio {

// The seventeen kinds of records a project holds: nine annotation kinds, then eight plan kinds.
// The enumerators carry the class names the rest of the code and the documents use.
enum class RecordKind {
    AnnotationModel, // a probe: sampling point, visual or destructive probe
    ZPSOModel,
    TextModel,
    LogoModel,
    LegendModel,
    HighlightModel,
    ZoneModel,
    ShapeModel,
    GroupModel,
    WallModel,
    DoorModel,
    WindowModel,
    StairsModel,
    FurnitureModel,
    PlanTextModel,
    RoomModel,
    DimensionLineModel,
};

inline constexpr std::array<RecordKind, 9> ANNOTATION_KINDS = {
    RecordKind::AnnotationModel, RecordKind::ZPSOModel,   RecordKind::TextModel,
    RecordKind::LogoModel,       RecordKind::LegendModel, RecordKind::HighlightModel,
    RecordKind::ZoneModel,       RecordKind::ShapeModel,  RecordKind::GroupModel,
};

inline constexpr std::array<RecordKind, 8> PLAN_KINDS = {
    RecordKind::WallModel,   RecordKind::DoorModel,          RecordKind::WindowModel,
    RecordKind::StairsModel, RecordKind::FurnitureModel,     RecordKind::PlanTextModel,
    RecordKind::RoomModel,   RecordKind::DimensionLineModel,
};

// "AnnotationModel", "ZPSOModel", ... "DimensionLineModel".
const char* kind_name(RecordKind kind);

bool is_annotation_kind(RecordKind kind);
bool is_plan_kind(RecordKind kind);

} // namespace relevio
