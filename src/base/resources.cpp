/*
 * Finds the folder that holds "resources" and loads the fonts and splash logo from it.
 * resource_base_folder() feeds the real program and working folders to resource_base_folder_for(),
 * which takes both as arguments and so can be tried with other folders. Its result is the
 * `base_folder` the font and logo functions expect.
 */
#include "base/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>

namespace relevio {

namespace {
bool is_packaged_folder(const QString& folder) {
    // The empty test comes first because QDir reads an empty path as the working folder, which
    // would then pass for the program's own.
    return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("resources"))).isDir();
}

QString program_folder() {
    // applicationDirPath() needs an application object; before one exists the folder is reported
    // as empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
}
} // namespace

QString resource_base_folder_for(const QString& program_folder, const QString& current_folder) {
    if (is_packaged_folder(program_folder)) {
        return program_folder;
    }
    if (!program_folder.isEmpty()) {
        // A program in "/opt/app/bin" gives "/opt/app/share/relevio" once cleanPath() has resolved
        // the "..".
        const QString installed =
            QDir::cleanPath(QDir(program_folder).filePath(QStringLiteral("../share/relevio")));
        if (is_packaged_folder(installed)) {
            return installed;
        }
    }
    return current_folder;
}

QString resource_base_folder() {
    return resource_base_folder_for(program_folder(), QDir::currentPath());
}

QString register_application_fonts(const QString& base_folder) {
    const QDir fonts(QDir(base_folder).filePath(QStringLiteral("resources/fonts")));
    QString family;
    // Every file is registered (the bold face draws bold text); the first family found names the UI font.
    for (const char* name : {"Lexend-Regular.ttf", "Lexend-Bold.ttf"}) {
        const QString path = fonts.filePath(QLatin1String(name));
        if (!QFileInfo::exists(path)) {
            continue;
        }
        const int id = QFontDatabase::addApplicationFont(path);
        // A negative id means the font could not be loaded; the loop then goes on to the next
        // file.
        const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
        if (family.isEmpty() && !families.isEmpty()) {
            family = families.first();
        }
    }
    return family.isEmpty() ? QStringLiteral("Segoe UI") : family;
}

QString splash_logo_path(const QString& base_folder) {
    const QDir base(base_folder);
    // Looks at the program folder alone, so a copy whose resources are in "../share/relevio"
    // counts as unpackaged here.
    const bool packaged = is_packaged_folder(program_folder());
    // Unpackaged, the logo may sit beside the program itself.
    const QDir first_place = packaged ? base : QDir(program_folder());
    for (const QString& candidate :
         {first_place.filePath(QStringLiteral("splash.PNG")), base.filePath(QStringLiteral("resources/splash.png"))}) {
        if (QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return QString();
}

} // namespace relevio
