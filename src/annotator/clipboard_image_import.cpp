/*
 * Finds a picture in the clipboard by trying its sources in a fixed order and returning the first
 * that decodes within the size limits. Decoded images pass through bounded, raw bytes through
 * decoded, and URLs or text through load_local_image_file; a null image from any of them means
 * that the next source is tried. The optional refusal text is written only for a picture turned
 * down for its size, so ordinary unusable content stays silent.
 */
#include "annotator/clipboard_image_import.h"

#include "core/picture_reading.h"

#include <QClipboard>
#include <QFileInfo>
#include <QMimeData>
#include <QPixmap>
#include <QUrl>
#include <array>

namespace relevio {

namespace {

constexpr std::array<const char*, 6> RAW_IMAGE_FORMATS = {"image/png", "image/jpeg", "image/jpg",
                                                          "image/bmp", "image/webp", "image/tiff"};
constexpr std::array<const char*, 8> IMAGE_FILE_EXTENSIONS = {".png", ".jpg",  ".jpeg", ".bmp",
                                                              ".gif", ".webp", ".tif",  ".tiff"};
// No file system accepts a longer path; a longer text is no path worth asking about.
constexpr qsizetype MAX_PATH_CHARS = 4096;

// The dot is part of each extension and case is ignored: "plan.PNG" passes, "planpng" does not.
bool has_image_extension(const QString& path) {
    const QString lower = path.toLower();
    for (const char* extension : IMAGE_FILE_EXTENSIONS) {
        if (lower.endsWith(QLatin1String(extension))) {
            return true;
        }
    }
    return false;
}

// An image the system decoded for us is kept only when its converted size is within the limit.
QImage bounded(QImage image, QString* refusal) {
    // An empty reason means the picture is accepted.
    const QString reason = decoded_picture_reason(image);
    if (!reason.isEmpty()) {
        if (refusal) {
            *refusal = reason;
        }
        return {};
    }
    return image;
}

QImage image_of_contents(const QMimeData& contents) {
    // The variant may hold a QImage or a QPixmap. The exact type is compared first, and any other
    // content gives a null image.
    const QVariant data = contents.imageData();
    if (data.metaType() == QMetaType::fromType<QImage>()) {
        return data.value<QImage>();
    }
    if (data.metaType() == QMetaType::fromType<QPixmap>()) {
        return data.value<QPixmap>().toImage();
    }
    return {};
}

QImage decoded(const QByteArray& bytes, QString* refusal) {
    QImage image;
    QString reason;
    bool too_large = false;
    if (bytes.isEmpty() || !read_picture_data(bytes, image, reason, &too_large)) {
        // Bytes that merely fail to decode leave the refusal untouched; only the too_large flag
        // makes the reason worth passing on.
        if (refusal && too_large) {
            *refusal = reason;
        }
        return {};
    }
    return image;
}

} // namespace

QString clipboard_text_as_path(const QString& text) {
    QString path = text.trimmed();
    // The length test keeps a lone quote character from counting as both the opening and the
    // closing one. A quoted text of 10 characters yields the 8 between the quotes.
    if (path.size() >= 2 && path.startsWith(QLatin1Char('"')) && path.endsWith(QLatin1Char('"'))) {
        path = path.mid(1, path.size() - 2);
    }
    return path;
}

QImage load_local_image_file(const QString& path, QString* refusal) {
    // These tests look at the text alone, so clipboard text that is plainly no image path is
    // turned away before the file system is asked.
    if (path.isEmpty() || path.size() > MAX_PATH_CHARS || !has_image_extension(path)) {
        return {};
    }
    // A named pipe or a device would block the reader forever; only plain files are read.
    const QFileInfo info(path);
    if (!info.isFile()) {
        return {};
    }
    QImage image;
    QString reason;
    bool too_large = false;
    if (!read_picture(path, image, reason, &too_large)) {
        if (refusal && too_large) {
            *refusal = reason;
        }
        return {};
    }
    return image;
}

QImage find_clipboard_image(const QImage& clipboard_image, const QMimeData* contents, QString* refusal) {
    try {
        if (!clipboard_image.isNull()) {
            // A refusal here does not end the search: the contents may also offer a form that
            // fits. If several sources are refused for size, the last reason replaces the earlier
            // ones.
            if (QImage image = bounded(clipboard_image, refusal); !image.isNull()) {
                return image;
            }
        }
        if (!contents) {
            return {};
        }
        if (contents->hasImage()) {
            const QImage image = bounded(image_of_contents(*contents), refusal);
            if (!image.isNull()) {
                return image;
            }
        }
        for (const char* format : RAW_IMAGE_FORMATS) {
            if (contents->hasFormat(QLatin1String(format))) {
                const QImage image = decoded(contents->data(QLatin1String(format)), refusal);
                if (!image.isNull()) {
                    return image;
                }
            }
        }
        if (contents->hasFormat(QStringLiteral("application/x-qt-image"))) {
            const QImage image = decoded(contents->data(QStringLiteral("application/x-qt-image")), refusal);
            if (!image.isNull()) {
                return image;
            }
        }
        if (contents->hasUrls()) {
            for (const QUrl& url : contents->urls()) {
                // Remote addresses are passed over, so nothing is fetched from a network address
                // here.
                if (!url.isLocalFile()) {
                    continue;
                }
                const QImage image = load_local_image_file(url.toLocalFile(), refusal);
                if (!image.isNull()) {
                    return image;
                }
            }
        }
        if (contents->hasText()) {
            const QString text = contents->text();
            // The extra 64 characters leave room for quotes and white space that are stripped
            // next. A path of 4096 characters in quotes has 4098 and passes here, then meets the
            // exact limit in load_local_image_file.
            if (text.size() <= MAX_PATH_CHARS + 64) {
                return load_local_image_file(clipboard_text_as_path(text), refusal);
            }
        }
    } catch (const std::exception&) {
        // An unreadable clipboard is a clipboard without an image.
    }
    return {};
}

QImage find_clipboard_image(const QClipboard& clipboard, QString* refusal) {
    return find_clipboard_image(clipboard.image(), clipboard.mimeData(), refusal);
}

} // namespace relevio
