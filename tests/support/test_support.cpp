/*
 * Keeps one temporary home folder for the whole process and points the user-folder environment
 * variables into it.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

namespace relevio::tests {

namespace {
// The static lives until the process exits, and its destructor then deletes the folder from disk.
std::unique_ptr<QTemporaryDir>& home_dir() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

void isolate_user_folders() {
    home_dir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/relevio-test-XXXXXX"));
    const QByteArray home = home_dir()->path().toUtf8();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
    QDir().mkpath(QString::fromUtf8(home + "/runtime"));
    // The XDG rules require the runtime folder to be accessible to its owner only.
    QFile::setPermissions(QString::fromUtf8(home + "/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    unsetenv("APPDATA");
}

// Empty until isolate_user_folders has run.
QString isolated_home() { return home_dir() ? home_dir()->path() : QString(); }

} // namespace relevio::tests
