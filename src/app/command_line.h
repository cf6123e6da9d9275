#pragma once

#include <QStringList>
#include <optional>

namespace relevio {

// The headless commands: "--help", "--info PROJECT", "--save-as=OUT PROJECT". Returns the exit
// code when the arguments ask for one of them, nothing when the application must start.
std::optional<int> run_command_line(int argc, char** argv);

// True when the arguments ask for a headless command (checked before any window system is needed).
bool wants_headless_command(const QStringList& arguments);

QString command_line_usage();

} // namespace relevio
