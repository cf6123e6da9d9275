#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace relevio {

// What the update manifest announces. `sha256` (hex) and `signature` (Base64 Ed25519) let the
// program check that an archive is the publisher's and is the version announced.
struct UpdateManifest {
    QString version;
    QString changelog;
    QString url;
    QString sha256;
    QString signature;
};

inline constexpr const char* DEFAULT_UPDATE_MANIFEST_URL = "https://updates.relevio.fr/updates/version.json";
inline constexpr const char* UPDATE_ARCHIVE_NAME = "update_temp.zip";
inline constexpr const char* UPDATE_ERROR_LOG_NAME = "update_error.log";

// The publisher's Ed25519 public key (32 raw bytes).
QByteArray builtin_update_public_key();

// Dot-separated non-negative integers; nothing for "3.0.0-beta" or "".
std::optional<QList<int>> parse_version(const QString& text);
// True when `candidate` is newer than `current`; both padded with zeros to three parts first.
// Throws std::invalid_argument when either cannot be parsed.
bool version_greater_than(const QString& candidate, const QString& current);

// A JSON object with a parsable "version"; otherwise nothing and `error` says why.
std::optional<UpdateManifest> parse_update_manifest(const QByteArray& body, QString* error);

// The exact bytes the publisher signs: the version and the digest bound together, so that an
// older signed archive cannot be passed off as a newer version.
QByteArray update_signature_message(const QString& version, const QString& sha256_hex);

// Empty when the archive at `path` has the manifest's digest and the signature over version and
// digest verifies with `public_key`; the reason of the refusal otherwise.
QString verify_update_archive(const QString& path, const UpdateManifest& manifest,
                              const QByteArray& public_key = builtin_update_public_key());

// Quoting for a path placed in a script: a POSIX shell word in single quotes, or a batch-file
// text between double quotes (double quotes doubled, and "%" doubled so that nothing expands).
QString shell_quote(const QString& text);
QString batch_escape(const QString& text);

// The Windows updater, run by cmd.exe once the application has quit.
QString updater_batch_script(const QString& app_dir, const QString& executable_name);
// The same steps for a POSIX shell, waiting for the process `pid` to end.
QString updater_shell_script(const QString& app_dir, const QString& executable_name, qint64 pid);

} // namespace relevio
