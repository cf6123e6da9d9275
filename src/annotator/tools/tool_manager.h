#pragma once

#include "annotator/tools/annotator_tool_hooks.h"
#include "core/base_tool_manager.h"

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace relevio {

class AnnotatorStyles;
class BaseTool;
class ToolOwner;

// The annotator's tools, one instance each, in palette order, and the active one.
//
// The edit tool is built elsewhere: its slot, "tool_edit", comes first and stays empty (naming no
// tool) until register_tool() fills it.
class ToolManager : public BaseToolManager {
public:
    // The tools read the last-used styles and highlight mode from `styles`, which must outlive them.
    ToolManager(ToolOwner* owner, AnnotatorStyles& styles);
    ~ToolManager() override;

    ToolManager(const ToolManager&) = delete;
    ToolManager& operator=(const ToolManager&) = delete;

    BaseTool* get_active_tool() const override { return active_tool_; }
    // The id under which the active tool is stored; none when no tool is active.
    std::optional<QString> get_active_tool_id() const;
    // Finishes the outgoing tool's gesture, switches, and sets the cursor and the status text of the
    // tool active afterwards. Unknown ids and the active tool's own id change nothing.
    void activate_tool(const QString& tool_id);

    // Leaving the annotator tab: the active tool completes its gesture and is deactivated, yet stays
    // the active tool. Nothing happens when it is already suspended.
    void suspend_active_tool();
    // Back on the annotator tab: the suspended tool is activated again (its drag mode, hover tracking
    // and cursor), since deactivate() took them away.
    void resume_active_tool();
    bool is_active_tool_suspended() const { return suspended_; }

    // Puts `tool` in the slot of that id (keeping the palette order), or appends a new slot. A tool
    // replaced while active is deactivated first and no tool is active afterwards.
    void register_tool(const QString& tool_id, std::unique_ptr<BaseTool> tool);
    // Null for an unknown id or an empty slot.
    BaseTool* tool(const QString& tool_id) const;
    std::vector<QString> tool_ids() const;

    AnnotatorToolHooks& hooks() { return hooks_; }
    AnnotatorStyles& styles() { return styles_; }

private:
    void install_default_hooks();
    void show_tool_cursor_and_status();

    // Sets the canvas cursor of a tool, when the owner has a view.
    void show_cursor(const QString& tool_id);

    ToolOwner* owner_;
    AnnotatorStyles& styles_;
    AnnotatorToolHooks hooks_;
    std::vector<std::pair<QString, std::unique_ptr<BaseTool>>> tools_;
    BaseTool* active_tool_ = nullptr;
    // The active tool was deactivated by a tab switch and awaits resume_active_tool().
    bool suspended_ = false;
};

} // namespace relevio
