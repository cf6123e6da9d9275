#pragma once

#include <QImage>
#include <QString>

namespace relevio {

// Before anything is decoded: empty when the size that the picture's header claims is one its file
// could hold, otherwise the French reason for refusing it. A few kilobytes cannot hold a scan of
// 16 000 × 16 000 pixels, and decoding what they claim would cost gigabytes for nothing.
QString implausible_picture_reason(const QString& path);

// A blank image for a decoder to fill. A large one lies in memory that the system may map in
// 2 MB pages: a fresh 96 MB buffer otherwise costs some 24 000 page faults, about as long as
// decoding a JPEG into it. Null when the size passes the decoder's allocation limit, so that
// the decoder still refuses it with its own reason.
QImage allocate_picture(QSize size, QImage::Format format);

// Decodes a picture after the check above. 16-bit and palette PNG scans are brought to 8 bits
// per channel while they are decoded, so that they cost no more than an ordinary scan of their
// size. False with the French reason when the picture is refused or cannot be read.
bool read_picture(const QString& path, QImage& image, QString& reason);

} // namespace relevio
