#include "project/session_temp_folder.h"

#include "base/logger.h"
#include "base/system_error_text.h"
#include "project/partial_files.h"
#include "project/zip_archive.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QUuid>
#include <algorithm>

namespace relevio {

namespace {

const QString kLockSuffix = QStringLiteral(".lock");
// Inside the session folder: one path per line.
const QString kPartialFilesName = QStringLiteral("partial-files");

QString new_session_name() {
    return QStringLiteral("session-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
}

// A lock that counts as stale only when its owner is known to have ended: by default Qt also
// takes any lock older than 30 s for stale, which would hand a running instance's folder over.
std::unique_ptr<QLockFile> session_lock(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(folder + kLockSuffix);
    lock->setStaleLockTime(0);
    return lock;
}

// Removes the half-written files that a dead instance recorded. Only names that a save gives
// its partial files are removed, whatever the list says.
void remove_recorded_partial_files(const QString& folder) {
    QFile list(QDir(folder).filePath(kPartialFilesName));
    if (QFileInfo(list.fileName()).isSymLink() || !list.open(QIODevice::ReadOnly)) {
        return;
    }
    const QStringList paths =
        QString::fromUtf8(list.read(1 << 20)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isAbsolute() || !is_partial_archive_name(info.fileName())) {
            continue;
        }
        QFile::remove(path);
        // The archive library writes its own temporary copy beside it: the name and six characters.
        const QDir dir = info.absoluteDir();
        for (const QString& sibling : dir.entryList({info.fileName() + QStringLiteral(".??????")},
                                                    QDir::Files | QDir::Hidden | QDir::System)) {
            QFile::remove(dir.filePath(sibling));
        }
    }
}

void remove_folder(const QString& folder) {
    const QFileInfo info(folder);
    bool removed = true;
    if (info.isSymLink()) {
        // Only the link is ours: never empty whatever it points to.
        removed = QFile::remove(folder);
    } else if (info.isDir()) {
        removed = QDir(folder).removeRecursively();
    }
    if (!removed) {
        log().error(QStringLiteral("Impossible de nettoyer le dossier temporaire: %1").arg(folder));
    }
}

// Removes what it can of the folder before the deadline, files first, then the folders deepest
// first; true when the folder is gone. A killed instance may have left a tree of a hundred
// thousand folders: a start spends its budget on it and the next start goes on.
bool remove_folder_until(const QString& folder, const QDeadlineTimer& deadline) {
    const QFileInfo info(folder);
    if (info.isSymLink()) {
        return QFile::remove(folder); // only the link is ours
    }
    if (!info.isDir()) {
        return true;
    }
    QStringList folders;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (deadline.hasExpired()) {
            return false;
        }
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isDir() && !entry.isSymLink()) {
            folders << it.filePath();
        } else {
            QFile::remove(it.filePath());
        }
    }
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& inner : folders) {
        if (deadline.hasExpired()) {
            return false;
        }
        QDir().rmdir(inner);
    }
    return QDir().rmdir(folder);
}

} // namespace

bool SessionTempFolder::is_session_name(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral("^session-[0-9]+-[0-9a-f]{8}$"));
    return pattern.match(name).hasMatch();
}

SessionTempFolder::SessionTempFolder(const QString& parent) {
    if (!QDir().mkpath(parent)) {
        log().error(QStringLiteral("Impossible de créer le dossier temporaire: %1").arg(parent));
        return;
    }
    // The lock comes first: a folder without a held lock is free for any instance to remove.
    for (int attempt = 0; attempt < 8 && path_.isEmpty(); ++attempt) {
        const QString folder = QDir(parent).filePath(new_session_name());
        auto lock = session_lock(folder);
        if (!lock->tryLock(0)) {
            continue;
        }
        if (!QDir().mkpath(folder)) {
            break;
        }
        lock_ = std::move(lock);
        path_ = folder;
    }
    if (path_.isEmpty()) {
        log().error(QStringLiteral("Impossible de créer le dossier temporaire: %1").arg(parent));
    }
}

SessionTempFolder::~SessionTempFolder() {
    if (!path_.isEmpty()) {
        remove_folder(path_);
    }
    // Unlocking removes the lock file, after the folder it guarded.
    lock_.reset();
}

void SessionTempFolder::note_partial_file(const QString& path) {
    partial_files_ << QFileInfo(path).absoluteFilePath();
    write_partial_files();
}

void SessionTempFolder::forget_partial_file(const QString& path) {
    partial_files_.removeAll(QFileInfo(path).absoluteFilePath());
    write_partial_files();
}

void SessionTempFolder::write_partial_files() {
    if (path_.isEmpty()) {
        return;
    }
    const QString list_path = QDir(path_).filePath(kPartialFilesName);
    if (partial_files_.isEmpty()) {
        QFile::remove(list_path);
        return;
    }
    // Written whole before the partial file exists, so that a kill at any moment leaves either
    // no partial file or a list that names it.
    QSaveFile list(list_path);
    if (list.open(QIODevice::WriteOnly)) {
        list.write(partial_files_.join(QLatin1Char('\n')).toUtf8());
        commit_save_file(list);
    }
}

void SessionTempFolder::remove_stale_folders(const QString& parent, int budget_ms) {
    const QDir dir(parent);
    QSet<QString> names;
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QString name = entry.fileName();
        if (name.endsWith(kLockSuffix)) {
            name.chop(kLockSuffix.size());
        }
        if (is_session_name(name)) {
            names.insert(name);
        }
    }
    const QDeadlineTimer deadline(budget_ms);
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        auto lock = session_lock(folder);
        // Taking the lock succeeds only when no running instance holds it.
        if (lock->tryLock(0)) {
            if (QFileInfo(folder).isDir() && !QFileInfo(folder).isSymLink()) {
                remove_recorded_partial_files(folder);
            }
            if (!remove_folder_until(folder, deadline)) {
                // The lock is given back with the folder unfinished: the next start goes on with it.
                log().warning(
                    QStringLiteral("Nettoyage du dossier temporaire %1 interrompu : il sera repris au "
                                   "prochain démarrage.")
                        .arg(folder));
                return;
            }
        }
    }
}

} // namespace relevio
