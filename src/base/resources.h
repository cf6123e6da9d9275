#pragma once

#include <QString>

namespace relevio {

// The folder holding "resources", looked for in this order: the program's own folder (a build
// tree, or a copy unpacked in one folder), "<program folder>/../share/relevio" (an installed copy:
// bin/relevio beside share/relevio), then the current working folder, which is also the answer
// when none of them carries one.
QString resource_base_folder();
QString resource_base_folder_for(const QString& program_folder, const QString& current_folder);

// Registers Lexend-Regular then Lexend-Bold from resources/fonts; the first family registered
// becomes the UI family, "Segoe UI" without one.
QString register_application_fonts(const QString& base_folder);

// The splash logo file, or empty when there is none.
QString splash_logo_path(const QString& base_folder);

} // namespace relevio
