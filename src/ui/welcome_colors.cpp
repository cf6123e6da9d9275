/*
 * Picks the welcome screen's colours: the theme's name selects a palette, whose entries replace
 * the struct's defaults wherever they are present and not empty.
 */
#include "ui/welcome_colors.h"

#include "base/app_settings_manager.h"
#include "base/theme.h"

namespace relevio {

QString WelcomeColors::theme_of(const AppSettingsManager* settings) {
    return settings ? settings->get_string(QStringLiteral("theme"), QStringLiteral("dark")) : QStringLiteral("dark");
}

WelcomeColors WelcomeColors::from_settings(const AppSettingsManager* settings) {
    WelcomeColors colors;
    const QString theme = theme_of(settings);
    colors.theme = theme;
    const Palette palette = enrich_palette(theme, base_palette(theme));
    auto take = [&palette](const char* key, QString& target) {
        const auto found = palette.find(QLatin1String(key));
        if (found != palette.end() && !found->second.isEmpty()) {
            target = found->second;
        }
    };
    // Without settings the accent keeps its default, while the two text colours are still looked
    // up in the dark palette.
    if (settings) {
        take("accent", colors.accent);
    }
    take("text_main", colors.text_main);
    take("text_dim", colors.text_dim);
    return colors;
}

} // namespace relevio
