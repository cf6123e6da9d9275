/*
 * Keeps the recent projects as a JSON array in the application settings. Each operation reads the
 * stored list through get_recent_projects(), which drops unusable entries, then builds a new array
 * and writes it back whole; clearing skips the reading. No copy is held between calls, so the
 * settings stay the single source.
 */
#include "project/recent_projects_manager.h"

#include <QDateTime>
#include <QFileInfo>

namespace relevio {

namespace {
const QString kKey = QStringLiteral("recent_projects");

// An empty result marks an entry as unusable. The checks go from object to key to type, so the
// lookup and conversion are reached only for a string that exists.
QString entry_path(const Json& entry) {
    if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
        return QString();
    }
    return QString::fromStdString(entry["path"].get<std::string>());
}
} // namespace

RecentProjectsManager::RecentProjectsManager(AppSettingsManager& settings) : settings_(settings) {}

QString RecentProjectsManager::timestamp_text(const QDateTime& time) {
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // Qt keeps milliseconds only: the microseconds are the milliseconds times a thousand.
    const int milliseconds = time.time().msec();
    // 45 ms becomes 45000, padded to six digits: ".045000".
    if (milliseconds != 0) {
        text += QStringLiteral(".%1").arg(milliseconds * 1000, 6, 10, QLatin1Char('0'));
    }
    return text;
}

void RecentProjectsManager::store(const Json& entries) {
    settings_.set(kKey, entries);
    settings_.flush();
}

Json RecentProjectsManager::get_recent_projects() {
    const Json stored = settings_.get(kKey, Json::array());
    Json kept = Json::array();
    // A value of another type reads as an empty list and is left in place until the next store().
    if (!stored.is_array()) {
        return kept;
    }
    // A file that is gone stays listed: a project on a stick that is not plugged in comes back,
    // and the user is the one who says an entry is stale.
    for (const Json& entry : stored) {
        if (!entry_path(entry).isEmpty()) {
            kept.push_back(entry);
        }
    }
    if (kept.size() != stored.size()) {
        store(kept);
    }
    return kept;
}

void RecentProjectsManager::add_project(const QString& path, const QString& name) {
    // A file must exist to enter the list, though it may vanish later and stay listed.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        return;
    }
    Json entries = Json::array();
    for (const Json& entry : get_recent_projects()) {
        // Leaving out the old entry moves a reopened project to the front instead of listing it
        // twice. Paths are compared as exact text.
        if (entry_path(entry) != path) {
            entries.push_back(entry);
        }
    }
    Json entry = Json::object();
    entry["path"] = path.toStdString();
    entry["name"] = (name.isEmpty() ? QFileInfo(path).fileName() : name).toStdString();
    entry["last_opened"] = timestamp_text(QDateTime::currentDateTime()).toStdString();
    entry["thumbnail_path"] = nullptr;
    entries.insert(entries.begin(), entry);
    // The newest entry is at the front, so trimming from the end drops the oldest.
    while (entries.size() > static_cast<std::size_t>(MAX_RECENT_PROJECTS)) {
        entries.erase(entries.end() - 1);
    }
    store(entries);
}

void RecentProjectsManager::clear_recent_projects() { store(Json::array()); }

void RecentProjectsManager::remove_project(const QString& path) {
    Json entries = Json::array();
    for (const Json& entry : get_recent_projects()) {
        if (entry_path(entry) != path) {
            entries.push_back(entry);
        }
    }
    store(entries);
}

} // namespace relevio
