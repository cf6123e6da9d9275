/*
 * Gives the fuzz targets one process-wide environment: a temporary folder, created on first use,
 * holds both a private home and a scratch folder that is emptied before an input is written.
 * ensure_application() has to run before a target creates a widget; repeated calls return at once.
 */
#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <cstdlib>

namespace relevio::fuzz {

namespace {
// The static object lives until the process exits, so its paths stay valid between inputs.
QTemporaryDir& run_folder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/relevio-fuzz-XXXXXX"));
    return folder;
}
} // namespace

void ensure_application() {
    // Never deleted: the windows of the targets live as long as the process.
    static QApplication* application = nullptr;
    if (application) {
        return;
    }
    const QByteArray home = run_folder().filePath(QStringLiteral("home")).toUtf8();
    QDir().mkpath(QString::fromUtf8(home + "/runtime"));
    QFile::setPermissions(QString::fromUtf8(home + "/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The variables are set before QApplication is constructed, because Qt chooses its platform
    // plugin at that moment.
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/runtime").constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("APPDATA");
    // QApplication keeps references to argc and argv, so they are static and outlive this call.
    static int argc = 1;
    static char name[] = "relevio-fuzz";
    static char* argv[] = {name, nullptr};
    application = new QApplication(argc, argv);
    // The program's own limit on decoded pictures.
    QImageReader::setAllocationLimit(20000LL * 14000LL * 4 / (1024 * 1024) + 1);
}

QString scratch_folder() {
    const QString folder = run_folder().filePath(QStringLiteral("scratch"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

QString write_input(const QString& name, const uint8_t* data, std::size_t size) {
    const QString path = QDir(scratch_folder()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    return path;
}

} // namespace relevio::fuzz
