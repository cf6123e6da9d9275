#pragma once

#include "core/command.h"

#include <memory>

namespace relevio {

class HistoryManager;

// The face of a history that tools and panels hold: they run commands but never own the stacks.
class HistoryService {
public:
    explicit HistoryService(HistoryManager& manager) : manager_(manager) {}

    void execute(std::unique_ptr<Command> command);
    void undo();
    void redo();
    void clear();
    bool can_undo() const;
    bool can_redo() const;

    HistoryManager& manager() const { return manager_; }

private:
    HistoryManager& manager_;
};

} // namespace relevio
