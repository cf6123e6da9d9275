/*
 * Checks the settings store against its JSON file: what is filled in on loading, what is converted
 * from older files, and how dotted keys are read and written. Each test starts without a file and
 * writes one first when it needs stored values, because loading, merging and conversion happen in
 * the constructor. Changes then stay in memory, with is_dirty() telling that some are waiting,
 * until flush() or a set() that asks for saving.
 */
#include "support/test_support.h"

#include "base/action_table.h"
#include "base/app_settings_manager.h"
#include "base/logger.h"
#include "base/scripted_user_dialogs.h"

#include <QFile>
#include <QTemporaryDir>

using namespace relevio;

namespace {
// QVERIFY returns from the function it is in, which is why this helper returns void. On failure
// the test is marked as failed, but its remaining lines still run.
void write_file(const QString& path, const QByteArray& content) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A file that cannot be opened gives JSON null, while malformed text makes parse() throw and so
// fails the test.
Json read_json(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("settings.json")); }

private Q_SLOTS:
    // Also runs before each row of a data-driven test, so no row sees the file of the one before.
    void init() { QFile::remove(path()); }

    void first_start_writes_every_default_and_the_shortcuts_on_flush() {
        AppSettingsManager settings(path());
        // Building the store writes nothing by itself; the file appears with flush().
        QVERIFY(!QFile::exists(path()));
        QVERIFY(settings.is_dirty()); // the shortcuts were filled in
        settings.flush();
        const Json written = read_json(path());
        Json expected = AppSettingsManager::_get_default_settings();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            QVERIFY2(written.contains(it.key()), it.key().c_str());
        }
        // Null means that fonts were not scanned yet, unlike an empty list, which stands for a
        // finished scan.
        QVERIFY(written["system_fonts"].is_null());
        const Json& shortcuts = written["preferences"]["shortcuts"];
        // Checked before the walk below, which moves through both lists together and would run
        // past the end if the shortcuts were fewer.
        QCOMPARE(shortcuts.size(), action_table().size());
        auto entry = shortcuts.begin();
        for (const ActionSpec& action : action_table()) {
            QCOMPARE(QString::fromStdString(entry.key()), QString::fromLatin1(action.id));
            QCOMPARE(QString::fromStdString(entry.value().get<std::string>()), QString::fromLatin1(action.default_shortcut));
            ++entry;
        }
    }

    void file_is_indented_by_four_and_escapes_non_ascii() {
        AppSettingsManager settings(path());
        // The third argument has the change written at once, so the file can be read without
        // flush().
        settings.set(QStringLiteral("custom"), "Propriétés", true);
        QFile file(path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // "theme" comes first because keys keep their insertion order.
        QVERIFY(text.startsWith("{\n    \"theme\": \"dark\","));
        QVERIFY(text.contains("\"custom\": \"Propri\\u00e9t\\u00e9s\""));
    }

    void loaded_file_is_merged_with_the_defaults() {
        // Merging goes down into nested maps: "general" stores one colour here, and its other keys
        // must still get their defaults. Keys unknown to the program are kept too.
        write_file(path(), "{\"theme\": \"light\", \"unknown\": {\"kept\": 1}, \"system_fonts\": null,"
                           " \"preferences\": {\"general\": {\"grid_color_dark\": \"#123456\"},"
                           " \"shortcuts\": {\"file_open\": \"\", \"extra\": \"X\"}}}");
        AppSettingsManager settings(path());
        QCOMPARE(settings.get_string(QStringLiteral("theme")), QStringLiteral("light"));
        QCOMPARE(settings.get(QStringLiteral("unknown.kept")).get<int>(), 1);
        QCOMPARE(settings.get_string(QStringLiteral("preferences.general.grid_color_dark")), QStringLiteral("#123456"));
        QCOMPARE(settings.get_string(QStringLiteral("preferences.general.grid_color_light")),
                 QStringLiteral("#878787"));
        QCOMPARE(settings.get(QStringLiteral("preferences.general.properties_dock_width")).get<int>(), 230);
        // A stored null is a value, so the fallback is not returned; that is for absent keys.
        QVERIFY(settings.get(QStringLiteral("system_fonts"), "absent").is_null());
        // Missing shortcut ids take their defaults; stored values win, empty ones too.
        QCOMPARE(settings.get_string(QStringLiteral("preferences.shortcuts.file_open"), "?"), QString());
        QCOMPARE(settings.get_string(QStringLiteral("preferences.shortcuts.file_new")), QStringLiteral("Ctrl+N"));
        QCOMPARE(settings.get_string(QStringLiteral("preferences.shortcuts.extra")), QStringLiteral("X"));
        QVERIFY(settings.is_dirty()); // the completed shortcuts reach the file at the next flush
    }

    void complete_shortcuts_leave_the_store_clean() {
        {
            AppSettingsManager first(path());
            // Writes the filled-in shortcuts, so the second store finds nothing to add and has no
            // reason to be dirty.
            first.flush();
        }
        AppSettingsManager second(path());
        QVERIFY(!second.is_dirty());
    }

    void invalid_file_gives_the_defaults() {
        // The parse error must not leave the constructor; the store then starts as if there were
        // no file.
        write_file(path(), "{ not json");
        AppSettingsManager settings(path());
        QCOMPARE(settings.get_string(QStringLiteral("theme")), QStringLiteral("dark"));
        QCOMPARE(settings.get(QStringLiteral("preferences.defaults.wall_thickness")).get<double>(), 8.0);
    }

    void grid_colours_of_the_first_release_give_way_to_visible_ones() {
        write_file(path(), "{\"preferences\": {\"general\": {\"grid_color_dark\": \"#4f4f4f\","
                           " \"grid_color_light\": \"#DCDCDC\"}}}");
        AppSettingsManager former(path());
        QCOMPARE(former.get_string(QStringLiteral("preferences.general.grid_color_dark")),
                 QStringLiteral("#9A9A9A"));
        QCOMPARE(former.get_string(QStringLiteral("preferences.general.grid_color_light")),
                 QStringLiteral("#878787"));
        // A colour the user chose stays.
        write_file(path(), "{\"preferences\": {\"general\": {\"grid_color_dark\": \"#505050\"}}}");
        // #505050 is just one step away from the former #4f4f4f, so the conversion has to match
        // the exact old value and not a similar grey.
        AppSettingsManager chosen(path());
        QCOMPARE(chosen.get_string(QStringLiteral("preferences.general.grid_color_dark")),
                 QStringLiteral("#505050"));
    }

    // QTestLib calls the function ending in _data first and runs the test of the same name once
    // per row. The column names must match those in QFETCH.
    void plan_sizes_of_the_first_release_become_real_ones_once_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<double>("door");
        QTest::addColumn<double>("window");
        // The former defaults were 1.6 m and 2 m shown as 80 and 100 cm: they become 80 cm and 1 m.
        QTest::newRow("former defaults") << QByteArray(R"({"preferences": {"defaults": {"door_width": 80.0,
            "window_width": 100.0, "wall_thickness": 8.0}}})")
                                         << 40.0 << 50.0;
        // Each size is judged by itself: 45 is no former default and stays, while 100 is one and
        // is halved to 50.
        QTest::newRow("sizes the user chose") << QByteArray(R"({"preferences": {"defaults": {"door_width": 45,
            "window_width": 100}}})") << 45.0 << 50.0;
        // Once migrated, a size equal to a former default is the user's.
        QTest::newRow("already real") << QByteArray(R"({"preferences": {"defaults": {"door_width": 80,
            "window_width": 100, "real_sizes": true}}})")
                                      << 80.0 << 100.0;
        // With nothing stored, the current defaults apply, and they are the same sizes as the
        // converted ones.
        QTest::newRow("no defaults at all") << QByteArray("{}") << 40.0 << 50.0;
    }
    void plan_sizes_of_the_first_release_become_real_ones_once() {
        QFETCH(QByteArray, stored);
        QFETCH(double, door);
        QFETCH(double, window);
        write_file(path(), stored);
        {
            AppSettingsManager settings(path());
            QCOMPARE(settings.get_double(QStringLiteral("preferences.defaults.door_width"), 0), door);
            QCOMPARE(settings.get_double(QStringLiteral("preferences.defaults.window_width"), 0), window);
            // The wall thickness is not halved: 8 stays 8, whether stored or filled in from the
            // defaults.
            QCOMPARE(settings.get_double(QStringLiteral("preferences.defaults.wall_thickness"), 0), 8.0);
            settings.flush();
        }
        // Loads what the first store wrote. The size must come back unchanged, so a conversion may
        // not be applied on top of its own result.
        AppSettingsManager again(path());
        QCOMPARE(again.get_double(QStringLiteral("preferences.defaults.door_width"), 0), door);
    }

    void former_save_keys_give_way_to_a_plain_save_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("save_as");
        // The first releases' pair, written out or with no plain save at all.
        QTest::newRow("former pair") << QByteArray(R"({"file_save": "", "file_save_as": "Ctrl+S"})")
                                     << "Ctrl+S"
                                     << "Ctrl+Shift+S";
        // The absent file_save must be told from one the user set: it is treated like the former
        // empty one, and Save As gives up Ctrl+S.
        QTest::newRow("no plain save stored") << QByteArray(R"({"file_save_as": "Ctrl+S"})") << "Ctrl+S"
                                              << "Ctrl+Shift+S";
        // Ctrl+Shift+S is the user's for another action: it is not given twice.
        QTest::newRow("new key taken")
            << QByteArray(R"({"file_save_as": "Ctrl+S", "ann_copy": "Ctrl+Shift+S"})") << "Ctrl+S"
            << "";
        // Keys the user chose stay as they are.
        QTest::newRow("chosen save as") << QByteArray(R"({"file_save": "", "file_save_as": "F12"})") << ""
                                        << "F12";
        // Save As keeps Ctrl+S here because Save has a key of its own; the swap needs both halves
        // of the old pair.
        QTest::newRow("chosen save") << QByteArray(R"({"file_save": "F2", "file_save_as": "Ctrl+S"})") << "F2"
                                     << "Ctrl+S";
    }

    void former_save_keys_give_way_to_a_plain_save() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, save);
        QFETCH(QString, save_as);
        write_file(path(), "{\"preferences\": {\"shortcuts\": " + stored + "}}");
        AppSettingsManager settings(path());
        // "?" would show up if the key were absent, so an empty expected value really means a
        // stored empty shortcut.
        QCOMPARE(settings.get_string(QStringLiteral("preferences.shortcuts.file_save"), "?"), save);
        QCOMPARE(settings.get_string(QStringLiteral("preferences.shortcuts.file_save_as"), "?"), save_as);
    }

    void dotted_keys_and_their_defaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The expected values are JSON text as dump() writes it, so strings carry their own
        // quotes.
        QTest::newRow("top level") << "theme" << "\"dark\"";
        QTest::newRow("nested") << "preferences.general.grid_color_dark"
                                << "\"#9A9A9A\"";
        QTest::newRow("missing leaf") << "preferences.general.nope" << "\"default\"";
        QTest::newRow("missing branch") << "nope.deeper" << "\"default\"";
        // "theme" holds a text and cannot have children, so the lookup gives the fallback and does
        // not fail.
        QTest::newRow("through a text") << "theme.sub" << "\"default\"";
        // The list of recent projects has no built-in default, so a caller gets the fallback until
        // one is stored.
        QTest::newRow("absent recent projects") << "recent_projects" << "\"default\"";
    }
    void dotted_keys_and_their_defaults() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        AppSettingsManager settings(path());
        QCOMPARE(QString::fromStdString(settings.get(key, "default").dump()), expected);
    }

    void reads_follow_writes_above_and_below_a_cached_key() {
        AppSettingsManager settings(path());
        const QString leaf = QStringLiteral("preferences.general.grid_color_dark");
        QCOMPARE(settings.get_string(leaf), QStringLiteral("#9A9A9A"));  // now cached
        // Both levels are now cached, so each write below has to refresh an entry other than its
        // own.
        settings.get(QStringLiteral("preferences.general"));             // cache the branch too
        Json replacement = Json::object();
        replacement["grid_color_dark"] = "#000001";
        // A write above a cached key: the leaf must not go on giving its old colour.
        settings.set(QStringLiteral("preferences.general"), replacement);
        QCOMPARE(settings.get_string(leaf), QStringLiteral("#000001"));
        // The opposite direction: the cached branch must show the new leaf.
        settings.set(leaf, "#000002");
        QCOMPARE(settings.get(QStringLiteral("preferences.general"))["grid_color_dark"].get<std::string>(),
                 std::string("#000002"));
        QCOMPARE(settings.get_string(leaf), QStringLiteral("#000002"));
    }

    void set_creates_intermediate_maps_but_not_through_a_value() {
        AppSettingsManager settings(path());
        settings.set(QStringLiteral("a.b.c"), 3);
        QCOMPARE(settings.get(QStringLiteral("a.b.c")).get<int>(), 3);
        QVERIFY(settings.get(QStringLiteral("a.b")).is_object());

        QTemporaryDir log_dir;
        // Sends the log to a file of this test, so that the error can be read back.
        log().open(log_dir.filePath(QStringLiteral("log.txt")));
        // "theme" holds a text. Making a map of it would destroy the stored theme, so the write is
        // refused and logged.
        settings.set(QStringLiteral("theme.colour"), "red");
        QCOMPARE(settings.get_string(QStringLiteral("theme")), QStringLiteral("dark"));
        // The log is still open at this point, so the message must already be on disk and not in a
        // buffer.
        QFile log_file(log_dir.filePath(QStringLiteral("log.txt")));
        QVERIFY(log_file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log_file.readAll())
                    .contains(QStringLiteral(" - ERROR - [RelevioApp:") ) );
    }

    void font_scan_runs_once_and_filters() {
        write_file(path(), "{\"system_fonts\": []}");
        {
            AppSettingsManager settings(path());
            settings.scan_and_cache_fonts_if_needed();
            QVERIFY(settings.get(QStringLiteral("system_fonts")).empty()); // an empty list is a done scan
        }
        // Without the file the next store starts from null again, and this time the scan does run.
        QFile::remove(path());
        AppSettingsManager settings(path());
        settings.scan_and_cache_fonts_if_needed();
        const QStringList fonts = settings.get_string_list(QStringLiteral("system_fonts"));
        QVERIFY(settings.get(QStringLiteral("system_fonts")).is_array());
        QStringList sorted = fonts;
        // Compares by character code, so capitals come before small letters; a list sorted by the
        // rules of a language could differ.
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(fonts, sorted);
        for (const QString& family : fonts) {
            // On Windows, a leading @ marks the variant of a font meant for vertical text.
            QVERIFY(!family.isEmpty() && !family.startsWith(QLatin1Char('@')));
            QVERIFY(family.toLower() != QLatin1String("symbol"));
        }
        // Works on a copy, since removeDuplicates() changes the list; it returns how many entries
        // it removed, so 0 means there were no repeats.
        QCOMPARE(QStringList(fonts).removeDuplicates(), qsizetype(0));
        QVERIFY(settings.is_dirty());
    }
};

RELEVIO_TEST_MAIN(TestSettings)
#include "test_settings.moc"
