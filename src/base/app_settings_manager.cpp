/*
 * Keeps the user's preferences as one JSON tree in memory and moves it to and from disk. Loading
 * merges the built-in defaults under what the file holds, then replaces values left over from
 * earlier releases; the constructor next completes the shortcut table. Reads go through get(),
 * which remembers copies in cache_, and the typed getters build on it. Writes go through set(),
 * which drops the affected copies and marks the tree dirty for flush() to hand to save(). The font
 * scan stores its result through the same set(), so it too waits for a flush.
 */
#include "base/app_settings_manager.h"

#include "base/action_table.h"
#include "base/app_constants.h"
#include "base/logger.h"
#include "base/system_error_text.h"
#include "base/user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QSaveFile>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace relevio {

namespace {

std::vector<std::string> split_key(const QString& key) {
    std::vector<std::string> parts;
    for (const QString& part : key.split(QLatin1Char('.'))) {
        parts.push_back(part.toStdString());
    }
    return parts;
}

void print_console(const QString& text) { std::printf("%s\n", text.toUtf8().constData()); }

} // namespace

// The grid colours first shipped could not be seen on their canvas (1.1:1 on the dark one): a
// setting still holding one of them is taken as the default it was, and gets today's.
void upgrade_former_defaults(Json& settings) {
    const struct {
        const char* key;
        const char* former;
        const char* current;
    } grid[] = {{"grid_color_dark", "#4F4F4F", GRID_COLOR_DARK},
                {"grid_color_light", "#DCDCDC", GRID_COLOR_LIGHT}};
    if (!settings.contains("preferences") || !settings["preferences"].is_object() ||
        !settings["preferences"].contains("general") || !settings["preferences"]["general"].is_object()) {
        return;
    }
    Json& general = settings["preferences"]["general"];
    for (const auto& entry : grid) {
        // Colours are compared without regard to case, and each key only with its own former
        // value: "#dcdcdc" under grid_color_light is replaced, while the same colour under
        // grid_color_dark is kept as a choice.
        if (general.contains(entry.key) && general[entry.key].is_string() &&
            QString::fromStdString(general[entry.key].get<std::string>())
                    .compare(QLatin1String(entry.former), Qt::CaseInsensitive) == 0) {
            general[entry.key] = entry.current;
        }
    }
}

// The first plan defaults were a door of 80 and a window of 100 plan units, shown as centimetres
// though they are 1.6 m and 2 m. A file from then ("real_sizes" absent) that still holds them gets
// the real sizes once; a size the user chose is left as it is.
void upgrade_former_plan_sizes(Json& settings, bool former_file) {
    if (!former_file || !settings.contains("preferences") || !settings["preferences"].is_object() ||
        !settings["preferences"].contains("defaults") || !settings["preferences"]["defaults"].is_object()) {
        return;
    }
    Json& defaults = settings["preferences"]["defaults"];
    const struct {
        const char* key;
        double former;
        double current;
    } sizes[] = {{"door_width", 80.0, 40.0}, {"window_width", 100.0, 50.0}};
    for (const auto& size : sizes) {
        // The match is exact: a door of 80 becomes 40 (40 / 50 = 0.8 m), while one of 85 stays. An
        // integer 80 matches as well, since get<double>() converts it.
        if (defaults.contains(size.key) && defaults[size.key].is_number() &&
            defaults[size.key].get<double>() == size.former) {
            defaults[size.key] = size.current;
        }
    }
    defaults["real_sizes"] = true;
}

bool has_real_plan_sizes(const Json& settings) {
    return settings.contains("preferences") && settings["preferences"].is_object() &&
           settings["preferences"].contains("defaults") && settings["preferences"]["defaults"].is_object() &&
           settings["preferences"]["defaults"].contains("real_sizes");
}

// Walks the defaults, not the target, so keys unknown to the defaults survive. Where the default
// is an object, a target value of another type, null included, is replaced by an object before the
// recursion; elsewhere a present value stays whatever its type. With defaults {"a": {"b": 1}}, the
// target {"a": null} becomes {"a": {"b": 1}}, but {"a": {"b": null}} is unchanged.
void merge_defaults(Json& target, const Json& defaults) {
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        if (it.value().is_object()) {
            Json& slot = target[it.key()];
            if (!slot.is_object()) {
                slot = Json::object();
            }
            merge_defaults(slot, it.value());
        } else if (!target.contains(it.key())) {
            target[it.key()] = it.value();
        }
    }
}

Json AppSettingsManager::_get_default_settings() {
    Json defaults = Json::object();
    defaults["theme"] = "dark";
    defaults["quick_colors"] = Json::array({"#000000", "#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#FFA500", "#FFFFFF"});
    defaults["system_fonts"] = nullptr;
    defaults["ui"] = {{"annotator_sections_state", Json::object()}};
    Json general = Json::object();
    // Major grid lines at 3:1 against each theme's canvas (#4A4A4A, #EBEBEB); minor lines are drawn
    // fainter from the same colour.
    general["grid_color_dark"] = GRID_COLOR_DARK;
    general["grid_color_light"] = GRID_COLOR_LIGHT;
    general["properties_dock_width"] = 230;
    Json wall_defaults = Json::object();
    wall_defaults["wall_thickness"] = 8.0;
    // Plan units, 50 to the metre: a door of 80 cm, a window of 100 cm.
    wall_defaults["door_width"] = 40.0;
    wall_defaults["window_width"] = 50.0;
    wall_defaults["real_sizes"] = true;
    Json preferences = Json::object();
    preferences["general"] = general;
    preferences["defaults"] = wall_defaults;
    preferences["shortcuts"] = Json::object();
    defaults["preferences"] = preferences;
    return defaults;
}

QString AppSettingsManager::default_file_path() {
    QSettings native(QSettings::NativeFormat, QSettings::UserScope, QLatin1String(ORGANIZATION_NAME),
                     QLatin1String(APPLICATION_NAME));
    const QString native_file = native.fileName();
    const QFileInfo info(native_file);
    // An empty or relative name gives no fixed folder, so the file falls back to the working
    // directory, which depends on how the program was started.
    if (native_file.isEmpty() || !info.isAbsolute()) {
        log().warning(QStringLiteral("Impossible de déterminer le chemin AppData via QSettings (%1). "
                                     "Utilisation d'un chemin local.")
                          .arg(native_file.isEmpty() ? QStringLiteral("chemin vide") : native_file));
        return QDir::current().filePath(QStringLiteral("settings.json"));
    }
    return info.dir().filePath(QStringLiteral("settings.json"));
}

// The order matters: dirty_ is cleared after loading but before ensure_shortcuts(), whose set()
// must leave the tree marked so that completed shortcuts are written by the next flush.
// Replacements made in load() do not mark it themselves; until something else causes a write, they
// are made again at the next start.
AppSettingsManager::AppSettingsManager(const QString& file_path)
    : file_path_(file_path.isEmpty() ? default_file_path() : file_path) {
    load();
    dirty_ = false;
    cache_.clear();
    ensure_shortcuts();
}

void AppSettingsManager::load() {
    settings_ = _get_default_settings();
    QDir().mkpath(QFileInfo(file_path_).absolutePath());
    QFile file(file_path_);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    Json loaded = Json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (loaded.is_discarded() || !loaded.is_object()) {
        return;
    }
    // Must be asked before the merge, which adds real_sizes from the defaults and would make an
    // old file look current.
    const bool former_plan_sizes = !has_real_plan_sizes(loaded);
    merge_defaults(loaded, _get_default_settings());
    upgrade_former_defaults(loaded);
    upgrade_former_plan_sizes(loaded, former_plan_sizes);
    settings_ = std::move(loaded);
    cache_.clear();
}

// The save keys are upgraded first, because filling the gaps could give file_save a key, and that
// upgrade only applies while file_save is absent or empty.
void AppSettingsManager::ensure_shortcuts() {
    upgrade_former_save_keys();
    const Json stored = get(QStringLiteral("preferences.shortcuts"), Json::object());
    bool complete = stored.is_object() && !stored.empty();
    if (complete) {
        // One missing id is enough to rebuild the table. An empty stored string counts as present,
        // so an action left without a key does not get its default back.
        for (const ActionSpec& action : action_table()) {
            if (!stored.contains(action.id)) {
                complete = false;
                break;
            }
        }
    }
    if (complete) {
        return;
    }
    Json shortcuts = Json::object();
    // Defaults go in first and fix the order of the action table; assigning a stored value then
    // changes the entry in place. Stored ids the table does not know are kept, after the others.
    for (const ActionSpec& action : action_table()) {
        shortcuts[action.id] = action.default_shortcut;
    }
    if (stored.is_object()) {
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            shortcuts[it.key()] = it.value();
        }
    }
    // Held in memory: it reaches the file with the next flush.
    set(QStringLiteral("preferences.shortcuts"), shortcuts);
}

void AppSettingsManager::upgrade_former_save_keys() {
    // The first releases had no plain save: Ctrl+S was "Enregistrer sous...". Settings still holding
    // exactly those keys get today's pair; keys the user chose stay, and a new key another action
    // holds already is not given (the preferences list such doubles, and only one would answer).
    Json stored = get(QStringLiteral("preferences.shortcuts"), Json::object());
    if (!stored.is_object() || stored.value("file_save_as", Json()) != Json("Ctrl+S") ||
        !(stored.value("file_save", Json("")) == Json(""))) {
        return;
    }
    // Sequences are compared as parsed keys, not as text, so "ctrl+shift+s" counts as taken. The
    // action about to receive the key is skipped.
    auto taken_elsewhere = [&stored](const char* sequence, const char* except) {
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (it.key() != except && it.value().is_string() &&
                QKeySequence(QString::fromStdString(it.value().get<std::string>())) ==
                    QKeySequence(QString::fromLatin1(sequence))) {
                return true;
            }
        }
        return false;
    };
    stored["file_save"] = "Ctrl+S";
    stored["file_save_as"] = taken_elsewhere("Ctrl+Shift+S", "file_save_as") ? "" : "Ctrl+Shift+S";
    set(QStringLiteral("preferences.shortcuts"), stored);
}

// Walks the tree one part at a time and returns a copy, so changing the result does not change the
// settings. Although const, it fills cache_. The default is returned when a part is missing or a
// level above it is not an object; it is not remembered then, since the next caller may pass
// another.
Json AppSettingsManager::get(const QString& key, const Json& default_value) const {
    if (auto cached = cache_.find(key); cached != cache_.end()) {
        return cached->second;
    }
    const Json* node = &settings_;
    for (const std::string& part : split_key(key)) {
        if (!node->is_object()) {
            return default_value;
        }
        auto found = node->find(part);
        if (found == node->end()) {
            return default_value;
        }
        node = &*found;
    }
    if (*node != default_value) {
        cache_[key] = *node;
    }
    return *node;
}

// The null default lets one type test catch both a missing key and a value of the wrong type;
// either gives default_value.
QString AppSettingsManager::get_string(const QString& key, const QString& default_value) const {
    const Json value = get(key, nullptr);
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : default_value;
}

double AppSettingsManager::get_double(const QString& key, double default_value) const {
    const Json value = get(key, nullptr);
    return value.is_number() ? value.get<double>() : default_value;
}

// Only true and false are accepted; a stored 1 or "true" gives default_value.
bool AppSettingsManager::get_bool(const QString& key, bool default_value) const {
    const Json value = get(key, nullptr);
    return value.is_boolean() ? value.get<bool>() : default_value;
}

QStringList AppSettingsManager::get_string_list(const QString& key) const {
    QStringList result;
    const Json value = get(key, nullptr);
    if (value.is_array()) {
        for (const Json& item : value) {
            if (item.is_string()) {
                result << QString::fromStdString(item.get<std::string>());
            }
        }
    }
    return result;
}

// A cached entry holds a copy of its whole subtree, so a write makes stale the key itself, what
// lies below it and what lies above it. Setting preferences.general drops preferences and
// preferences.general.grid_color_dark but keeps preferences.shortcuts. The dot in the prefix keeps
// a key such as ui from matching ui_scale.
void AppSettingsManager::invalidate_cache(const QString& key) {
    const QString below = key + QLatin1Char('.');
    for (auto it = cache_.begin(); it != cache_.end();) {
        const QString& cached = it->first;
        const bool same_or_below = cached == key || cached.startsWith(below);
        const bool above = key.startsWith(cached + QLatin1Char('.'));
        it = (same_or_below || above) ? cache_.erase(it) : std::next(it);
    }
}

// Creates missing levels as objects but does not overwrite a level that holds something else: it
// logs an error and returns. Since the levels below a newly created one are missing too, such a
// refusal comes before any change, and the tree, the cache and the dirty flag stay as they were.
void AppSettingsManager::set(const QString& key, const Json& value, bool save_immediately) {
    const std::vector<std::string> parts = split_key(key);
    Json* node = &settings_;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        auto found = node->find(parts[i]);
        if (found == node->end()) {
            node = &((*node)[parts[i]] = Json::object());
        } else if (!found->is_object()) {
            log().error(QStringLiteral("Impossible de définir la clé de paramètre '%1'").arg(key));
            return;
        } else {
            node = &*found;
        }
    }
    (*node)[parts.back()] = value;
    invalidate_cache(key);
    dirty_ = true;
    if (save_immediately) {
        save();
    }
}

void AppSettingsManager::flush() {
    if (dirty_) {
        save();
        dirty_ = false;
    }
}

void AppSettingsManager::save() {
    try {
        if (!QDir().mkpath(QFileInfo(file_path_).absolutePath())) {
            throw std::runtime_error("impossible de créer le dossier des paramètres");
        }
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failure
        // before that leaves the previous settings in place.
        QSaveFile file(file_path_);
        if (!file.open(QIODevice::WriteOnly)) {
            throw std::runtime_error(french_error_text(file.errorString()).toStdString());
        }
        const std::string text = settings_.dump(4, ' ', true);
        file.write(text.data(), static_cast<qint64>(text.size()));
        if (QString reason; !commit_save_file(file, &reason)) {
            throw std::runtime_error(reason.toStdString());
        }
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Erreur de sauvegarde des paramètres : %1").arg(QString::fromUtf8(failure.what())),
                    failure);
    }
}

// Runs only while system_fonts is null or absent; an empty list also counts as a finished scan.
void AppSettingsManager::scan_and_cache_fonts_if_needed() {
    if (!get(QStringLiteral("system_fonts"), nullptr).is_null()) {
        return;
    }
    print_console(QStringLiteral("Scan des polices système en cours (une seule fois)..."));
    log().info(QStringLiteral("Début du scan des polices système."));
    try {
        const QStringList families = QFontDatabase::families();
        if (families.isEmpty() && QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().isEmpty()) {
            throw std::runtime_error("la base de polices est vide");
        }
        static const std::set<QString> excluded = {QStringLiteral("symbol"), QStringLiteral("marlett"),
                                                   QStringLiteral("webdings"), QStringLiteral("wingdings")};
        std::set<QString> unique; // std::set orders by UTF-16 code units
        for (const QString& family : families) {
            // Names starting with @ are the vertical variants of fonts on Windows. The excluded
            // names are matched whole and in lower case: Wingdings is left out, Wingdings 2 is
            // not.
            if (family.isEmpty() || family.startsWith(QLatin1Char('@')) || excluded.count(family.toLower())) {
                continue;
            }
            unique.insert(family);
        }
        Json list = Json::array();
        for (const QString& family : unique) {
            list.push_back(family.toStdString());
        }
        set(QStringLiteral("system_fonts"), list);
        print_console(QStringLiteral("Scan terminé. %1 polices mises en cache.").arg(unique.size()));
        log().info(QStringLiteral("Scan des polices réussi. %1 polices trouvées et mises en cache.").arg(unique.size()));
    } catch (const std::exception& failure) {
        print_console(QStringLiteral("Erreur critique lors du scan des polices : %1").arg(QString::fromUtf8(failure.what())));
        log().error(QStringLiteral("Le scan des polices système a échoué."), failure);
        set(QStringLiteral("system_fonts"), Json::array({"Arial", "Courier New", "Times New Roman", "Verdana"}));
        // Shown once the fallback list is in place, so the settings already hold font names while
        // the message is open. That list is stored like a real result, so a later call does not
        // scan again.
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, nullptr,
                                    QStringLiteral("Scan des polices échoué"),
                                    QStringLiteral("Impossible de charger la liste complète des polices système.\n\n"
                                                   "Seules les polices de base seront disponibles. Veuillez consulter "
                                                   "le fichier de log pour plus de détails."));
    }
}

} // namespace relevio
