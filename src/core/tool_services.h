#pragma once

class QGraphicsScene;
class QGraphicsView;

namespace relevio {

class HistoryManager;
class HistoryService;
class ProjectManager;

// The references a tool works with, so that a tool need not know which tab owns it. Any of them
// may be absent; the tool then resolves it from its owner (see BaseTool).
struct ToolServices {
    QGraphicsScene* scene = nullptr;
    QGraphicsView* view = nullptr;
    HistoryManager* history_manager = nullptr;
    HistoryService* history_service = nullptr;
    ProjectManager* project_manager = nullptr;
};

} // namespace relevio
