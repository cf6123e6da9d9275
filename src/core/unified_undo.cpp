/*
 * Lets one undo or redo command serve two histories, the annotator's and the plan's. A step goes
 * to the history of the current tab and falls back to the other when that one has nothing to
 * offer. The enabled state of the actions is computed separately and changes only when an update
 * method is called, so callers must refresh it after a step or a tab change.
 */
#include "core/unified_undo.h"

#include "base/app_constants.h"
#include "core/history_manager.h"

#include <QAction>

#include <utility>

namespace relevio {

namespace {

// A missing history counts as one with nothing to undo or redo, which lets the callers below pass
// null.
bool can_step(const HistoryManager* history, bool undo) {
    if (!history)
        return false;
    return undo ? history->can_undo() : history->can_redo();
}

void enable(QAction* action, bool enabled) {
    if (action)
        action->setEnabled(enabled);
}

} // namespace

UnifiedUndo::UnifiedUndo(HistoryManager* annotator_history, Hooks hooks)
    : annotator_history_(annotator_history), hooks_(std::move(hooks)) {}

void UnifiedUndo::set_actions(const Actions& actions) {
    plan_undo_ = actions.plan_undo;
    plan_redo_ = actions.plan_redo;
    annotator_undo_ = actions.annotator_undo;
    annotator_redo_ = actions.annotator_redo;
    annotator_delete_ = actions.annotator_delete;
}

int UnifiedUndo::current_tab() const {
    // Without the hook, the annotator tab is taken as current.
    return hooks_.current_tab_index ? hooks_.current_tab_index() : ANNOTATOR_TAB_INDEX;
}

HistoryManager* UnifiedUndo::get_active_history_manager() const {
    // Any index other than the plan's selects the annotator history.
    return current_tab() == PLAN_TAB_INDEX ? plan_history_ : annotator_history_;
}

HistoryManager* UnifiedUndo::other_history_manager() const {
    return current_tab() == PLAN_TAB_INDEX ? annotator_history_ : plan_history_;
}

void UnifiedUndo::unified_undo() {
    unified_step(Direction::Undo);
}

void UnifiedUndo::unified_redo() {
    unified_step(Direction::Redo);
}

void UnifiedUndo::unified_step(Direction direction) {
    const bool undo = direction == Direction::Undo;
    HistoryManager* target = get_active_history_manager();
    if (!can_step(target, undo)) {
        target = other_history_manager();
        // Past this check target is non-null and has a step to take, which the calls at the end
        // rely on.
        if (!can_step(target, undo))
            return;
        // Switch first so that the user sees the change happen in its own tab.
        const int other_tab = current_tab() == PLAN_TAB_INDEX ? ANNOTATOR_TAB_INDEX : PLAN_TAB_INDEX;
        // The target was chosen before the switch, so the change of current tab does not redirect
        // the step.
        if (hooks_.switch_to_tab)
            hooks_.switch_to_tab(other_tab);
    }
    if (undo)
        target->undo();
    else
        target->redo();
}

void UnifiedUndo::update_unified_undo_redo_actions() {
    // Both histories count, because a step falls back to the other one: with an empty annotator
    // history and one plan change, undo is still possible from the annotator tab.
    const bool undo_possible = can_step(annotator_history_, true) || can_step(plan_history_, true);
    const bool redo_possible = can_step(annotator_history_, false) || can_step(plan_history_, false);
    // Only the current tab's actions are touched; the other pair keeps its state until its tab is
    // current at an update.
    if (current_tab() == PLAN_TAB_INDEX) {
        enable(plan_undo_, undo_possible);
        enable(plan_redo_, redo_possible);
    } else {
        enable(annotator_undo_, undo_possible);
        enable(annotator_redo_, redo_possible);
    }
}

// Looks at the annotator history alone. It sets the same two annotator actions as the unified
// update, so whichever ran last decides: with only a plan change to undo, that one enables
// annotator undo and this one disables it.
void UnifiedUndo::update_undo_redo_actions() {
    enable(annotator_undo_, can_step(annotator_history_, true));
    enable(annotator_redo_, can_step(annotator_history_, false));
    // Without a counting hook the selection is taken as empty, so delete is disabled and zero is
    // reported.
    const int selected = hooks_.annotator_selection_count ? hooks_.annotator_selection_count() : 0;
    enable(annotator_delete_, selected > 0);
    if (hooks_.report_selection_count)
        hooks_.report_selection_count(selected);
}

} // namespace relevio
