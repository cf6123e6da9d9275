#pragma once

#include <QString>
#include <variant>

namespace relevio {

// The largest logo kept: bigger files are scaled down to fit, keeping their aspect ratio.
inline constexpr int MAX_LOGO_SIDE = 2000;

struct LogoLoadError {
    QString message;
};

// Reads an image file, converts it to 8-bit RGBA, scales it down (never up) to fit within
// MAX_LOGO_SIDE × MAX_LOGO_SIDE and returns it as PNG in standard Base64 text.
std::variant<QString, LogoLoadError> load_logo_image_b64(const QString& path);

} // namespace relevio
