#include "annotator/tools/logo_image_loader.h"

#include "core/picture_reading.h"

#include <QBuffer>
#include <QImage>

namespace relevio {

std::variant<QString, LogoLoadError> load_logo_image_b64(const QString& path) {
    // Within the limits of any picture: a forged size is refused before it is decoded.
    QImage image;
    QString reason;
    if (!read_picture(path, image, reason)) {
        return LogoLoadError{reason};
    }
    image = image.convertToFormat(QImage::Format_RGBA8888);
    if (image.width() > MAX_LOGO_SIDE || image.height() > MAX_LOGO_SIDE) {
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
