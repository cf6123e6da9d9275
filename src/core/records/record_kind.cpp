/*
 * Turns a record kind into its text name and sorts kinds into annotation or plan. Both lookups
 * work from fixed tables, and the plan test is simply the negation of the annotation test.
 */
#include "core/records/record_kind.h"

namespace relevio {

const char* kind_name(RecordKind kind) {
    switch (kind) {
    case RecordKind::AnnotationModel:
        return "AnnotationModel";
    case RecordKind::ZPSOModel:
        return "ZPSOModel";
    case RecordKind::TextModel:
        return "TextModel";
    case RecordKind::LogoModel:
        return "LogoModel";
    case RecordKind::LegendModel:
        return "LegendModel";
    case RecordKind::HighlightModel:
        return "HighlightModel";
    case RecordKind::ZoneModel:
        return "ZoneModel";
    case RecordKind::ShapeModel:
        return "ShapeModel";
    case RecordKind::GroupModel:
        return "GroupModel";
    case RecordKind::WallModel:
        return "WallModel";
    case RecordKind::DoorModel:
        return "DoorModel";
    case RecordKind::WindowModel:
        return "WindowModel";
    case RecordKind::StairsModel:
        return "StairsModel";
    case RecordKind::FurnitureModel:
        return "FurnitureModel";
    case RecordKind::PlanTextModel:
        return "PlanTextModel";
    case RecordKind::RoomModel:
        return "RoomModel";
    case RecordKind::DimensionLineModel:
        return "DimensionLineModel";
    }
    // Reached only by a value outside the enumeration; callers then get an empty text, not a null
    // pointer.
    return "";
}

bool is_annotation_kind(RecordKind kind) {
    for (const RecordKind annotation : ANNOTATION_KINDS) {
        if (annotation == kind) {
            return true;
        }
    }
    return false;
}

// PLAN_KINDS is not consulted, so a new annotation kind left out of ANNOTATION_KINDS would count
// as a plan kind.
bool is_plan_kind(RecordKind kind) {
    return !is_annotation_kind(kind);
}

} // namespace relevio
