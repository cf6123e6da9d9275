#pragma once

#include "core/base_tool_manager.h"
#include "core/records/record.h"

#include <QString>
#include <Qt>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace relevio {

class BaseTool;
class PlanDrawerTab;

// The plan tab's tools, one instance each for the life of the tab, in palette order, and the
// active one. Switching away from a wall or room drawing in progress asks first. register_tool()
// replaces the tool of a slot (a test's own tool, say).
class PlanToolManager : public BaseToolManager {
public:
    explicit PlanToolManager(PlanDrawerTab& tab);
    ~PlanToolManager() override;

    PlanToolManager(const PlanToolManager&) = delete;
    PlanToolManager& operator=(const PlanToolManager&) = delete;

    BaseTool* get_active_tool() const override { return active_tool_; }
    std::optional<QString> get_active_tool_id() const;
    // False when the user chose to keep the drawing in progress, or the id is the active tool's.
    bool activate_tool(const QString& tool_id);

    void register_tool(const QString& tool_id, std::unique_ptr<BaseTool> tool);
    BaseTool* tool(const QString& tool_id) const;
    std::vector<QString> tool_ids() const;
    bool has_tool_id(const QString& tool_id) const;

    static Qt::CursorShape cursor_for(const QString& tool_id);

    // The values a tool gives what it creates, before any typed in its panel: a record of them
    // (at a place of no meaning) for the panel to show; null for a tool that creates nothing.
    RecordPtr default_record(const QString& tool_id) const;

private:
    // The wall and room tools ask before a chain or an outline in progress is dropped.
    bool confirm_abandon_drawing() const;

    PlanDrawerTab& tab_;
    std::vector<std::pair<QString, std::unique_ptr<BaseTool>>> tools_;
    BaseTool* active_tool_ = nullptr;
    // The slot of the active tool, kept even when that slot holds no tool.
    std::optional<QString> active_id_;
};

} // namespace relevio
