/*
 * Keeps two stacks of commands and moves each command between them as it is undone and redone.
 * Executing, undoing and redoing follow the same order: settle the gesture in progress, run the
 * command, move it, then call the hooks. The command reaches its new stack only after it has
 * returned, which is what keeps the stacks intact when it throws.
 */
#include "core/history_manager.h"

#include <utility>

namespace relevio {

HistoryManager::HistoryManager(HistoryHooks hooks) : hooks_(std::move(hooks)) {}

void HistoryManager::set_before_change(std::function<void()> before_change) {
    hooks_.before_change = std::move(before_change);
}

void HistoryManager::settle_before_change() {
    if (hooks_.before_change)
        hooks_.before_change();
}

void HistoryManager::set_refresh_callback(std::function<void()> refresh) {
    hooks_.refresh = std::move(refresh);
}

void HistoryManager::set_mark_as_unsaved(std::function<void()> mark_as_unsaved) {
    hooks_.mark_as_unsaved = std::move(mark_as_unsaved);
}

void HistoryManager::set_mark_autosave_dirty(std::function<void()> mark_autosave_dirty) {
    hooks_.mark_autosave_dirty = std::move(mark_autosave_dirty);
}

void HistoryManager::execute(std::unique_ptr<Command> command) {
    if (!command)
        return;
    // Settling can run another command through this history, which then lands on the stack as its
    // own step below this one.
    settle_before_change();
    command->execute();
    undo_stack_.push_back(std::move(command));
    redo_stack_.clear();
    notify_change();
}

void HistoryManager::undo() {
    // Settling may itself add a command (a committed text edit), which is then the one undone.
    settle_before_change();
    if (undo_stack_.empty())
        return;
    undo_stack_.back()->undo();
    redo_stack_.push_back(std::move(undo_stack_.back()));
    undo_stack_.pop_back();
    notify_change();
}

void HistoryManager::redo() {
    if (redo_stack_.empty())
        return;
    settle_before_change();
    // Settling may have executed a new command, and that empties the redo stack, so the earlier
    // check no longer holds.
    if (redo_stack_.empty())
        return;
    redo_stack_.back()->execute();
    undo_stack_.push_back(std::move(redo_stack_.back()));
    redo_stack_.pop_back();
    notify_change();
}

void HistoryManager::clear() {
    // Moved out first so that a command whose destructor reaches back into the history finds it
    // already empty.
    auto undone = std::move(undo_stack_);
    auto redone = std::move(redo_stack_);
    undo_stack_.clear();
    redo_stack_.clear();
    undone.clear();
    redone.clear();
    // Only refresh is called: forgetting commands does not alter the project, so it is not marked
    // modified.
    if (hooks_.refresh)
        hooks_.refresh();
}

void HistoryManager::notify_change() {
    if (hooks_.refresh)
        hooks_.refresh();
    if (hooks_.mark_as_unsaved)
        hooks_.mark_as_unsaved();
    if (hooks_.mark_autosave_dirty)
        hooks_.mark_autosave_dirty();
}

} // namespace relevio
