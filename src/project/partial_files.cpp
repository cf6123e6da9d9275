/*
 * Makes the names of partial files, recognises them again, and wraps the flush and rename calls of
 * each platform. A replacement that survives a power cut takes these in order: write under the
 * partial name, sync that file, rename it over the target, then sync the folder. The functions
 * share no state but the suffix, and leave that order to their callers.
 */
#include "project/partial_files.h"

#include "base/system_error_text.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace relevio {

namespace {
// The pattern in is_partial_archive_name() spells this suffix out again, so the two must change
// together.
const QString kPartialSuffix = QStringLiteral(".rvpart");
} // namespace

QString partial_path_beside(const QString& target) {
    const QFileInfo info(target);
    // "releve.csv" gives, for example, ".releve.csv.1a2b3c4d.rvpart". Staying in the target's
    // folder keeps both on one file system, which a rename needs.
    return info.absoluteDir().filePath(
        QStringLiteral(".%1.%2%3")
            .arg(info.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(8), kPartialSuffix));
}

// Flushes a file, or a folder's entries, to the disk.
bool sync_to_disk(const QString& path, bool folder) {
#ifdef Q_OS_WIN
    if (folder) {
        return true; // the rename below is written through
    }
    // FlushFileBuffers() needs a handle with write access, so read-only would not do.
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           FlushFileBuffers(reinterpret_cast<HANDLE>(_get_osfhandle(file.handle())));
#else
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    // The result is kept first so that the descriptor is closed on failure too.
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
#endif
}

// Replaces `target` by `source` in one step.
bool replace_file(const QString& source, const QString& target, QString& reason) {
#ifdef Q_OS_WIN
    if (!MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(source).utf16()),
                     reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(target).utf16()),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        reason = QStringLiteral("erreur %1").arg(GetLastError());
        return false;
    }
    return true;
#else
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
        reason = french_errno_text(errno);
        return false;
    }
    return true;
#endif
}

bool is_partial_archive_name(const QString& file_name) {
    // Only lowercase digits match, as QUuid writes them; the name part may hold dots itself.
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.[0-9a-f]{8}\\.rvpart$"));
    return pattern.match(file_name).hasMatch();
}

} // namespace relevio
