#pragma once

#include <QString>

class QSaveFile;

namespace relevio {

// The system's and the archive library's reasons come in English ("No space left on device",
// "Failure to create temporary file: Permission denied"); a message to the user says them in
// French. A reason this does not know is kept as it is, and an empty one or Qt's "Unknown error"
// becomes "erreur inconnue du système" rather than an empty pair of brackets.
QString french_error_text(const QString& reason);

// The reason of a failed system call by its error number, in French.
QString french_errno_text(int error_number);

// A device's own reason, or, where it has none worth reading ("Unknown error"), the reason of the
// system call that failed under it (`error_number`, errno as read right after the failure).
QString french_failure_text(const QString& reason, int error_number);

// Writes what the file holds to the disk and puts it in place. Qt's QSaveFile::commit() reports
// success even when its last flush failed (a full disk leaves an empty file in place of the old
// one): the flush is checked first, and a failure leaves the previous file untouched. False with the
// reason in French otherwise.
bool commit_save_file(QSaveFile& file, QString* reason = nullptr);

} // namespace relevio
