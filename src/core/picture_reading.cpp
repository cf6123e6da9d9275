/*
 * Checks a picture's claimed size before decoding it, then decodes it from a path or from bytes in
 * memory. Both readers first weigh the header's size against the number of bytes, then against the
 * allocation limit; these two refusals are what set `refused_for_size`. After that, a path whose
 * header shows a 16-bit or palette PNG goes through libpng, while the rest, and any picture in
 * memory, goes through QImageReader. Both decoders can fill a buffer from `allocate_picture`.
 * Reasons travel as strings, and an empty one means the picture is accepted.
 */
#include "core/picture_reading.h"

#include "base/system_error_text.h"
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>
#include <cstring>
#include <limits>
#include <png.h>
#include <vector>

#ifdef Q_OS_LINUX
#include <cstdint>
#include <sys/mman.h>
#endif

namespace relevio {

namespace {

// Below this many pixels a picture costs little whatever its file holds.
constexpr qint64 kUncheckedPixels = 4096LL * 4096;

// The most pixels one byte of each format can describe in a real picture, with a wide margin:
// deflate stops near 1 000:1 (8 pixels a byte at 1 bit per pixel), and a JPEG spends at least
// a bit on each 8 × 8 block.
qint64 max_pixels_per_byte(const QByteArray& format) {
    // One bit for an 8 × 8 block is 512 pixels a byte, so 4096 leaves a factor of eight.
    if (format == "jpeg" || format == "jpg") {
        return 4096;
    }
    if (format == "bmp") {
        return 256; // run lengths of at most 255 pixels
    }
    // At 1 bit per pixel, 1 000:1 gives about 8 000 pixels a byte; 16384 is twice that.
    if (format == "png") {
        return 16384;
    }
    // Formats not named above, or not detected, get the loosest ratio.
    return 65536;
}

#ifdef Q_OS_LINUX
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// Below this a picture is cheap to place anywhere.
constexpr qint64 kLargePictureBytes = 16LL * 1024 * 1024;

// Keeps what `munmap` needs: the address `mmap` returned and the full length. The aligned pixel
// address inside the block would not do.
struct Mapping {
    void* base;
    std::size_t length;
};

// QImage calls this once the last copy sharing the pixels is gone. `allocate_picture` calls it
// itself when no image took the mapping over.
void release_mapping(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->base, mapping->length);
    delete mapping;
}
#endif

// Passed to libpng as both its input and its error pointer. The message starts zeroed and at most
// 255 characters are copied in, so it stays terminated.
struct PngSource {
    QFile* file = nullptr;
    char message[256] = {};
};

// libpng expects the exact length asked for. A short read must end in `png_error`, which does not
// return, or the decoder would go on with stale bytes.
void png_source_read(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source->file->read(reinterpret_cast<char*>(data), static_cast<qint64>(length)) !=
        static_cast<qint64>(length)) {
        png_error(png, "fichier tronqué");
    }
}

// An error handler must not return to libpng. The text is copied first because the jump leads to
// the code that destroys the read structure.
void png_source_error(png_structp png, png_const_charp message) {
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::strncpy(source->message, message, sizeof(source->message) - 1);
    png_longjmp(png, 1);
}

void png_source_warning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump: the image and the row table are made by the caller, and
// nothing with a destructor is created between the jump and its target.
bool decode_png_rows(PngSource& source, QImage& image, std::vector<png_bytep>& rows, qint64 byte_limit) {
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, png_source_error, png_source_warning);
    if (!png) {
        std::strncpy(source.message, "libpng", sizeof(source.message) - 1);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // `setjmp` gives 0 on the first pass; a later libpng error comes back here with a nonzero
    // value and takes the cleanup branch. This must stand before the first call that reads the
    // file.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, png_source_read);
    png_set_user_limits(png, 1000000, 1000000);
    png_set_chunk_malloc_max(png, 64 * 1024 * 1024);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int color_type = png_get_color_type(png, info);
    const int bit_depth = png_get_bit_depth(png, info);
    // The limits set above cap each side at 1 000 000, so this product stays at or below 4 × 10^12
    // and cannot overflow. They also make the later casts to int fit.
    if (static_cast<qint64>(width) * height * 4 > byte_limit) {
        std::strncpy(source.message, "image trop grande", sizeof(source.message) - 1);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // Transparency may come from an alpha channel or from a tRNS chunk. This one flag chooses both
    // the image format and the filler below, which must agree.
    const bool alpha = (color_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (bit_depth == 16) {
        png_set_scale_16(png);
    }
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        if (bit_depth < 8) {
            png_set_expand_gray_1_2_4_to_8(png);
        }
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // The transforms down to `png_read_update_info` bring every row to four 8-bit channels in the
    // image's byte order. They must be requested before that call, which fixes the row layout.
    png_set_bgr(png); // a 32-bit pixel 0xAARRGGBB lies in memory as B, G, R, A
    if (!alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
#else
    if (!alpha) {
        png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    } else {
        png_set_swap_alpha(png);
    }
#endif
    // An interlaced file gives its rows over several passes; with this set, `png_read_image`
    // merges them into full rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image = allocate_picture(QSize(static_cast<int>(width), static_cast<int>(height)),
                             alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) {
        std::strncpy(source.message, "mémoire insuffisante", sizeof(source.message) - 1);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The scan's resolution goes with its pixels: the export writes it back.
    png_uint_32 x_dpm = 0;
    png_uint_32 y_dpm = 0;
    int unit = PNG_RESOLUTION_UNKNOWN;
    // The resolution is kept when both axes are given in metres and are nonzero. The upper bound
    // also keeps the casts to int in range.
    if (png_get_pHYs(png, info, &x_dpm, &y_dpm, &unit) && unit == PNG_RESOLUTION_METER && x_dpm > 0 &&
        y_dpm > 0 && x_dpm <= 1000000 && y_dpm <= 1000000) {
        image.setDotsPerMeterX(static_cast<int>(x_dpm));
        image.setDotsPerMeterY(static_cast<int>(y_dpm));
    }
    // libpng writes straight into the image through these pointers. The image is not shared yet,
    // so `scanLine` does not move its pixels between calls.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = image.scanLine(static_cast<int>(y));
    }
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// 16-bit PNG scans decode to 8 bytes a pixel and palette ones to a palette image converted
// afterwards: both are read to 4 bytes a pixel directly.
bool needs_png_conversion(const QString& path) {
    // Reads the start of the file: 8 signature bytes, a 4-byte length, "IHDR", width and height of
    // 4 bytes each, then bit depth at offset 24 and colour type at 25. A file that is unreadable
    // or too short answers false, which leaves QImageReader to report the error.
    QFile file(path);
    char header[26];
    if (!file.open(QIODevice::ReadOnly) || file.read(header, 26) != 26 ||
        std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(header + 12, "IHDR", 4) != 0) {
        return false;
    }
    const int bit_depth = static_cast<unsigned char>(header[24]);
    const int color_type = static_cast<unsigned char>(header[25]);
    return bit_depth == 16 || color_type == PNG_COLOR_TYPE_PALETTE;
}

} // namespace

QImage allocate_picture(QSize size, QImage::Format format) {
    if (size.isEmpty() || format <= QImage::Format_Invalid || format >= QImage::NImageFormats) {
        return QImage();
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines are padded to 32 bits: 33 pixels at 1 bit give (33 + 31) / 32 * 4 = 8 bytes.
    const qint64 bytes_per_line = (static_cast<qint64>(size.width()) * depth + 31) / 32 * 4;
    const qint64 bytes = bytes_per_line * size.height();
    // The reader's limit is in megabytes, and 0 means none.
    const qint64 limit = static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024;
    if (limit > 0 && bytes > limit) {
        return QImage();
    }
#ifdef Q_OS_LINUX
    // A 5 000 × 5 000 picture at 32 bits takes 100 000 000 bytes and is mapped; one of 1 000 × 1
    // 000 takes 4 000 000 and falls through to QImage, as does a failed mapping.
    if (bytes >= kLargePictureBytes && bytes_per_line <= std::numeric_limits<int>::max()) {
        // One page more than needed, so that the pixels can start on a 2 MB boundary.
        const std::size_t length = static_cast<std::size_t>(bytes) + kHugePage;
        void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base != MAP_FAILED) {
            // Rounds up to the next 2 MB boundary: 0x201000 becomes 0x400000. The shift is less
            // than one huge page, so the pixels still end inside the mapping.
            const auto start = (reinterpret_cast<std::uintptr_t>(base) + kHugePage - 1) & ~(kHugePage - 1);
            auto* pixels = reinterpret_cast<uchar*>(start);
            // Only a hint: where it is refused, the pixels take ordinary pages.
            madvise(pixels, static_cast<std::size_t>(bytes), MADV_HUGEPAGE);
            auto* mapping = new Mapping{base, length};
            // The image uses these pixels without copying them and frees them through
            // `release_mapping`. If QImage rejects the arguments it takes nothing over, hence the
            // release by hand below.
            QImage image(pixels, size.width(), size.height(), static_cast<qsizetype>(bytes_per_line), format,
                         release_mapping, mapping);
            if (!image.isNull()) {
                return image;
            }
            release_mapping(mapping);
        }
    }
#endif
    return QImage(size, format);
}

namespace {
// A 16 000 × 16 000 PNG claims 256 000 000 pixels. In 10 000 bytes that is 25 600 a byte, above
// 16384, and it is refused; in 20 000 bytes it is 12 800 and passes.
QString implausible_reason(QImageReader& reader, qint64 byte_count) {
    const QSize size = reader.size();
    if (!size.isValid()) {
        return QString(); // the decoder will say what is wrong
    }
    const qint64 pixels = static_cast<qint64>(size.width()) * size.height();
    // At least 1, so that an empty file does not divide by zero.
    const qint64 file_size = std::max<qint64>(byte_count, 1);
    if (pixels <= kUncheckedPixels || pixels / file_size <= max_pixels_per_byte(reader.format())) {
        return QString();
    }
    const QLocale french(QLocale::French, QLocale::France);
    return QStringLiteral(
               "l'image annonce %1 × %2 pixels pour un fichier de %3 octets, ce qu'aucune image réelle "
               "ne fait : elle est refusée")
        .arg(size.width())
        .arg(size.height())
        .arg(french.toString(byte_count));
}

qint64 allocation_limit_bytes() {
    return QImageReader::allocationLimit() > 0
               ? static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024
               : std::numeric_limits<qint64>::max();
}

// Decodes with the reader into `image`, reusing it when it has the size and format already.
bool decode_with(QImageReader& reader, QImage& image, QString& reason) {
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    // An image shared with another holder is not reused: writing to it would first copy its
    // pixels. Without a usable size or format, the reader allocates for itself.
    if (size.isValid() && !(image.size() == size && image.format() == format && image.isDetached())) {
        image = allocate_picture(size, format);
    }
    if (!reader.read(&image)) {
        reason = reader.errorString();
        // A failed read may have filled part of the image, so the caller gets a null one.
        image = QImage();
        return false;
    }
    return true;
}
} // namespace

QString picture_file_filter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString name = QString::fromLatin1(format).toLower();
        // Vector and icon formats are no plans; a page description is not read here.
        if (name == QLatin1String("svg") || name == QLatin1String("svgz") || name == QLatin1String("ico") ||
            name == QLatin1String("icns") || name == QLatin1String("cur")) {
            continue;
        }
        const QString pattern = QStringLiteral("*.") + name;
        // Lowercasing can make two plugin names equal; each pattern is listed once.
        if (!patterns.contains(pattern)) {
            patterns << pattern;
        }
    }
    return QStringLiteral("Images (%1);;Tous les fichiers (*)").arg(patterns.join(QLatin1Char(' ')));
}

QString converted_size_reason(QSize size) {
    if (!size.isValid()) {
        return QString();
    }
    const qint64 limit = allocation_limit_bytes();
    // Computed in doubles, since two sides near the int maximum times 4 would overflow 64 bits. An
    // unknown size was let through above, for the decoder to judge.
    if (static_cast<double>(size.width()) * static_cast<double>(size.height()) * 4.0 <=
        static_cast<double>(limit)) {
        return QString();
    }
    // With a limit of 256 MB, 268 435 456 / 4 / 1e6 rounds to 67 megapixels.
    return QStringLiteral("l'image mesure %1 × %2 pixels, au-delà des %3 mégapixels que Relevio peut ouvrir")
        .arg(size.width())
        .arg(size.height())
        .arg(qRound(static_cast<double>(limit) / 4.0 / 1e6));
}

QString decoded_picture_reason(const QImage& image) {
    return image.isNull() ? QString() : converted_size_reason(image.size());
}

QString implausible_picture_reason(const QString& path) {
    QImageReader reader(path);
    return implausible_reason(reader, QFileInfo(path).size());
}

bool read_picture_data(const QByteArray& data, QImage& image, QString& reason, bool* refused_for_size) {
    if (refused_for_size) {
        *refused_for_size = false;
    }
    // The reader keeps a pointer to this buffer, so the buffer is declared first and destroyed
    // last.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reason = implausible_reason(reader, data.size());
    if (reason.isEmpty()) {
        reason = converted_size_reason(reader.size());
    }
    if (!reason.isEmpty()) {
        image = QImage();
        if (refused_for_size) {
            *refused_for_size = true;
        }
        return false;
    }
    return decode_with(reader, image, reason);
}

bool read_picture(const QString& path, QImage& image, QString& reason, bool* refused_for_size) {
    if (refused_for_size) {
        *refused_for_size = false;
    }
    {
        // Its own block, so that this reader lets go of the file before it is opened again for
        // decoding.
        QImageReader header(path);
        reason = implausible_reason(header, QFileInfo(path).size());
        if (reason.isEmpty()) {
            reason = converted_size_reason(header.size());
        }
    }
    if (!reason.isEmpty()) {
        image = QImage();
        if (refused_for_size) {
            *refused_for_size = true;
        }
        return false;
    }
    // The size checks above come from the header alone, so `decode_png_rows` checks the limit
    // again on the size libpng reads.
    if (needs_png_conversion(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            reason = french_error_text(file.errorString());
            return false;
        }
        PngSource source;
        source.file = &file;
        std::vector<png_bytep> rows;
        const qint64 limit = QImageReader::allocationLimit() > 0
                                 ? static_cast<qint64>(QImageReader::allocationLimit()) * 1024 * 1024
                                 : std::numeric_limits<qint64>::max();
        if (!decode_png_rows(source, image, rows, limit)) {
            image = QImage();
            reason = QStringLiteral("image PNG illisible (%1)").arg(QString::fromUtf8(source.message));
            return false;
        }
        return true;
    }
    QImageReader reader(path);
    // The decoder fills an image of the right size and format in place instead of a fresh one.
    return decode_with(reader, image, reason);
}

} // namespace relevio
