/*
 * Keeps the list of past exports as a JSON array in memory, newest first, and mirrors it to one
 * file. The constructor loads that file once, and later calls work on the array alone. Calls that
 * change the array end in save(), which rewrites the file in full, so the order is always change
 * first, then save. Entries are matched by their path text, exactly as it was recorded.
 */
#include "project/export_history.h"
#include "base/system_error_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace relevio {

namespace {

// Local time without zone; the fraction of a second only when there is one, in microseconds.
QString export_timestamp() {
    const QDateTime now = QDateTime::currentDateTime();
    QString text = now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Milliseconds are scaled to six digits: 7 ms becomes 7000 and is written ".007000".
    if (const int ms = now.time().msec(); ms != 0) {
        text += QStringLiteral(".%1").arg(ms * 1000, 6, 10, QLatin1Char('0'));
    }
    return text;
}

// An entry of the wrong shape yields an empty path instead of a throw, since the loaded file may
// hold anything.
QString entry_path(const Json& entry) {
    return entry.is_object() && entry.contains("path") && entry["path"].is_string()
               ? QString::fromStdString(entry["path"].get<std::string>())
               : QString();
}

} // namespace

ExportHistory::ExportHistory(const QString& folder)
    : file_path_(QDir(folder).filePath(QLatin1String(FILE_NAME))) {
    load();
}

void ExportHistory::load() {
    entries_ = Json::array();
    QFile file(file_path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    // With exceptions off, broken text gives a discarded value, which is not an array, so the
    // history stays empty.
    Json parsed = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (parsed.is_array()) {
        entries_ = std::move(parsed);
    }
}

void ExportHistory::save() const {
    // QSaveFile leaves the previous file in place until the commit. The early return loses only
    // the write: the array in memory keeps its change.
    QSaveFile file(file_path_);
    if (!QDir().mkpath(QFileInfo(file_path_).absolutePath()) || !file.open(QIODevice::WriteOnly)) {
        return;
    }
    const std::string text = entries_.dump(2, ' ', false);
    file.write(text.data(), static_cast<qint64>(text.size()));
    commit_save_file(file);
}

void ExportHistory::add_export(const QString& file_path, const QString& format_type,
                               const QString& template_name) {
    const QFileInfo info(file_path);
    if (!info.exists()) {
        return;
    }
    Json entry = Json::object();
    entry["path"] = file_path.toStdString();
    entry["format"] = format_type.toStdString();
    entry["template"] = template_name.toStdString();
    entry["timestamp"] = export_timestamp().toStdString();
    entry["file_size"] = info.size();
    entry["filename"] = info.fileName().toStdString();
    entries_.insert(entries_.begin(), std::move(entry));
    // A loop, because load() does not trim: a file of 12 entries grows to 13 here and loses its 3
    // oldest.
    while (entries_.size() > static_cast<std::size_t>(MAX_HISTORY)) {
        entries_.erase(entries_.end() - 1);
    }
    save();
}

Json ExportHistory::get_history() {
    Json kept = Json::array();
    for (const Json& entry : entries_) {
        const QString path = entry_path(entry);
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            kept.push_back(entry);
        }
    }
    // Entries are only ever dropped, so equal sizes mean nothing changed and no write is needed.
    if (kept.size() != entries_.size()) {
        entries_ = std::move(kept);
        save();
    }
    return entries_;
}

void ExportHistory::clear_history() {
    entries_ = Json::array();
    save();
}

// Removes every entry with this path, as exporting twice to one file records it twice.
void ExportHistory::remove_entry(const QString& file_path) {
    const std::size_t before = entries_.size();
    Json kept = Json::array();
    for (const Json& entry : entries_) {
        if (entry_path(entry) != file_path) {
            kept.push_back(entry);
        }
    }
    if (kept.size() != before) {
        entries_ = std::move(kept);
        save();
    }
}

// The first match is the newest export to that path.
std::optional<Json> ExportHistory::get_entry_by_path(const QString& file_path) const {
    for (const Json& entry : entries_) {
        if (entry_path(entry) == file_path) {
            return entry;
        }
    }
    return std::nullopt;
}

} // namespace relevio
