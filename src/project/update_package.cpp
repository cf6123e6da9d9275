/*
 * Turns an update announcement into a verified archive and a script that installs it. The JSON
 * answer becomes an UpdateManifest, version_greater_than ranks its version, and the signature
 * check rebuilds the signed message from the manifest's own fields. verify_update_archive repeats
 * that check before it looks at the file, so it does not depend on an earlier call. The script
 * builders only return text, and the script expects to find update_temp.zip in the application's
 * folder. The verify functions return a French refusal, or an empty string to accept.
 */
#include "project/update_package.h"

#include "base/system_error_text.h"
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <openssl/evp.h>
#include <stdexcept>

namespace relevio {

// The length is passed explicitly because the key is raw binary, not a zero-terminated string. The
// bytes are copied into the returned array.
QByteArray builtin_update_public_key() {
    static const unsigned char key[32] = {0xd1, 0xb8, 0x38, 0x21, 0x8d, 0xae, 0x62, 0xfc, 0x93, 0x97, 0xc1,
                                          0xb7, 0x81, 0x2f, 0xbc, 0x9a, 0x7a, 0xbb, 0x2c, 0x7f, 0x25, 0xdd,
                                          0x42, 0x9e, 0x4e, 0xd8, 0xda, 0x6b, 0xfc, 0xbc, 0xb0, 0xaa};
    return QByteArray(reinterpret_cast<const char*>(key), sizeof key);
}

std::optional<QList<int>> parse_version(const QString& text) {
    // Empty parts are kept by the split, so "1..2" and "1.2." each yield an empty part, which
    // fails the digit test below.
    const QStringList parts = text.split(QLatin1Char('.'));
    QList<int> numbers;
    for (const QString& part : parts) {
        // toInt alone would accept signs and spaces; a version part is digits only.
        const bool digits_only = !part.isEmpty() && std::all_of(part.begin(), part.end(), [](QChar c) {
            return c >= u'0' && c <= u'9';
        });
        bool ok = false;
        const int value = part.toInt(&ok);
        // Both tests are needed: the digit test rejects "+3", and ok rejects a run of digits too
        // large for an int. One bad part discards the whole version.
        if (!digits_only || !ok) {
            return std::nullopt;
        }
        numbers.append(value);
    }
    return numbers;
}

bool version_greater_than(const QString& candidate, const QString& current) {
    auto a = parse_version(candidate);
    auto b = parse_version(current);
    if (!a || !b) {
        // The message names the text that failed; when both fail, it names the candidate.
        throw std::invalid_argument(
            QStringLiteral("Version illisible: %1").arg(a ? current : candidate).toStdString());
    }
    // Padding makes "3.1" and "3.1.0" equal, since a shorter list that is a prefix of a longer one
    // would otherwise compare as smaller.
    while (a->size() < 3) {
        a->append(0);
    }
    while (b->size() < 3) {
        b->append(0);
    }
    // The arguments are swapped: current < candidate is the same as candidate > current. Parts
    // compare as numbers, so for candidate "3.10" and current "3.9.2", [3,10,0] beats [3,9,2] at
    // the second part because 10 > 9. Equal versions give false.
    return std::lexicographical_compare(b->begin(), b->end(), a->begin(), a->end());
}

// The error pointer is written without a null test, and only on failure. Only the version is
// mandatory here: a missing digest, size or signature still parses and is left for
// verify_update_manifest to refuse.
std::optional<UpdateManifest> parse_update_manifest(const QByteArray& body, QString* error) {
    QJsonParseError parse_error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("Réponse invalide du serveur (JSON attendu).");
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    UpdateManifest manifest;
    // toString gives an empty string for a missing value and also for one that is not a string, so
    // a numeric version such as 3.1 is reported as missing.
    manifest.version = object.value(QLatin1String("version")).toString();
    if (manifest.version.isEmpty()) {
        *error = QStringLiteral("Le manifeste ne précise pas de version.");
        return std::nullopt;
    }
    if (!parse_version(manifest.version)) {
        *error = QStringLiteral("Version illisible: %1").arg(manifest.version);
        return std::nullopt;
    }
    // The default text replaces a missing or non-string changelog; an empty string in the manifest
    // stays empty.
    manifest.changelog =
        object.value(QLatin1String("changelog")).toString(QStringLiteral("Aucune information disponible."));
    manifest.url = object.value(QLatin1String("url")).toString();
    // Lower case is needed later: verify_update_archive compares this text directly with a digest
    // printed in lower case.
    manifest.sha256 = object.value(QLatin1String("sha256")).toString().toLower();
    // A whole number of bytes; anything else counts as no size, which the signature check refuses.
    const QJsonValue size = object.value(QLatin1String("size"));
    // JSON numbers arrive as doubles. The upper bound of 2^50 keeps the conversion to qint64
    // defined and whole values exact. The round trip rejects fractions: 1.5 becomes 1, which
    // differs from 1.5, so size stays at -1.
    if (size.isDouble() && size.toDouble() >= 0 && size.toDouble() <= double(1LL << 50) &&
        size.toDouble() == double(qint64(size.toDouble()))) {
        manifest.size = qint64(size.toDouble());
    }
    manifest.signature = object.value(QLatin1String("signature")).toString();
    return manifest;
}

// Signing and checking must build identical bytes, including the final newline, so any change to
// this layout invalidates existing signatures. Version 3.1.0 with size 1000 gives the fixed first
// line, then version=3.1.0, the sha256 line and size=1000. The digest is lowered here so that its
// letter case does not affect the result.
QByteArray update_signature_message(const QString& version, const QString& sha256_hex, qint64 size) {
    return QStringLiteral("relevio-update\nversion=%1\nsha256=%2\nsize=%3\n")
        .arg(version, sha256_hex.toLower())
        .arg(size)
        .toUtf8();
}

namespace {

// Checks one Ed25519 signature with OpenSSL's one-shot interface. A failure at any stage, from a
// key of the wrong length to a signature that does not match, comes back as false. The unique_ptr
// deleters release the OpenSSL objects on each return path.
bool signature_verifies(const QByteArray& public_key, const QByteArray& message,
                        const QByteArray& signature) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(public_key.constData()),
                                    std::size_t(public_key.size())),
        &EVP_PKEY_free);
    if (!key) {
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument is null because Ed25519 does its own hashing; naming a digest here would
    // make the initialisation fail.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        return false;
    }
    // OpenSSL returns 1 for a match, and zero or a negative value otherwise. Comparing with 1
    // keeps an error code from counting as true.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            std::size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(message.constData()),
                            std::size_t(message.size())) == 1;
}

} // namespace

QString verify_update_manifest(const UpdateManifest& manifest, const QByteArray& public_key) {
    // An absent field is reported as "not signed", separately from a signature that fails to
    // verify. A size of 0 passes this test; only the -1 of a manifest without a usable size is
    // caught.
    if (manifest.sha256.isEmpty() || manifest.signature.isEmpty() || manifest.size < 0) {
        return QStringLiteral("La mise à jour n'est pas signée.");
    }
    // Decoding reports no error here: characters outside the Base64 alphabet are skipped, and the
    // bytes that remain have to pass the verification.
    const QByteArray signature = QByteArray::fromBase64(manifest.signature.toLatin1());
    if (!signature_verifies(public_key,
                            update_signature_message(manifest.version, manifest.sha256, manifest.size),
                            signature)) {
        return QStringLiteral("La signature de la mise à jour est invalide.");
    }
    return QString();
}

QString verify_update_archive(const QString& path, const UpdateManifest& manifest,
                              const QByteArray& public_key) {
    // The signature comes first because the size and digest used below mean nothing until they are
    // known to be the signed ones.
    if (const QString refusal = verify_update_manifest(manifest, public_key); !refusal.isEmpty()) {
        return refusal;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Archive illisible: %1").arg(french_error_text(file.errorString()));
    }
    // Comparing sizes is cheap and spares hashing a truncated or oversized download.
    if (file.size() != manifest.size) {
        return QStringLiteral("L'archive téléchargée n'a pas la taille annoncée.");
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the device in pieces up to its end, so the archive is not loaded whole; false
    // means that the end was not reached.
    if (!hash.addData(&file)) {
        return QStringLiteral("Archive illisible: %1").arg(french_error_text(file.errorString()));
    }
    const QString digest = QString::fromLatin1(hash.result().toHex());
    // toHex writes lower case, so manifest.sha256 must be in lower case as well, as
    // parse_update_manifest leaves it.
    if (digest != manifest.sha256) {
        return QStringLiteral("L'archive téléchargée ne correspond pas à l'empreinte annoncée.");
    }
    return QString();
}

// Nothing is special inside single quotes except the quote itself, so each one closes the word,
// adds an escaped quote and reopens it: l'app becomes 'l'\''app'. The outer quotes are included,
// so callers must not add their own.
QString shell_quote(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Unlike shell_quote, this adds no outer quotes; the script lines supply them. A folder named 100%
// is written as 100%%, which a batch file reads back as 100%.
QString batch_escape(const QString& text) {
    QString escaped = text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escaped;
}

QString updater_batch_script(const QString& app_dir, const QString& executable_name) {
    const QString dir = batch_escape(app_dir);
    const QString exe = batch_escape(executable_name);
    // completeBaseName drops only the last suffix, so "Relevio.exe" gives "Relevio_old.exe" and
    // "my.app.exe" gives "my.app_old.exe".
    const QString old =
        batch_escape(QFileInfo(executable_name).completeBaseName() + QStringLiteral("_old.exe"));
    // The archive is expanded by its fixed name in the current folder: no path reaches PowerShell.
    const QString packaged = QLatin1String(UPDATE_PROGRAM_NAME_WINDOWS);
    // The archive holds "Relevio.exe"; a program the user renamed is replaced under its own name.
    QStringList install_under_own_name;
    // Windows file names ignore case, so "relevio.exe" already counts as the packaged name and
    // needs no move.
    if (executable_name.compare(packaged, Qt::CaseInsensitive) != 0) {
        install_under_own_name = {
            QStringLiteral("if exist \"%1\" if not exist \"%2\" move /y \"%1\" \"%2\" > nul")
                .arg(packaged, exe),
        };
    }
    // The order matters: wait until tasklist no longer shows the program, rename it to free its
    // name while keeping a copy, then expand the archive. find succeeds while the image name is
    // listed, which keeps the loop going, so another running instance with the same name also
    // delays the update.
    QStringList lines = {
        QStringLiteral("@echo off"),
        // The script is written in UTF-8: a folder named with an accent must reach "cd" intact.
        QStringLiteral("chcp 65001 > nul"),
        QStringLiteral("cd /d \"%1\"").arg(dir),
        QStringLiteral("if errorlevel 1 ("),
        QStringLiteral("    echo Erreur: Impossible de changer vers le repertoire > \"update_error.log\""),
        QStringLiteral("    pause"),
        QStringLiteral("    exit /b 1"),
        QStringLiteral(")"),
        QStringLiteral("echo [UPDATE] Attente de la fermeture de l'application..."),
        QStringLiteral(":wait_loop"),
        QStringLiteral("timeout /t 2 /nobreak > nul"),
        QStringLiteral("tasklist /FI \"IMAGENAME eq %1\" 2>nul | find /I \"%1\" > nul").arg(exe),
        QStringLiteral("if not errorlevel 1 ("),
        QStringLiteral("    echo [UPDATE] L'application est encore en cours d'execution, attente..."),
        QStringLiteral("    goto wait_loop"),
        QStringLiteral(")"),
        QStringLiteral("echo [UPDATE] L'application est fermee."),
        QStringLiteral("echo [UPDATE] Renommage de l'ancien executable..."),
        QStringLiteral("if exist \"%1\" ren \"%1\" \"%2\"").arg(exe, old),
        QStringLiteral("echo [UPDATE] Decompression de la mise a jour..."),
        QStringLiteral(
            "powershell -NoProfile -ExecutionPolicy Bypass -Command \"$ErrorActionPreference = 'Stop'; "
            "try { Expand-Archive -LiteralPath 'update_temp.zip' -DestinationPath '.' -Force; "
            "Write-Host 'Decompression reussie' } catch { Write-Host $_.Exception.Message; exit 1 }\""),
        QStringLiteral("if errorlevel 1 ("),
        QStringLiteral("    echo Erreur lors de la decompression > \"update_error.log\""),
        QStringLiteral("    if exist \"%1\" ren \"%1\" \"%2\"").arg(old, exe),
        QStringLiteral("    pause"),
        QStringLiteral("    exit /b 1"),
        QStringLiteral(")"),
    };
    // The move goes between the expansion and the presence test, because that test looks for the
    // program under its own name.
    lines += install_under_own_name;
    // The old executable is deleted only after the new one is found. The last line leaves the
    // batch context with (goto) before deleting the script, so cmd.exe does not try to read
    // further from a file that is gone.
    lines += {
        QStringLiteral("if not exist \"%1\" (").arg(exe),
        QStringLiteral("    echo Erreur: l'archive ne contient pas le programme > \"update_error.log\""),
        QStringLiteral("    if exist \"%1\" ren \"%1\" \"%2\"").arg(old, exe),
        QStringLiteral("    pause"),
        QStringLiteral("    exit /b 1"),
        QStringLiteral(")"),
        QStringLiteral("echo [UPDATE] Suppression de l'ancien executable..."),
        QStringLiteral("if exist \"%1\" del /f /q \"%1\"").arg(old),
        QStringLiteral("echo [UPDATE] Nettoyage du fichier temporaire..."),
        QStringLiteral("if exist \"update_temp.zip\" del /f /q \"update_temp.zip\""),
        QStringLiteral("echo [UPDATE] Mise a jour installee avec succes !"),
        QStringLiteral("echo [UPDATE] Vous pouvez maintenant relancer l'application manuellement."),
        QStringLiteral("echo [UPDATE] Nettoyage du script updater..."),
        QStringLiteral("timeout /t 2 /nobreak > nul"),
        QStringLiteral("(goto) 2>nul & del \"%~f0\""),
    };
    // cmd.exe expects CR LF line ends; its search for a label such as :wait_loop can miss with
    // bare LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The wait relies on the process id, not on a name: kill -0 sends no signal and succeeds only
// while the process can be signalled. Other instances of the program are therefore not waited for.
QString updater_shell_script(const QString& app_dir, const QString& executable_name, qint64 pid) {
    const QString dir = shell_quote(app_dir);
    const QString exe = shell_quote(executable_name);
    // The suffix is added before quoting, so it ends up inside the quoted word.
    const QString old = shell_quote(executable_name + QStringLiteral("_old"));
    const QString packaged = QLatin1String(UPDATE_PROGRAM_NAME_POSIX);
    // The archive holds "relevio"; a program the user renamed is replaced under its own name.
    QStringList install_under_own_name;
    // The comparison is case-sensitive here, unlike in the Windows script: "Relevio" and "relevio"
    // are treated as two names.
    if (executable_name != packaged) {
        install_under_own_name = {
            QStringLiteral("if [ -f ./%1 ] && [ ! -e %2 ]; then mv -f -- ./%1 %2; fi").arg(packaged, exe),
        };
    }
    QStringList lines = {
        QStringLiteral("#!/bin/sh"),
        QStringLiteral("cd -- %1 || { echo \"Erreur: Impossible de changer vers le repertoire\" > "
                       "./update_error.log; exit 1; }")
            .arg(dir),
        QStringLiteral("echo \"[UPDATE] Attente de la fermeture de l'application...\""),
        QStringLiteral("while kill -0 %1 2>/dev/null; do").arg(pid),
        QStringLiteral("    echo \"[UPDATE] L'application est encore en cours d'execution, attente...\""),
        QStringLiteral("    sleep 2"),
        QStringLiteral("done"),
        QStringLiteral("echo \"[UPDATE] L'application est fermee.\""),
        QStringLiteral("echo \"[UPDATE] Renommage de l'ancien executable...\""),
        QStringLiteral("if [ -e %1 ]; then mv -f -- %1 %2; fi").arg(exe, old),
        QStringLiteral("echo \"[UPDATE] Decompression de la mise a jour...\""),
        QStringLiteral("if unzip -o -q ./update_temp.zip -d .; then echo \"Decompression reussie\"; else"),
        QStringLiteral("    echo \"Erreur lors de la decompression\" > ./update_error.log"),
        QStringLiteral("    if [ -e %1 ]; then mv -f -- %1 %2; fi").arg(old, exe),
        QStringLiteral("    exit 1"),
        QStringLiteral("fi"),
    };
    // This must run before the test below, which expects the program under the user's name.
    lines += install_under_own_name;
    // chmod is part of the test because a program that cannot be made executable counts as missing
    // and brings the old one back. The shell has already opened the script, so it can remove its
    // own file in the last line.
    lines += {
        // Nothing of the old program is removed until the new one is in its place and can run.
        QStringLiteral("if [ ! -f %1 ] || ! chmod +x -- %1 2>/dev/null; then").arg(exe),
        QStringLiteral("    echo \"Erreur: l'archive ne contient pas le programme\" > ./update_error.log"),
        QStringLiteral("    if [ -e %1 ]; then mv -f -- %1 %2; fi").arg(old, exe),
        QStringLiteral("    exit 1"),
        QStringLiteral("fi"),
        QStringLiteral("echo \"[UPDATE] Suppression de l'ancien executable...\""),
        QStringLiteral("rm -f -- %1").arg(old),
        QStringLiteral("echo \"[UPDATE] Nettoyage du fichier temporaire...\""),
        QStringLiteral("rm -f -- ./update_temp.zip"),
        QStringLiteral("echo \"[UPDATE] Mise a jour installee avec succes !\""),
        QStringLiteral("echo \"[UPDATE] Vous pouvez maintenant relancer l'application manuellement.\""),
        QStringLiteral("echo \"[UPDATE] Nettoyage du script updater...\""),
        QStringLiteral("sleep 2"),
        QStringLiteral("rm -f -- \"$0\""),
    };
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace relevio
