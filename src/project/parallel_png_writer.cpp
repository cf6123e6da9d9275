#include "project/parallel_png_writer.h"

#include <QIODevice>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>
#include <zlib.h>

namespace relevio {

namespace {

constexpr int kLevel = 6;
constexpr unsigned char kUpFilter = 2;

// One part of the rows, deflated as raw data (no zlib header or check value of its own).
struct Part {
    int first_row = 0;
    int end_row = 0;
    bool last = false;
    std::vector<unsigned char> compressed;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
};

void deflate_part(const QImage& rgb, Part& part, const std::function<void(double)>* progress) {
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(rgb.width()) * 3;
    std::vector<unsigned char> filtered(row_bytes + 1);
    std::vector<unsigned char> zero(row_bytes, 0);
    filtered[0] = kUpFilter;
    std::vector<unsigned char> chunk(1 << 18);
    const int rows = part.end_row - part.first_row;
    const int step = std::max(1, rows / 50);
    bool ok = true;
    for (int y = part.first_row; y < part.end_row && ok; ++y) {
        const unsigned char* row = rgb.constScanLine(y);
        const unsigned char* above = y > 0 ? rgb.constScanLine(y - 1) : zero.data();
        for (std::size_t i = 0; i < row_bytes; ++i) {
            filtered[i + 1] = static_cast<unsigned char>(row[i] - above[i]);
        }
        part.adler = adler32(part.adler, filtered.data(), static_cast<uInt>(filtered.size()));
        part.length += static_cast<uLong>(filtered.size());
        stream.next_in = filtered.data();
        stream.avail_in = static_cast<uInt>(filtered.size());
        const bool end = y + 1 == part.end_row;
        const int flush = !end ? Z_NO_FLUSH : part.last ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            part.compressed.insert(part.compressed.end(), chunk.data(),
                                   chunk.data() + (chunk.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (progress && *progress && (y - part.first_row + 1) % step == 0) {
            (*progress)(static_cast<double>(y - part.first_row + 1) / rows);
        }
    }
    deflateEnd(&stream);
    part.ok = ok;
}

void append_be32(std::vector<unsigned char>& out, quint32 value) {
    const quint32 big = qToBigEndian(value);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&big);
    out.insert(out.end(), bytes, bytes + 4);
}

bool write_chunk(QIODevice& device, const char type[4], const unsigned char* data, std::size_t length) {
    std::vector<unsigned char> head;
    append_be32(head, static_cast<quint32>(length));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    // zlib answers a null buffer with its initial value, not with the running check: IEND has no data.
    if (length > 0) {
        crc = crc32_z(crc, data, length);
    }
    std::vector<unsigned char> tail;
    append_be32(tail, static_cast<quint32>(crc));
    return device.write(reinterpret_cast<const char*>(head.data()), 8) == 8 &&
           (length == 0 || device.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) ==
                               qint64(length)) &&
           device.write(reinterpret_cast<const char*>(tail.data()), 4) == 4;
}

} // namespace

QString write_parallel_png(const QImage& rgb, QIODevice& device,
                           const std::function<void(double)>& progress) {
    if (rgb.format() != QImage::Format_RGB888 || rgb.isNull()) {
        return QStringLiteral("format d'image inattendu");
    }
    const int height = rgb.height();
    const int threads = std::clamp(QThread::idealThreadCount(), 1, std::max(1, height / 64));
    std::vector<Part> parts(static_cast<std::size_t>(std::max(1, threads)));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].first_row = static_cast<int>(height * i / parts.size());
        parts[i].end_row = static_cast<int>(height * (i + 1) / parts.size());
        parts[i].last = i + 1 == parts.size();
    }
    {
        std::vector<std::thread> helpers;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            helpers.emplace_back([&rgb, &part = parts[i]] { deflate_part(rgb, part, nullptr); });
        }
        // The calling thread takes the first part and reports its progress, which the parts of
        // equal size share.
        deflate_part(rgb, parts[0], &progress);
        for (std::thread& helper : helpers) {
            helper.join();
        }
    }
    uLong adler = 1;
    for (const Part& part : parts) {
        if (!part.ok) {
            return QStringLiteral("compression PNG impossible");
        }
        adler = adler32_combine(adler, part.adler, static_cast<z_off_t>(part.length));
    }

    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    append_be32(header, static_cast<quint32>(rgb.width()));
    append_be32(header, static_cast<quint32>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8 bits, RGB, deflate, adaptive filters, no interlace
    // zlib header for a 32 KB window at the default compression class.
    static const unsigned char zlib_header[2] = {0x78, 0x9c};
    std::vector<unsigned char> trailer;
    append_be32(trailer, static_cast<quint32>(adler));

    bool written = device.write(reinterpret_cast<const char*>(signature), 8) == 8 &&
                   write_chunk(device, "IHDR", header.data(), header.size());
    // One IDAT chunk per part: a reader concatenates them into the one zlib stream.
    std::vector<unsigned char> first(zlib_header, zlib_header + 2);
    first.insert(first.end(), parts[0].compressed.begin(), parts[0].compressed.end());
    std::vector<unsigned char>().swap(parts[0].compressed);
    if (parts.size() == 1) {
        first.insert(first.end(), trailer.begin(), trailer.end());
    }
    written = written && write_chunk(device, "IDAT", first.data(), first.size());
    for (std::size_t i = 1; written && i < parts.size(); ++i) {
        std::vector<unsigned char>& data = parts[i].compressed;
        if (parts[i].last) {
            data.insert(data.end(), trailer.begin(), trailer.end());
        }
        written = write_chunk(device, "IDAT", data.data(), data.size());
    }
    written = written && write_chunk(device, "IEND", nullptr, 0);
    if (progress) {
        progress(1.0);
    }
    return written ? QString() : device.errorString();
}

} // namespace relevio
