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

// Before anything is decoded: empty when a picture of that size, once converted to the 4 bytes a
// pixel that it is shown and adjusted in, fits the allocation limit; otherwise the French reason.
// A 1-bit PNG of 30 000 × 30 000 pixels decodes to 112 MB, then converts to 3.6 GB: the check is
// on what it becomes, not on what the decoder holds.
QString converted_size_reason(QSize size);

// Decodes a picture after the checks above. 16-bit and palette PNG scans are brought to 8 bits
// per channel while they are decoded, so that they cost no more than an ordinary scan of their
// size. False with the French reason when the picture is refused or cannot be read.
// `refused_for_size`, when given, tells a picture refused by those checks (which the user should
// hear of) from one that simply does not decode.
bool read_picture(const QString& path, QImage& image, QString& reason, bool* refused_for_size = nullptr);

// The filter of a file dialog that chooses a picture: every format the image plugins can read
// (PNG, JPEG, TIFF, WebP, GIF, BMP... as installed), then all files.
QString picture_file_filter();

// The same checks and decoding for a picture held in memory (a clipboard's or a drop's bytes).
bool read_picture_data(const QByteArray& data, QImage& image, QString& reason,
                       bool* refused_for_size = nullptr);

// An image that came decoded from elsewhere (the system's clipboard): empty when it may be kept
// and converted, otherwise the French reason.
QString decoded_picture_reason(const QImage& image);

} // namespace relevio
