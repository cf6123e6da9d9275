/*
 * Decodes the picture, converts, shrinks and re-encodes it in memory, stopping with a
 * LogoLoadError if reading or PNG encoding fails.
 */
#include "annotator/tools/logo_image_loader.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

namespace relevio {

std::variant<QString, LogoLoadError> load_logo_image_b64(const QString& path) {
    QImageReader reader(path);
    QImage image;
    if (!reader.read(&image)) {
        return LogoLoadError{reader.errorString()};
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.width() > MAX_LOGO_SIDE || image.height() > MAX_LOGO_SIDE) {
        // A 4000 × 1000 picture becomes 2000 × 500; without the size test, a 100 × 50 one would be
        // enlarged.
        image = image.scaled(MAX_LOGO_SIDE, MAX_LOGO_SIDE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return LogoLoadError{QStringLiteral("encodage PNG impossible")};
    }
    return QString::fromLatin1(png.toBase64());
}

} // namespace relevio
