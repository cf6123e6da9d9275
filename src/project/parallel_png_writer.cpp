#include "project/parallel_png_writer.h"

#include "base/system_error_text.h"
#include <QIODevice>
#include <QScopeGuard>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>
#include <zlib.h>

namespace relevio {

namespace {

constexpr int kLevel = 3;
constexpr unsigned char kUpFilter = 2;
// The deflate window: each chunk starts with the last filtered bytes of the one before as its
// dictionary, so splitting the rows costs almost nothing in file size.
constexpr std::size_t kWindow = 32768;
// Rows are filtered and handed to deflate a few at a time.
constexpr int kRowsPerBatch = 8;
// More chunks than cores, taken from a queue: a band of photo deflates slower than a band of
// plain walls, and equal shares would leave one core idle at the end.
constexpr int kChunksPerThread = 6;
constexpr int kMinRowsPerChunk = 64;

// A run of rows, deflated as raw data (no zlib header or check value of its own).
struct Chunk {
    int first_row = 0;
    int end_row = 0;
    bool last = false;
    std::vector<unsigned char> compressed;
    uLong adler = 1;
    uLong length = 0;
    bool ok = false;
};

// Row `y` with the "Up" filter, its filter byte first.
void filter_row(const QImage& rgb, int y, unsigned char* out) {
    const std::size_t row_bytes = static_cast<std::size_t>(rgb.width()) * 3;
    const unsigned char* row = rgb.constScanLine(y);
    out[0] = kUpFilter;
    if (y == 0) {
        std::memcpy(out + 1, row, row_bytes);
        return;
    }
    const unsigned char* above = rgb.constScanLine(y - 1);
    for (std::size_t i = 0; i < row_bytes; ++i) {
        out[i + 1] = static_cast<unsigned char>(row[i] - above[i]);
    }
}

// Runs deflate over `input` into the chunk's growing output.
bool deflate_into(z_stream& stream, Chunk& chunk, unsigned char* input, std::size_t size, int flush) {
    stream.next_in = input;
    stream.avail_in = static_cast<uInt>(size);
    std::size_t used = stream.total_out;
    do {
        const std::size_t wanted = used + deflateBound(&stream, static_cast<uLong>(stream.avail_in)) + 64;
        if (chunk.compressed.size() < wanted) {
            chunk.compressed.resize(std::max(wanted, chunk.compressed.size() * 2));
        }
        stream.next_out = chunk.compressed.data() + used;
        stream.avail_out = static_cast<uInt>(chunk.compressed.size() - used);
        if (deflate(&stream, flush) == Z_STREAM_ERROR) {
            return false;
        }
        used = stream.total_out;
    } while (stream.avail_out == 0 || stream.avail_in > 0);
    return true;
}

bool deflate_rows(const QImage& rgb, Chunk& chunk, z_stream& stream, std::atomic<int>& rows_done) {
    const std::size_t line = static_cast<std::size_t>(rgb.width()) * 3 + 1;
    std::vector<unsigned char> filtered(line * kRowsPerBatch);
    bool ok = true;
    if (chunk.first_row > 0) {
        // The tail of the rows before, filtered as their own chunk filters them.
        const int rows = static_cast<int>(
            std::min<std::size_t>((kWindow + line - 1) / line, static_cast<std::size_t>(chunk.first_row)));
        std::vector<unsigned char> before(line * static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            filter_row(rgb, chunk.first_row - rows + i, before.data() + line * i);
        }
        const std::size_t size = std::min(kWindow, before.size());
        ok = deflateSetDictionary(&stream, before.data() + before.size() - size, static_cast<uInt>(size)) ==
             Z_OK;
    }
    chunk.compressed.reserve(line * static_cast<std::size_t>(chunk.end_row - chunk.first_row) / 4);
    for (int y = chunk.first_row; y < chunk.end_row && ok; y += kRowsPerBatch) {
        const int rows = std::min(kRowsPerBatch, chunk.end_row - y);
        for (int i = 0; i < rows; ++i) {
            filter_row(rgb, y + i, filtered.data() + line * i);
        }
        const std::size_t size = line * rows;
        chunk.adler = adler32_z(chunk.adler, filtered.data(), size);
        chunk.length += static_cast<uLong>(size);
        const bool end = y + rows == chunk.end_row;
        ok = deflate_into(stream, chunk, filtered.data(), size,
                          !end         ? Z_NO_FLUSH
                          : chunk.last ? Z_FINISH
                                       : Z_SYNC_FLUSH);
        rows_done += rows;
    }
    chunk.compressed.resize(stream.total_out);
    return ok;
}

// Runs on the writer's helper threads too: nothing may escape it, or a picture too large for the
// memory left would end the program instead of failing the export with a message.
void deflate_chunk(const QImage& rgb, Chunk& chunk, std::atomic<int>& rows_done) noexcept {
    z_stream stream{};
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return;
    }
    bool ok = false;
    try {
        ok = deflate_rows(rgb, chunk, stream, rows_done);
    } catch (...) {
        ok = false;
    }
    deflateEnd(&stream);
    chunk.ok = ok;
}

void append_be32(std::vector<unsigned char>& out, quint32 value) {
    const quint32 big = qToBigEndian(value);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&big);
    out.insert(out.end(), bytes, bytes + 4);
}

// One chunk whose data is `first` followed by `second`, so that a large part is never copied.
bool write_chunk(QIODevice& device, const char type[4], const unsigned char* first, std::size_t first_length,
                 const unsigned char* second = nullptr, std::size_t second_length = 0) {
    std::vector<unsigned char> head;
    append_be32(head, static_cast<quint32>(first_length + second_length));
    head.insert(head.end(), type, type + 4);
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    // zlib answers a null buffer with its initial value, not with the running check: IEND has no data.
    if (first_length > 0) {
        crc = crc32_z(crc, first, first_length);
    }
    if (second_length > 0) {
        crc = crc32_z(crc, second, second_length);
    }
    std::vector<unsigned char> tail;
    append_be32(tail, static_cast<quint32>(crc));
    const auto put = [&device](const unsigned char* data, std::size_t length) {
        return length == 0 || device.write(reinterpret_cast<const char*>(data),
                                           static_cast<qint64>(length)) == qint64(length);
    };
    return put(head.data(), head.size()) && put(first, first_length) && put(second, second_length) &&
           put(tail.data(), tail.size());
}

} // namespace

QString write_parallel_png(const QImage& rgb, QIODevice& device, const std::function<void(double)>& progress,
                           int dots_per_metre) {
    if (rgb.format() != QImage::Format_RGB888 || rgb.isNull()) {
        return QStringLiteral("format d'image inattendu");
    }
    const int height = rgb.height();
    const int threads = std::max(1, QThread::idealThreadCount());
    const int count = std::clamp(height / kMinRowsPerChunk, 1, threads * kChunksPerThread);
    std::vector<Chunk> chunks(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        chunks[i].first_row = static_cast<int>(height * i / chunks.size());
        chunks[i].end_row = static_cast<int>(height * (i + 1) / chunks.size());
        chunks[i].last = i + 1 == chunks.size();
    }
    std::atomic<int> next{0};
    std::atomic<int> rows_done{0};
    const auto take_chunks = [&](bool report) {
        for (int i = next++; i < count; i = next++) {
            deflate_chunk(rgb, chunks[static_cast<std::size_t>(i)], rows_done);
            if (report && progress) {
                progress(static_cast<double>(rows_done) / height);
            }
        }
    };
    {
        std::vector<std::thread> helpers;
        // Joined however this block is left (a progress report that throws included).
        const auto join_helpers = qScopeGuard([&helpers] {
            for (std::thread& helper : helpers) {
                if (helper.joinable()) {
                    helper.join();
                }
            }
        });
        for (int i = 1; i < std::min(threads, count); ++i) {
            try {
                helpers.emplace_back([&take_chunks] { take_chunks(false); });
            } catch (const std::system_error&) {
                break; // no thread to spare: the threads already running share the chunks
            }
        }
        // The calling thread works too and reports the progress of all.
        take_chunks(true);
    }
    uLong adler = 1;
    for (const Chunk& chunk : chunks) {
        if (!chunk.ok) {
            return QStringLiteral("compression PNG impossible");
        }
        adler = adler32_combine(adler, chunk.adler, static_cast<z_off_t>(chunk.length));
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

    // Qt's file classes do not always keep the system's reason of a failed write (a full disk reads
    // "Unknown error"): the reason is taken from errno right after the failure.
    errno = 0;
    bool written = device.write(reinterpret_cast<const char*>(signature), 8) == 8 &&
                   write_chunk(device, "IHDR", header.data(), header.size());
    if (dots_per_metre > 0) {
        // The same density both ways, in dots per metre (unit 1): a scan prints at its own size.
        std::vector<unsigned char> density;
        append_be32(density, static_cast<quint32>(dots_per_metre));
        append_be32(density, static_cast<quint32>(dots_per_metre));
        density.push_back(1);
        written = written && write_chunk(device, "pHYs", density.data(), density.size());
    }
    // One IDAT chunk per part: a reader concatenates them into the one zlib stream.
    written = written && write_chunk(device, "IDAT", zlib_header, 2);
    for (std::size_t i = 0; written && i < chunks.size(); ++i) {
        const std::vector<unsigned char>& data = chunks[i].compressed;
        written = chunks[i].last
                      ? write_chunk(device, "IDAT", data.data(), data.size(), trailer.data(), trailer.size())
                      : write_chunk(device, "IDAT", data.data(), data.size());
    }
    written = written && write_chunk(device, "IEND", nullptr, 0);
    const int cause = written ? 0 : errno;
    if (progress) {
        progress(1.0);
    }
    return written ? QString() : french_failure_text(device.errorString(), cause);
}

} // namespace relevio
