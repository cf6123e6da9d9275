/*
 * Checks the theme helpers against fixed values: colour mixing, palette entries derived from a
 * base palette, the filled style sheet, icon recolouring and the yes/no question. A slot ending in
 * _data fills a table, and QtTest runs the slot of the same name without the suffix once per row.
 * The last slot replaces the installed dialogs with scripted ones and puts the previous ones back,
 * since the installation outlives the slot.
 */
#include "support/test_support.h"

#include "base/scripted_user_dialogs.h"
#include "base/theme.h"
#include "base/user_dialogs.h"

#include <QPainter>

using namespace relevio;

class TestTheme : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void colour_mixing_data() {
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("expected");
        // Channels are truncated, not rounded: 0x3A is 58, and 58 + 0.08 * (255 - 58) = 73.76
        // gives 73, or 49 in hex.
        QTest::newRow("lighten section") << lighten("#373A40", 0.08) << "#47494F";
        // Three-digit colours count as doubled digits, so #ABC mixes as #AABBCC: BB is 187, and
        // its half, 93.5, becomes 93 or 5D.
        QTest::newRow("short colour truncated") << _mix("#ABC", "#000", 0.5) << "#555D66";
        // 0x26 is 38, the whole part of 255 * 0.15.
        QTest::newRow("default ratio") << lighten("#000000") << "#262626";
        QTest::newRow("darken") << darken("#FFFFFF", 0.5) << "#7F7F7F";
        QTest::newRow("upper-case output") << _mix("#0a84ff", "#0a84ff", 0.3) << "#0A84FF";
        // Without the clamp a channel would reach 128 + 2.0 * (255 - 128) = 382, more than two hex
        // digits can hold.
        QTest::newRow("ratio above one is clamped") << _mix("#808080", "#FFFFFF", 2.0) << "#FFFFFF";
    }
    void colour_mixing() {
        QFETCH(QString, result);
        QFETCH(QString, expected);
        QCOMPARE(result, expected);
    }

    void derived_palette_values_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const std::vector<std::tuple<const char*, const char*, const char*>> rows = {
            {"panel_section_hover_bg", "#47494F", "#E3EEFB"}, {"scroll_handle_hover", "#778898", "#759FCF"},
            {"scroll_handle_pressed", "#8E9CAA", "#5695DB"},  {"scroll_handle_border", "#4C5D6E", "#8592A2"},
            {"status_border", "#1C2C3D", "#CCDFF4"},          {"status_text_muted", "#A5A8AD", "#6F8092"},
        };
        for (const auto& [key, dark, light] : rows) {
            QTest::newRow(qPrintable(QStringLiteral("dark %1").arg(key))) << "dark" << key << dark;
            QTest::newRow(qPrintable(QStringLiteral("light %1").arg(key))) << "light" << key << light;
        }
    }
    // The theme name is used twice, for the base colours and for the rules that derive the others
    // from them.
    void derived_palette_values() {
        QFETCH(QString, theme);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(enrich_palette(theme, base_palette(theme)).at(key), expected);
    }

    void muted_text_falls_back_to_dim_text() {
        Palette palette = base_palette(QStringLiteral("dark"));
        // With this entry gone the muted colour is #A0A0A0 instead of the #A5A8AD expected in the
        // table above.
        palette.erase(QStringLiteral("status_text_dim"));
        QCOMPARE(enrich_palette(QStringLiteral("dark"), palette).at(QStringLiteral("status_text_muted")),
                 QStringLiteral("#A0A0A0"));
    }

    void stylesheet_is_filled_for_both_themes() {
        const QString dark = get_stylesheet(QStringLiteral("dark"), QStringLiteral("Lexend"));
        const QString light = get_stylesheet(QStringLiteral("light"), QStringLiteral("Lexend"));
        QVERIFY(dark.contains(QStringLiteral("font-family: \"Lexend\", Arial, sans-serif")));
        QVERIFY(dark.contains(QStringLiteral("#2E2E2E")));
        QVERIFY(light.contains(QStringLiteral("#F5F5F7")));
        // A brace followed by a palette key is a placeholder that no value has replaced.
        QVERIFY(!dark.contains(QLatin1Char('{') + QStringLiteral("bg_")));
        QVERIFY(!light.contains(QStringLiteral("{accent")));
        // An unknown name takes the dark colours with the non-dark derivation rules.
        const QString unknown = get_stylesheet(QStringLiteral("unknown"), QStringLiteral("Lexend"));
        QVERIFY(unknown.contains(QStringLiteral("background-color: #2E2E2E;")));
        QVERIFY(unknown.contains(QStringLiteral("background: #4673A1;"))); // mix(#5A6E82, #0A84FF, 0.25)
    }

    void colorize_keeps_alpha_and_replaces_colour() {
        QImage icon(4, 4, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        icon.setPixelColor(1, 1, QColor(200, 10, 10, 255));
        icon.setPixelColor(2, 2, QColor(0, 200, 0, 128));
        const QImage blue = colorize_icon_blue(icon).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(blue.pixelColor(1, 1), QColor(10, 132, 255, 255));
        QCOMPARE(blue.pixelColor(0, 0).alpha(), 0);
        // Half-transparent pixels may lose one step of alpha to rounding in the conversions.
        QVERIFY(qAbs(blue.pixelColor(2, 2).alpha() - 128) <= 1);
        QVERIFY(colorize_icon(QImage(), Qt::red).isNull());
        // Equal cache keys mean both calls returned the same shared image data, so the second call
        // did not recolour the icon again.
        QCOMPARE(colorize_icon_blue(icon).cacheKey(), colorize_icon_blue(icon).cacheKey());
    }

    void yes_no_goes_through_the_seam() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // Taken before the move, because the unique_ptr is empty afterwards.
        ScriptedUserDialogs* dialogs = scripted.get();
        auto previous = install_user_dialogs(std::move(scripted));
        dialogs->yes_no_answers = {true};
        QVERIFY(ask_yes_no(nullptr, QStringLiteral("Titre"), QStringLiteral("Question ?"), QStringLiteral("YES")));
        // The single scripted answer is used up, so this question is recorded as unanswered and
        // counts as a no.
        QVERIFY(!ask_yes_no(nullptr, QStringLiteral("Titre"), QStringLiteral("Encore ?")));
        QCOMPARE(dialogs->asked.size(), std::size_t(2));
        QVERIFY(!dialogs->asked[1].answered);
        install_user_dialogs(std::move(previous));
    }
};

RELEVIO_TEST_MAIN(TestTheme)
#include "test_theme.moc"
