#pragma once

#include <QImage>
#include <QColor>
#include <QString>
#include <map>

namespace relevio {

using Palette = std::map<QString, QString>;

// The two base palettes by theme name ("dark", "light").
const std::map<QString, Palette>& themes();
// The base palette of `theme_name`, the dark one for an unknown name.
Palette base_palette(const QString& theme_name);

QString _mix(const QString& color, const QString& target, double ratio);
QString lighten(const QString& color, double ratio = 0.15);
QString darken(const QString& color, double ratio = 0.15);
Palette enrich_palette(const QString& theme_name, const Palette& palette);

QString get_stylesheet(const QString& theme_name, const QString& font_family);
QString build_component_styles(const Palette& palette);

// The icon's shape (its alpha) filled with one solid colour.
QImage colorize_icon(const QImage& image, const QColor& color);
// colorize_icon with the accent blue (10, 132, 255), remembered for at most 50 images.
QImage colorize_icon_blue(const QImage& image);

} // namespace relevio
