#pragma once

#include <QImage>
#include <QString>

namespace relevio {

// Before anything is decoded: empty when the size that the picture's header claims is one its file
// could hold, otherwise the French reason for refusing it. A few kilobytes cannot hold a scan of
// 16 000 × 16 000 pixels, and decoding what they claim would cost gigabytes for nothing.
QString implausible_picture_reason(const QString& path);

// Decodes a picture after the check above. 16-bit and palette PNG scans are brought to 8 bits
// per channel while they are decoded, so that they cost no more than an ordinary scan of their
// size. False with the French reason when the picture is refused or cannot be read.
bool read_picture(const QString& path, QImage& image, QString& reason);

} // namespace relevio
