#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace relevio {

// The whole start-up sequence; returns the process exit code.
int run_application(int argc, char** argv);

// The first argument after the program name that does not begin with "--", or empty.
QString project_path_from_arguments(const QStringList& arguments);

// The tab asked for with "--tab=1" (the plan) or "--tab=2" (the annotator), as a tab index; the
// last such argument counts, anything else asks for none.
std::optional<int> tab_from_arguments(const QStringList& arguments);

// Qt's own dialogs and buttons in French, like the rest of the interface.
void install_french_translations();

// Raises the image size limit far enough for a 20000 × 14000 scan, and no further.
void configure_image_reading();

} // namespace relevio
