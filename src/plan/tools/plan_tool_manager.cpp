/*
 * Builds the plan tab's tools into one ordered list of ids and owned instances, and tracks which
 * of them is active. A switch refuses an unknown or current id, asks about a drawing in progress,
 * deactivates the old tool, activates the new one and then sets the view's cursor. active_tool_ is
 * a bare pointer into that list, so a slot's tool must be deactivated through it before the slot
 * is replaced or destroyed. Sample records for the panel are built from the same tools and the
 * settings, without touching the plan.
 */
#include "plan/tools/plan_tool_manager.h"

#include "base/user_dialogs.h"
#include "core/base_polygon_tool.h"
#include "core/records/plan_models.h"
#include "core/records/record_kind.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/create_line_based_tool.h"
#include "plan/tools/create_plan_text_tool.h"
#include "plan/tools/create_room_tool.h"
#include "plan/tools/create_wall_tool.h"
#include "plan/tools/place_furniture_tool.h"
#include "plan/tools/place_opening_tool.h"
#include "plan/tools/plan_edit_tool.h"
#include "plan/tools/plan_tool_support.h"

#include <QGraphicsView>

namespace relevio {

namespace {

const char* const kEditToolId = "tool_edit";

// The ids here must match those given to tools_ in the constructor. A tool without an entry still
// works, but cursor_for() gives it the arrow.
struct CursorEntry {
    const char* id;
    Qt::CursorShape cursor;
};

// The order of the palette, with each tool's cursor while active.
constexpr CursorEntry kCursors[] = {
    {"tool_edit", Qt::ArrowCursor},          {"tool_wall", Qt::CrossCursor},
    {"tool_stairs", Qt::CrossCursor},        {"tool_door", Qt::PointingHandCursor},
    {"tool_window", Qt::PointingHandCursor}, {"tool_toilet", Qt::PointingHandCursor},
    {"tool_sink", Qt::PointingHandCursor},   {"tool_bathtub", Qt::PointingHandCursor},
    {"tool_shower", Qt::PointingHandCursor}, {"tool_kitchen_sink", Qt::PointingHandCursor},
    {"tool_plan_text", Qt::CrossCursor},     {"tool_dimension", Qt::CrossCursor},
    {"tool_room", Qt::CrossCursor},
};

} // namespace

// The order of insertion is the order tool_ids() returns. No tool is active after construction:
// active_tool_ is null and active_id_ is empty until the first activate_tool(). The manager keeps
// a reference to the tab, which must outlive it.
PlanToolManager::PlanToolManager(PlanDrawerTab& tab) : tab_(tab) {
    tools_.emplace_back(QLatin1String(kEditToolId), std::make_unique<PlanEditTool>(tab));
    tools_.emplace_back(QStringLiteral("tool_wall"), std::make_unique<CreateWallTool>(tab));
    tools_.emplace_back(QStringLiteral("tool_stairs"),
                        std::make_unique<CreateLineBasedTool>(tab, RecordKind::StairsModel));
    tools_.emplace_back(QStringLiteral("tool_door"),
                        std::make_unique<PlaceOpeningTool>(tab, RecordKind::DoorModel));
    tools_.emplace_back(QStringLiteral("tool_window"),
                        std::make_unique<PlaceOpeningTool>(tab, RecordKind::WindowModel));
    // Centimetres are halved to get plan units: the basin's 45 cm becomes 22.5, which is why the
    // sizes are doubles.
    const struct {
        const char* id;
        const char* symbol;
        double width;
        double height;
    } furniture[] = {// Plan units (2 cm each): a WC of 40 × 70 cm, a basin of 60 × 45 cm, a bath of
                     // 170 × 70 cm, a shower tray of 90 × 90 cm, a kitchen sink of 120 × 60 cm.
                     {"tool_toilet", "wc", 20, 35},
                     {"tool_sink", "sink", 30, 22.5},
                     {"tool_bathtub", "bathtub", 85, 35},
                     {"tool_shower", "shower", 45, 45},
                     {"tool_kitchen_sink", "kitchen_sink", 60, 30}};
    for (const auto& entry : furniture) {
        tools_.emplace_back(QLatin1String(entry.id),
                            std::make_unique<PlaceFurnitureTool>(tab, QLatin1String(entry.symbol),
                                                                 entry.width, entry.height));
    }
    tools_.emplace_back(QStringLiteral("tool_plan_text"), std::make_unique<CreatePlanTextTool>(tab));
    tools_.emplace_back(QStringLiteral("tool_dimension"),
                        std::make_unique<CreateLineBasedTool>(tab, RecordKind::DimensionLineModel));
    tools_.emplace_back(QStringLiteral("tool_room"), std::make_unique<CreateRoomTool>(tab));
}

// Line tools, text and room are recognised by id, openings and furniture by the class of the tool
// in the slot. If register_tool() puts a tool of another class under "tool_door", the result is
// therefore null. Each call creates a new record with a new id.
RecordPtr PlanToolManager::default_record(const QString& tool_id) const {
    BaseTool* found = tool(tool_id);
    if (!found) {
        return nullptr;
    }
    // Read on each call, so a changed preference shows in the next record. 8.0 applies when the
    // setting is missing or not a number.
    const double wall_thickness =
        setting_number(tab_.settings(), QStringLiteral("preferences.defaults.wall_thickness"), 8.0);
    Json values = Json::object();
    values["id"] = Record::new_id().toStdString();
    if (tool_id == QLatin1String("tool_wall") || tool_id == QLatin1String("tool_stairs") ||
        tool_id == QLatin1String("tool_dimension")) {
        values["p1"] = plan_point_json({0, 0});
        values["p2"] = plan_point_json({100, 0});
        const RecordKind kind = tool_id == QLatin1String("tool_wall")     ? RecordKind::WallModel
                                : tool_id == QLatin1String("tool_stairs") ? RecordKind::StairsModel
                                                                          : RecordKind::DimensionLineModel;
        // Only the wall gets the preferred thickness here; stairs and dimension lines are created
        // without that key.
        if (kind == RecordKind::WallModel) {
            values["thickness"] = wall_thickness;
        }
        return create_plan_record(kind, values);
    }
    // Doors and windows share this branch: the tool itself supplies the kind and the width.
    if (const auto* opening = dynamic_cast<const PlaceOpeningTool*>(found)) {
        values["x"] = 0.0;
        values["y"] = 0.0;
        values["width"] = opening->default_width();
        values["thickness"] = wall_thickness;
        return create_plan_record(opening->model_kind(), values);
    }
    if (const auto* furniture = dynamic_cast<const PlaceFurnitureTool*>(found)) {
        values["x"] = 0.0;
        values["y"] = 0.0;
        values["symbol_type"] = furniture->symbol_type.toStdString();
        values["width"] = furniture->default_width;
        values["height"] = furniture->default_height;
        return FurnitureModel::create(values);
    }
    if (tool_id == QLatin1String("tool_plan_text")) {
        values["x"] = 0.0;
        values["y"] = 0.0;
        values["text"] = "Pièce";
        return PlanTextModel::create(values);
    }
    if (tool_id == QLatin1String("tool_room")) {
        // Three points are the fewest that enclose an area; these form a right triangle with two
        // sides of 100.
        values["points"] =
            Json::array({plan_point_json({0, 0}), plan_point_json({100, 0}), plan_point_json({0, 100})});
        values["name"] = "Pièce";
        return RoomModel::create(values);
    }
    // Reached by the edit tool, which creates nothing, and by ids added later that match no branch
    // above.
    return nullptr;
}

// The active tool is deactivated while tools_ still owns it; the members are destroyed only after
// this body has run.
PlanToolManager::~PlanToolManager() {
    if (active_tool_) {
        active_tool_->deactivate();
        active_tool_ = nullptr;
    }
}

std::optional<QString> PlanToolManager::get_active_tool_id() const {
    return active_id_;
}

bool PlanToolManager::has_tool_id(const QString& tool_id) const {
    for (const auto& entry : tools_) {
        if (entry.first == tool_id) {
            return true;
        }
    }
    return false;
}

// Null for an unknown id and also for a slot that holds no tool; has_tool_id() tells the two
// apart.
BaseTool* PlanToolManager::tool(const QString& tool_id) const {
    for (const auto& [id, instance] : tools_) {
        if (id == tool_id) {
            return instance.get();
        }
    }
    return nullptr;
}

std::vector<QString> PlanToolManager::tool_ids() const {
    std::vector<QString> ids;
    for (const auto& entry : tools_) {
        ids.push_back(entry.first);
    }
    return ids;
}

// A known id keeps its place in the order and an unknown one goes to the end, inactive. Replacing
// the active tool asks nothing about a drawing in progress and leaves the cursor as it is.
void PlanToolManager::register_tool(const QString& tool_id, std::unique_ptr<BaseTool> new_tool) {
    for (auto& [id, slot] : tools_) {
        if (id == tool_id) {
            const bool was_active = active_id_ == tool_id;
            // The old tool must be deactivated before the assignment to the slot, which destroys
            // it and would leave active_tool_ dangling.
            if (was_active && active_tool_) {
                active_tool_->deactivate();
            }
            slot = std::move(new_tool);
            if (was_active) {
                // The slot may have received null. active_id_ then still names it while
                // active_tool_ is null.
                active_tool_ = slot.get();
                if (active_tool_) {
                    active_tool_->activate();
                }
            }
            return;
        }
    }
    tools_.emplace_back(tool_id, std::move(new_tool));
}

Qt::CursorShape PlanToolManager::cursor_for(const QString& tool_id) {
    for (const CursorEntry& entry : kCursors) {
        if (tool_id == QLatin1String(entry.id)) {
            return entry.cursor;
        }
    }
    return Qt::ArrowCursor;
}

// One placed point already counts as a drawing. With no active tool both casts give null, so the
// answer is true without a question.
bool PlanToolManager::confirm_abandon_drawing() const {
    bool drawing = false;
    if (const auto* wall = dynamic_cast<const CreateWallTool*>(active_tool_)) {
        drawing = !wall->points().isEmpty();
    } else if (const auto* room = dynamic_cast<const CreateRoomTool*>(active_tool_)) {
        drawing = !room->points().isEmpty();
    }
    if (!drawing) {
        return true;
    }
    return user_dialogs().ask_yes_no(tab_.window(), QStringLiteral("Annuler le dessin en cours ?"),
                                     QStringLiteral("Le dessin en cours sera perdu. Voulez-vous continuer ?"),
                                     false, QString());
}

bool PlanToolManager::activate_tool(const QString& tool_id) {
    // Choosing the active tool again changes nothing, so it cannot drop the drawing in progress.
    if (!has_tool_id(tool_id) || active_id_ == tool_id) {
        return false;
    }
    if (active_tool_) {
        if (!confirm_abandon_drawing()) {
            // Nothing has changed yet at this point; the palette is only told to check the button
            // of the tool that stays active.
            if (active_id_) {
                tab_.check_tool_button(*active_id_);
            }
            return false;
        }
        active_tool_->deactivate();
    }
    active_tool_ = tool(tool_id);
    // Set even when the slot holds no tool: the id becomes current, and the next switch then has
    // nothing to ask about or deactivate.
    active_id_ = tool_id;
    if (active_tool_) {
        active_tool_->activate();
    }
    // The hook's view comes first; the tab's own view serves when the hook is unset or returns
    // null. With neither, the switch still succeeds without a cursor change.
    QGraphicsView* target = tab_.hooks().cursor_view ? tab_.hooks().cursor_view() : nullptr;
    if (!target) {
        target = tab_.owner_view();
    }
    if (target) {
        // Set after activate(), so the table's cursor is the last one this switch puts on the
        // viewport.
        target->viewport()->setCursor(cursor_for(tool_id));
    }
    return true;
}

} // namespace relevio
