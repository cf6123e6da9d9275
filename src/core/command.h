#pragma once

namespace relevio {

// An undoable change. A command carries everything it needs from its construction; execute() runs
// on first application and again on every redo, so it must also work after an undo().
class Command {
public:
    virtual ~Command() = default;

    virtual void execute() = 0;
    // Reverts exactly what the last execute() did.
    virtual void undo() = 0;

protected:
    Command() = default;
    Command(const Command&) = default;
    Command& operator=(const Command&) = default;
};

} // namespace relevio
