#pragma once

#include "base/app_settings_manager.h"

#include <QDateTime>
#include <QString>

namespace relevio {

// The last five projects saved or opened, newest first, kept in the setting "recent_projects".
// Every change is flushed at once so the list survives a crash.
class RecentProjectsManager {
public:
    static constexpr int MAX_RECENT_PROJECTS = 5;

    explicit RecentProjectsManager(AppSettingsManager& settings);

    void add_project(const QString& path, const QString& name = QString());
    // The entries that name a file, whether or not it is there now; the pruned list is stored when
    // something was dropped.
    Json get_recent_projects();
    void clear_recent_projects();
    void remove_project(const QString& path);

    // ISO-8601 local time with microseconds, left out when zero.
    static QString timestamp_text(const QDateTime& time);

private:
    void store(const Json& entries);

    AppSettingsManager& settings_;
};

} // namespace relevio
