#pragma once

class QKeyEvent;
class QMouseEvent;

namespace relevio {

// Common base of every tool of both tabs. Every operation is optional: the defaults do nothing, so a
// tool overrides only what it reacts to. Mouse events carry viewport positions; a tool maps them to
// the scene through its view.
class BaseTool {
public:
    virtual ~BaseTool() = default;

    BaseTool(const BaseTool&) = delete;
    BaseTool& operator=(const BaseTool&) = delete;

    // Once one of the four mouse handlers is called, the view does no default processing of the
    // event: a tool that wants rubber bands or item hover invokes them itself.
    virtual void on_press(QMouseEvent* /*event*/) {}
    virtual void on_move(QMouseEvent* /*event*/) {}
    virtual void on_release(QMouseEvent* /*event*/) {}
    virtual void on_double_click(QMouseEvent* /*event*/) {}
    // A key press that no action shortcut took.
    virtual void on_key_press(QKeyEvent* /*event*/) {}

    virtual void activate() {}
    virtual void deactivate() {}
    // Completes a gesture in progress instead of discarding it; called before deactivate() when the
    // tool is switched away from or its tab is left.
    virtual void finalize_drawing() {}

protected:
    BaseTool() = default;
};

} // namespace relevio
