#pragma once

#include "base/json.h"

#include <QString>
#include <QStringList>
#include <unordered_map>

namespace relevio {

// The plan grid's default colours, per theme.
inline constexpr const char* GRID_COLOR_DARK = "#9A9A9A";
inline constexpr const char* GRID_COLOR_LIGHT = "#878787";

// The user's preferences in "settings.json", addressed by dotted keys ("a.b.c"). Writes stay in
// memory until flush() so that dragging a dock or toggling a section does not rewrite the file.
class AppSettingsManager {
public:
    // Without a path the file sits beside the native settings store of Kestrane/Relevio.
    explicit AppSettingsManager(const QString& file_path = QString());

    Json get(const QString& key, const Json& default_value = nullptr) const;
    QString get_string(const QString& key, const QString& default_value = QString()) const;
    double get_double(const QString& key, double default_value) const;
    bool get_bool(const QString& key, bool default_value) const;
    QStringList get_string_list(const QString& key) const;

    void set(const QString& key, const Json& value, bool save_immediately = false);
    void flush();
    void save();
    void load();
    void scan_and_cache_fonts_if_needed();

    static Json _get_default_settings();
    static QString default_file_path();

    const QString& file_path() const { return file_path_; }
    bool is_dirty() const { return dirty_; }
    const Json& tree() const { return settings_; }

private:
    void ensure_shortcuts();
    void upgrade_former_save_keys();
    void invalidate_cache(const QString& key);

    QString file_path_;
    Json settings_;
    bool dirty_ = false;
    mutable std::unordered_map<QString, Json> cache_;
};

// Recursively adds the defaults missing from `target`; present values win, even null ones.
void merge_defaults(Json& target, const Json& defaults);

} // namespace relevio
