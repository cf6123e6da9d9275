#pragma once

#include "base/json.h"

#include <QString>
#include <optional>

namespace relevio {

// The last exports, newest first, kept in "export_history.json" in the data folder. Nothing
// shows it yet; it is read once at start-up, and its read and write failures are silent.
class ExportHistory {
public:
    static constexpr int MAX_HISTORY = 10;
    static constexpr const char* FILE_NAME = "export_history.json";

    // Reads `folder`/export_history.json; a missing or unreadable file gives an empty history.
    explicit ExportHistory(const QString& folder);

    // Only an existing file is recorded.
    void add_export(const QString& file_path, const QString& format_type = QStringLiteral("PNG"),
                    const QString& template_name = QStringLiteral("Personnalisé"));
    // The entries whose file still exists; the others are dropped from the file too.
    Json get_history();
    void clear_history();
    void remove_entry(const QString& file_path);
    std::optional<Json> get_entry_by_path(const QString& file_path) const;

    QString file_path() const { return file_path_; }

private:
    void load();
    void save() const;

    QString file_path_;
    Json entries_ = Json::array();
};

} // namespace relevio
