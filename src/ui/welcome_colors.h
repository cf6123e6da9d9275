#pragma once

#include <QString>

namespace relevio {

class AppSettingsManager;

// The three colours of the welcome screen's texts, from the theme in the settings (dark without
// settings, with the accent #0A84FF), and the theme they were taken from.
struct WelcomeColors {
    QString theme = QStringLiteral("dark");
    QString accent = QStringLiteral("#0A84FF");
    QString text_main = QStringLiteral("#F0F0F0");
    QString text_dim = QStringLiteral("#A0A0A0");

    static WelcomeColors from_settings(const AppSettingsManager* settings);
    // The theme the settings name, dark without settings.
    static QString theme_of(const AppSettingsManager* settings);
};

} // namespace relevio
