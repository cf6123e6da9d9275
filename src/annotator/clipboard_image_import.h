#pragma once

#include <QImage>
#include <QString>

class QClipboard;
class QMimeData;

namespace relevio {

// The picture the clipboard offers as a new background, or a null image. Sources, the first usable
// one winning: the clipboard's image; the image data of its contents; the raw bytes of
// "image/png", "image/jpeg", "image/jpg", "image/bmp", "image/webp", "image/tiff"; the bytes of
// "application/x-qt-image"; the first local image file among its URLs; its text as the path of a
// local image file. Every source is read within the limits of any picture (a size its bytes could
// hold, and no more than the allocation limit once at 4 bytes a pixel); a source refused for its
// size is passed over and its reason, in French, given in `refusal` when no other source serves.
// Never throws.
QImage find_clipboard_image(const QClipboard& clipboard, QString* refusal = nullptr);
QImage find_clipboard_image(const QImage& clipboard_image, const QMimeData* contents,
                            QString* refusal = nullptr);

// A path taken from the clipboard is read as an image and nothing else: only an existing regular
// file with an image extension, decoded by the image reader within the limits. Null otherwise, with
// the reason of a refusal in `refusal`.
QImage load_local_image_file(const QString& path, QString* refusal = nullptr);

// The text of the contents as a path: surrounding white space, then surrounding double quotes,
// removed.
QString clipboard_text_as_path(const QString& text);

} // namespace relevio
