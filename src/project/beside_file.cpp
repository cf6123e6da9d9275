/*
 * Writes to a partial file beside the target and swaps it in once its content is on disk. The
 * order is open(), writing, then commit(); an object destroyed without a successful commit()
 * removes its partial file.
 */
#include "project/beside_file.h"

#include "base/system_error_text.h"
#include "project/partial_files.h"
#include "project/session_temp_folder.h"

#include <QFileInfo>
#include <cerrno>

namespace relevio {

BesideFile::BesideFile(const QString& target, SessionTempFolder* session)
    : target_(target), partial_path_(partial_path_beside(target)), session_(session), file_(partial_path_) {}

BesideFile::~BesideFile() {
    // Closed first because Windows does not normally delete a file that is still open.
    if (file_.isOpen()) {
        file_.close();
    }
    if (!committed_) {
        QFile::remove(partial_path_);
    }
    if (noted_ && session_) {
        session_->forget_partial_file(partial_path_);
    }
}

bool BesideFile::open(QString* reason) {
    // Noted before the file exists: a kill at any moment leaves no partial file the list does not name.
    if (session_) {
        session_->note_partial_file(partial_path_);
        noted_ = true;
    }
    errno = 0;
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (reason) {
            *reason = french_failure_text(file_.errorString(), errno);
        }
        return false;
    }
    return true;
}

bool BesideFile::commit(QString* reason) {
    errno = 0;
    if (!file_.flush() || file_.error() != QFileDevice::NoError) {
        if (reason) {
            *reason = french_failure_text(file_.errorString(), errno);
        }
        return false;
    }
    file_.close();
    // The data must reach the disk before the swap, or a power cut could leave the target's name
    // on incomplete content.
    if (!sync_to_disk(partial_path_, false)) {
        if (reason) {
            *reason = french_errno_text(errno);
        }
        return false;
    }
    // Without this, an existing target would end up with the partial file's permissions.
    if (QFileInfo::exists(target_)) {
        QFile::setPermissions(partial_path_, QFile::permissions(target_));
    }
    QString failure;
    if (!replace_file(partial_path_, target_, failure)) {
        if (reason) {
            *reason = failure;
        }
        return false;
    }
    committed_ = true;
    // The result is ignored: the new file is already in place.
    sync_to_disk(QFileInfo(target_).absolutePath(), true);
    return true;
}

} // namespace relevio
