#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace relevio {

// What the update manifest announces. `sha256` (hex), `size` (bytes) and `signature` (Base64
// Ed25519 over version, digest and size) let the program check, before it offers anything, that the
// announcement is the publisher's, and then that the archive is the one announced.
struct UpdateManifest {
    QString version;
    QString changelog;
    QString url;
    QString sha256;
    qint64 size = -1; // -1 when the manifest gives none
    QString signature;
};

inline constexpr const char* DEFAULT_UPDATE_MANIFEST_URL = "https://updates.relevio.fr/updates/version.json";
inline constexpr const char* UPDATE_ARCHIVE_NAME = "update_temp.zip";
inline constexpr const char* UPDATE_ERROR_LOG_NAME = "update_error.log";
// The manifest is a few lines; a larger answer is not the publisher's and is not read.
inline constexpr qint64 MAX_UPDATE_MANIFEST_BYTES = 64 * 1024;
// The program's name inside an update archive; it is installed under the running program's name.
inline constexpr const char* UPDATE_PROGRAM_NAME_POSIX = "relevio";
inline constexpr const char* UPDATE_PROGRAM_NAME_WINDOWS = "Relevio.exe";

// The publisher's Ed25519 public key (32 raw bytes).
QByteArray builtin_update_public_key();

// Dot-separated non-negative integers; nothing for "3.0.0-beta" or "".
std::optional<QList<int>> parse_version(const QString& text);
// True when `candidate` is newer than `current`; both padded with zeros to three parts first.
// Throws std::invalid_argument when either cannot be parsed.
bool version_greater_than(const QString& candidate, const QString& current);

// A JSON object with a parsable "version"; otherwise nothing and `error` says why.
std::optional<UpdateManifest> parse_update_manifest(const QByteArray& body, QString* error);

// The exact bytes the publisher signs: the version, the digest and the size bound together, so
// that an older signed archive cannot be passed off as a newer version, and a download can be
// stopped as soon as it grows past what was signed.
QByteArray update_signature_message(const QString& version, const QString& sha256_hex, qint64 size);

// Empty when the manifest carries a digest, a size and a signature over them and its version that
// verifies with `public_key`; the reason of the refusal otherwise. Checked before the offer.
QString verify_update_manifest(const UpdateManifest& manifest,
                               const QByteArray& public_key = builtin_update_public_key());

// Empty when the manifest verifies and the archive at `path` has its size and digest; the reason of
// the refusal otherwise.
QString verify_update_archive(const QString& path, const UpdateManifest& manifest,
                              const QByteArray& public_key = builtin_update_public_key());

// Quoting for a path placed in a script: a POSIX shell word in single quotes, or a batch-file
// text between double quotes (double quotes doubled, and "%" doubled so that nothing expands).
QString shell_quote(const QString& text);
QString batch_escape(const QString& text);

// The Windows updater, run by cmd.exe once the application has quit. The new program is installed
// under `executable_name` whatever the archive calls it, and the previous one comes back when the
// archive cannot be expanded or holds no program.
QString updater_batch_script(const QString& app_dir, const QString& executable_name);
// The same steps for a POSIX shell, waiting for the process `pid` to end.
QString updater_shell_script(const QString& app_dir, const QString& executable_name, qint64 pid);

} // namespace relevio
