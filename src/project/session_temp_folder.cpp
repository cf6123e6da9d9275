#include "project/session_temp_folder.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace relevio {

namespace {

const QString kLockSuffix = QStringLiteral(".lock");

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

void SessionTempFolder::remove_stale_folders(const QString& parent) {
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
    for (const QString& name : names) {
        const QString folder = dir.filePath(name);
        auto lock = session_lock(folder);
        // Taking the lock succeeds only when no running instance holds it.
        if (lock->tryLock(0)) {
            remove_folder(folder);
        }
    }
}

} // namespace relevio
