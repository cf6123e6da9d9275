#pragma once

class QGraphicsScene;
class QGraphicsView;
class QWidget;

namespace relevio {

class AppContext;
class HistoryManager;
class HistoryService;
class MainWindow;

// What an owner other than the main window (the plan drawer tab) may offer its tools. Each
// operation is optional: null means the owner has no such thing and the tool looks further.
class ToolOwner {
public:
    virtual ~ToolOwner() = default;

    virtual MainWindow* owner_main_window() const { return nullptr; }
    virtual AppContext* owner_context() const { return nullptr; }
    virtual QGraphicsScene* plan_scene() const { return nullptr; }
    virtual QGraphicsView* plan_view() const { return nullptr; }
    virtual HistoryService* owner_history_service() const { return nullptr; }
    virtual HistoryManager* owner_history_manager() const { return nullptr; }
    // The parent of the dialogs a tool opens.
    virtual QWidget* owner_widget() const { return nullptr; }

protected:
    ToolOwner() = default;
    ToolOwner(const ToolOwner&) = default;
    ToolOwner& operator=(const ToolOwner&) = default;
};

} // namespace relevio
