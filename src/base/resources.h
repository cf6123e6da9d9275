#pragma once

#include <QString>

namespace relevio {

// The folder holding "resources": the program's own folder when it carries one (an installed or
// built copy), otherwise the current working folder.
QString resource_base_folder();

// Registers Lexend-Regular then Lexend-Bold from resources/fonts; the first family registered
// becomes the UI family, "Segoe UI" without one.
QString register_application_fonts(const QString& base_folder);

// The splash logo file, or empty when there is none.
QString splash_logo_path(const QString& base_folder);

} // namespace relevio
