#pragma once

#include <QPointer>

#include <functional>

class QAction;

namespace relevio {

class HistoryManager;

// The main window's one pair of undo and redo commands over the two tabs' histories. Undo acts on the
// current tab's history and, when that has nothing to undo, switches to the other tab and undoes there.
// The window hands in how to read and change the current tab and the actions to enable; this class
// never reaches for the window itself.
class UnifiedUndo {
public:
    struct Hooks {
        std::function<int()> current_tab_index;
        // Runs the whole tab change, as a click on the tab bar would.
        std::function<void(int)> switch_to_tab;
        std::function<int()> annotator_selection_count;
        // Tells the status bar how many annotator items are selected.
        std::function<void(int)> report_selection_count;
    };

    struct Actions {
        QAction* plan_undo = nullptr;        // "Annuler (Plan)"
        QAction* plan_redo = nullptr;        // "Rétablir (Plan)"
        QAction* annotator_undo = nullptr;   // "Annuler"
        QAction* annotator_redo = nullptr;   // "Rétablir"
        QAction* annotator_delete = nullptr; // "Supprimer"
    };

    UnifiedUndo(HistoryManager* annotator_history, Hooks hooks);

    // The plan tab is built after the annotator history; until then it has no history.
    void set_plan_history(HistoryManager* plan_history) { plan_history_ = plan_history; }
    void set_annotator_history(HistoryManager* annotator_history) { annotator_history_ = annotator_history; }
    void set_actions(const Actions& actions);

    // The plan tab's history on the plan tab, the annotator's otherwise; may be absent.
    HistoryManager* get_active_history_manager() const;

    void unified_undo();
    void unified_redo();
    // Refresh callback of both histories: either history counts, and only the current tab's pair is
    // touched (the other pair's menu is hidden).
    void update_unified_undo_redo_actions();
    // Annotator-only refresh for a change of the annotator selection.
    void update_undo_redo_actions();

private:
    enum class Direction { Undo, Redo };
    void unified_step(Direction direction);
    int current_tab() const;
    HistoryManager* other_history_manager() const;

    HistoryManager* annotator_history_ = nullptr;
    HistoryManager* plan_history_ = nullptr;
    Hooks hooks_;
    QPointer<QAction> plan_undo_;
    QPointer<QAction> plan_redo_;
    QPointer<QAction> annotator_undo_;
    QPointer<QAction> annotator_redo_;
    QPointer<QAction> annotator_delete_;
};

} // namespace relevio
