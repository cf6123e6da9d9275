/*
 * Reads and writes the files tests work on, packs and unpacks project archives, and makes PNG
 * pictures in memory. A file that cannot be opened throws, so a test stops at the cause instead of
 * going on with empty bytes. One picture maker lets Qt encode a real image, while the other writes
 * the PNG chunks by hand and streams zero rows through zlib, so the full picture is never held in
 * memory.
 */
#include "support/project_fixtures.h"

#include "project/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace relevio::tests {

QByteArray read_file(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(("cannot read " + path).toStdString());
    }
    return file.readAll();
}

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // WriteOnly empties a file that is already there, so no old bytes remain after shorter new
    // ones.
    if (!file.open(QIODevice::WriteOnly)) {
        throw std::runtime_error(("cannot write " + path).toStdString());
    }
    file.write(bytes);
}

Json read_fixture_json(const QString& name) {
    const QByteArray bytes = read_file(QDir(QStringLiteral(RELEVIO_FIXTURES_DIR)).filePath(name));
    return Json::parse(bytes.constBegin(), bytes.constEnd());
}

QByteArray png_bytes(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void write_archive(const QString& path, const Json& project, const QString& image_entry, const QByteArray& image) {
    ZipWriter writer(path);
    const std::string text = project.dump(2);
    writer.add_bytes(QStringLiteral("project.json"), QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // Without an entry name the image is left out, even when its bytes were passed.
    if (!image_entry.isEmpty()) {
        writer.add_bytes(image_entry, image);
    }
    writer.commit();
}

QByteArray archive_entry(const QString& archive, const QString& entry) {
    return ZipReader(archive).read_entry(entry, 1 << 28);
}

// A PNG of that size whose every pixel is 0, a few kilobytes whatever it claims: rows of zeros
// deflate to almost nothing.
QByteArray blank_png(int width, int height, int bit_depth, int color_type) {
    // Samples per pixel by PNG colour type: 6 is RGBA, 2 is RGB, 4 is grey with alpha, and the
    // others (0 grey, 3 palette) have one.
    const int channels = color_type == 6 ? 4 : color_type == 2 ? 3 : color_type == 4 ? 2 : 1;
    // A row starts with a filter byte and its bits are rounded up to whole bytes: 10 pixels of one
    // 1-bit channel take 1 + (10 + 7) / 8 = 3.
    const qsizetype row = 1 + (static_cast<qsizetype>(width) * channels * bit_depth + 7) / 8;
    z_stream stream{};
    deflateInit(&stream, 9);
    QByteArray zeros(row, '\0');
    QByteArray compressed;
    std::vector<char> out(1 << 16);
    // One round more than there are rows: the extra one passes no input and finishes the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = reinterpret_cast<Bytef*>(zeros.data());
        stream.avail_in = last ? 0 : static_cast<uInt>(row);
        // A full output buffer means deflate may still hold bytes, so it is called again until it
        // leaves room.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out.data(), static_cast<qsizetype>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    auto chunk = [](const char* type, const QByteArray& data) {
        QByteArray bytes;
        auto be32 = [&bytes](quint32 value) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                bytes.append(static_cast<char>((value >> shift) & 0xFF));
            }
        };
        be32(static_cast<quint32>(data.size()));
        // The checksum covers the type and the data, but not the length before them.
        const QByteArray body = QByteArray(type, 4) + data;
        bytes += body;
        be32(static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(body.constData()), static_cast<uInt>(body.size()))));
        return bytes;
    };
    QByteArray header;
    for (const int value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            header.append(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    // The three zero bytes are the compression, filter and interlace methods.
    header.append(static_cast<char>(bit_depth)).append(static_cast<char>(color_type)).append(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) +
           chunk("IEND", {});
}

} // namespace relevio::tests
