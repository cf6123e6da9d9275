#pragma once

#include "core/command.h"

#include <functional>
#include <memory>
#include <vector>

namespace relevio {

// What a history tells the rest of the application after each change of its stacks. Any of the three
// may be left empty; the owner fills them with its own operations (the context's mark_as_unsaved, the
// autosave's mark_dirty once the autosave exists, the window's refresh of its undo and redo actions).
struct HistoryHooks {
    std::function<void()> refresh;
    std::function<void()> mark_as_unsaved;
    std::function<void()> mark_autosave_dirty;
    // Runs before anything changes the stacks or the project: settles whatever the user is in the
    // middle of (an in-place text edit is committed, a drag is abandoned) so that no gesture keeps
    // pointing at items the command is about to rebuild or remove.
    std::function<void()> before_change;
};

// Undo and redo stacks of one editing tab. The history owns every command executed through it until
// it is cleared. There is no clean position: undoing back to the saved state still marks the project
// modified, because the hooks are called on every change.
class HistoryManager {
public:
    explicit HistoryManager(HistoryHooks hooks = {});

    HistoryManager(const HistoryManager&) = delete;
    HistoryManager& operator=(const HistoryManager&) = delete;

    void set_before_change(std::function<void()> before_change);
    void set_refresh_callback(std::function<void()> refresh);
    void set_mark_as_unsaved(std::function<void()> mark_as_unsaved);
    void set_mark_autosave_dirty(std::function<void()> mark_autosave_dirty);

    // Runs the command and records it. If execute() throws, the exception reaches the caller and the
    // stacks, the project state and the menus are left exactly as they were.
    void execute(std::unique_ptr<Command> command);
    // Each is a silent no-op on an empty stack. A command whose undo() or execute() throws stays where
    // it was, so that the user can try again.
    void undo();
    void redo();
    // Forgets every command; the project's saved state and the autosave are not touched.
    void clear();

    bool can_undo() const { return !undo_stack_.empty(); }
    bool can_redo() const { return !redo_stack_.empty(); }

private:
    void settle_before_change();
    void notify_change();

    std::vector<std::unique_ptr<Command>> undo_stack_;
    std::vector<std::unique_ptr<Command>> redo_stack_;
    HistoryHooks hooks_;
};

} // namespace relevio
