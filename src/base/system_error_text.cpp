/*
 * Turns failure reasons from the system, Qt and libzip into French, and commits a QSaveFile with
 * such a reason when it fails. One fixed table serves the lookups. commit_save_file hands the
 * device's text and errno to french_failure_text, which prefers the text and turns to the number
 * only when the text says nothing; both routes end in french_error_text. A reason that matches no
 * entry comes back in its own language, so the user still sees it.
 */
#include "base/system_error_text.h"

#include <QHash>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>
#include <cstring>

namespace relevio {

namespace {

// The table is built on the first call and lives until the program ends, so references and
// iterators into it stay valid. Keys are compared whole and with their case: "permission denied"
// would not match "Permission denied".
const QHash<QString, QString>& translations() {
    static const QHash<QString, QString> table = {
        // The C library, as Qt's file classes quote it.
        {QStringLiteral("No such file or directory"), QStringLiteral("fichier ou dossier introuvable")},
        {QStringLiteral("Permission denied"), QStringLiteral("accès refusé")},
        {QStringLiteral("Operation not permitted"), QStringLiteral("opération non permise")},
        {QStringLiteral("Is a directory"), QStringLiteral("c'est un dossier, pas un fichier")},
        {QStringLiteral("Not a directory"), QStringLiteral("un élément du chemin n'est pas un dossier")},
        {QStringLiteral("Read-only file system"), QStringLiteral("le support est en lecture seule")},
        {QStringLiteral("No space left on device"), QStringLiteral("plus d'espace libre sur le disque")},
        {QStringLiteral("Disk quota exceeded"), QStringLiteral("quota d'espace disque dépassé")},
        {QStringLiteral("File too large"), QStringLiteral("fichier trop volumineux pour ce support")},
        {QStringLiteral("File name too long"), QStringLiteral("nom de fichier trop long")},
        {QStringLiteral("File exists"), QStringLiteral("le fichier existe déjà")},
        {QStringLiteral("Too many open files"), QStringLiteral("trop de fichiers ouverts")},
        {QStringLiteral("Input/output error"),
         QStringLiteral("erreur de lecture ou d'écriture sur le support")},
        {QStringLiteral("Device or resource busy"), QStringLiteral("fichier ou support occupé")},
        {QStringLiteral("Invalid argument"), QStringLiteral("argument invalide")},
        {QStringLiteral("Operation not supported"), QStringLiteral("opération non prise en charge")},
        {QStringLiteral("Cannot allocate memory"), QStringLiteral("mémoire insuffisante")},
        {QStringLiteral("Unknown error"), QStringLiteral("erreur inconnue du système")},
        {QStringLiteral("Erreur inconnue"), QStringLiteral("erreur inconnue du système")},
        // libzip.
        {QStringLiteral("Failure to create temporary file"),
         QStringLiteral("impossible de créer le fichier temporaire")},
        {QStringLiteral("Renaming temporary file failed"),
         QStringLiteral("impossible de renommer le fichier temporaire")},
        {QStringLiteral("Closing zip archive failed"), QStringLiteral("impossible de terminer l'archive")},
        {QStringLiteral("Write error"), QStringLiteral("erreur d'écriture")},
        {QStringLiteral("Read error"), QStringLiteral("erreur de lecture")},
        {QStringLiteral("Seek error"), QStringLiteral("erreur de positionnement dans le fichier")},
        {QStringLiteral("Tell error"), QStringLiteral("erreur de positionnement dans le fichier")},
        {QStringLiteral("Can't open file"), QStringLiteral("impossible d'ouvrir le fichier")},
        {QStringLiteral("No such file"), QStringLiteral("fichier introuvable")},
        {QStringLiteral("Not a zip archive"), QStringLiteral("ce n'est pas une archive ZIP")},
        {QStringLiteral("Zip archive inconsistent"), QStringLiteral("archive ZIP incohérente")},
        {QStringLiteral("Premature end of file"), QStringLiteral("fichier tronqué")},
        {QStringLiteral("CRC error"), QStringLiteral("somme de contrôle incorrecte")},
        {QStringLiteral("Compressed data invalid"), QStringLiteral("données compressées invalides")},
        {QStringLiteral("Zlib error"), QStringLiteral("erreur de décompression")},
        {QStringLiteral("Compression method not supported"),
         QStringLiteral("méthode de compression non prise en charge")},
        {QStringLiteral("Encryption method not supported"), QStringLiteral("chiffrement non pris en charge")},
        {QStringLiteral("No password provided"), QStringLiteral("archive protégée par un mot de passe")},
        {QStringLiteral("Wrong password provided"), QStringLiteral("archive protégée par un mot de passe")},
        {QStringLiteral("Malloc failure"), QStringLiteral("mémoire insuffisante")},
        {QStringLiteral("Multi-disk zip archives not supported"),
         QStringLiteral("archive ZIP en plusieurs parties non prise en charge")},
        {QStringLiteral("Read-only archive"), QStringLiteral("archive en lecture seule")},
    };
    return table;
}

} // namespace

QString french_error_text(const QString& reason) {
    const QString trimmed = reason.trimmed();
    if (trimmed.isEmpty()) {
        // value() returns an empty string for a missing key, so this entry has to stay in the
        // table: french_failure_text also recognises an unknown error by this text.
        return translations().value(QStringLiteral("Unknown error"));
    }
    // The whole reason is tried before it is split, so an entry containing ": " could be added and
    // would win over its parts. Both iterators come from the same static table, which makes the
    // comparison valid.
    if (const auto found = translations().constFind(trimmed); found != translations().constEnd()) {
        return *found;
    }
    // libzip joins its own reason and the system's: "Failure to create temporary file: Permission
    // denied". Each part is said in French.
    const QStringList parts = trimmed.split(QStringLiteral(": "));
    // "Failure to create temporary file: Permission denied" gives "impossible de créer le fichier
    // temporaire : accès refusé". A part without an entry is kept in its place: "abc: Permission
    // denied" gives "abc : accès refusé".
    if (parts.size() > 1) {
        QStringList said;
        bool known = false;
        for (const QString& part : parts) {
            const auto found = translations().constFind(part);
            known = known || found != translations().constEnd();
            said << (found != translations().constEnd() ? *found : part);
        }
        // Joined again only if some part was translated. Otherwise the text below goes out with
        // its own punctuation, since the French " : " would alter a reason that is still in
        // another language.
        if (known) {
            return said.join(QStringLiteral(" : "));
        }
    }
    return trimmed;
}

QString french_errno_text(int error_number) {
    // Zero means that no error was recorded; strerror(0) would describe a success, so the unknown
    // error is given instead.
    if (error_number == 0) {
        return french_error_text(QString());
    }
    // strerror() answers in the locale's language and encoding, hence fromLocal8Bit. The bytes are
    // copied at once, because a later strerror() call may reuse its buffer. Under a locale other
    // than English the text finds no entry and passes through as it is.
    return french_error_text(QString::fromLocal8Bit(std::strerror(error_number)));
}

bool commit_save_file(QSaveFile& file, QString* reason) {
    // A successful call need not clear errno, so a value left by earlier work could otherwise be
    // reported as the cause.
    errno = 0;
    // flush() covers the data still in the buffer; error() also catches a write that failed before
    // this function was called.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        // Saved first, as the calls that follow may change errno.
        const int cause = errno;
        if (reason) {
            *reason = french_failure_text(file.errorString(), cause);
        }
        // Cancelling must come before commit(): from then on commit() cannot replace the target
        // file.
        file.cancelWriting();
        file.commit(); // only removes the temporary file once writing is cancelled
        return false;
    }
    // Cleared again, since the flush above may have set errno even though it succeeded.
    errno = 0;
    if (!file.commit()) {
        if (reason) {
            *reason = french_failure_text(file.errorString(), errno);
        }
        return false;
    }
    return true;
}

QString french_failure_text(const QString& reason, int error_number) {
    const QString said = french_error_text(reason);
    // An empty reason, "Unknown error" and "Erreur inconnue" are all translated to the same text,
    // so one comparison covers the three. On Linux, "Unknown error" with errno 28 (ENOSPC) becomes
    // "plus d'espace libre sur le disque"; with errno 0 the unknown error is kept.
    if (error_number != 0 && said == french_error_text(QString())) {
        return french_errno_text(error_number);
    }
    return said;
}

} // namespace relevio
