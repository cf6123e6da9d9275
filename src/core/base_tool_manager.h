#pragma once

namespace relevio {

class BaseTool;

// What a canvas view needs from the tool manager of its tab.
class BaseToolManager {
public:
    virtual ~BaseToolManager() = default;

    // The active tool, or null when none is active.
    virtual BaseTool* get_active_tool() const = 0;

protected:
    BaseToolManager() = default;
    BaseToolManager(const BaseToolManager&) = default;
    BaseToolManager& operator=(const BaseToolManager&) = default;
};

} // namespace relevio
