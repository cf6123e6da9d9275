/*
 * Passes each call on to the HistoryManager it refers to, which must outlive it; ownership of an
 * executed command moves on to that manager as well.
 */
#include "core/history_service.h"

#include "core/history_manager.h"

#include <utility>

namespace relevio {

void HistoryService::execute(std::unique_ptr<Command> command) {
    manager_.execute(std::move(command));
}
void HistoryService::undo() {
    manager_.undo();
}
void HistoryService::redo() {
    manager_.redo();
}
void HistoryService::clear() {
    manager_.clear();
}
bool HistoryService::can_undo() const {
    return manager_.can_undo();
}
bool HistoryService::can_redo() const {
    return manager_.can_redo();
}

} // namespace relevio
