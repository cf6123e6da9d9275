/*
 * Builds benchmark inputs: paints a floor-plan image, assembles a project as JSON, and packs byte
 * arrays into a zip archive. Both generators start their own random sequence from a fixed seed, so
 * equal arguments give equal random values, and adding or reordering a draw changes everything
 * drawn after it. Callers join the parts by passing the JSON and the encoded image to write_zip,
 * with a target under data_folder. Archive failures surface as std::runtime_error.
 */
#include "bench/bench_data.h"

#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdint>
#include <stdexcept>
#include <zip.h>

namespace relevio::bench {

namespace {

// A small linear congruential generator: the same sequence on every platform.
class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : state_(seed) {}
    std::uint32_t next() {
        // Unsigned arithmetic wraps modulo 2^32, which is defined behaviour. From seed 12345 the
        // state becomes 87628868 and the call returns 342300.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so they are dropped; results
        // have 24 bits.
        return state_ >> 8;
    }
    // Gives 0 to limit - 1. The limit must be positive, since zero would divide by zero.
    int below(int limit) { return static_cast<int>(next() % static_cast<std::uint32_t>(limit)); }

private:
    std::uint32_t state_;
};

} // namespace

QImage synthetic_scan(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(246, 244, 238));
    Lcg random(12345);
    {
        // The enclosing block ends the painter before the loop below writes pixels through raw row
        // pointers.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A 6000 x 4000 plan gets cells of 500 and walls of 12 pixels; a 300 x 200 one falls back
        // to the minimums, 40 and 2.
        const int cell = std::max(40, std::min(width, height) / 8);
        const int wall = std::max(2, cell / 40);
        painter.setPen(QPen(QColor(30, 30, 30), wall));
        for (int x = cell / 2; x < width; x += cell) {
            for (int y = cell / 2; y < height; y += cell) {
                // Walls with door gaps: each cell gets its right and bottom wall, most of the time.
                if (random.below(5) != 0) {
                    painter.drawLine(x + cell, y, x + cell, y + cell - cell / 4);
                }
                // The draw happens whether or not a wall results, so each cell takes two numbers.
                // The wall starts a quarter cell late, which leaves the door gap.
                if (random.below(5) != 0) {
                    painter.drawLine(x + cell / 4, y + cell, x + cell, y + cell);
                }
            }
        }
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(std::max(8, cell / 6));
        painter.setFont(font);
        painter.setPen(QColor(40, 40, 90));
        static const char* const rooms[] = {"Séjour",         "Cuisine", "Chambre 1",
                                            "Salle de bains", "WC",      "Dégagement"};
        int label = 0;
        for (int x = cell / 2 + cell / 8; x < width - cell; x += cell) {
            for (int y = cell / 2 + cell / 2; y < height - cell; y += cell) {
                painter.drawText(x, y, QString::fromUtf8(rooms[label++ % 6]));
            }
        }
    }
    // The photo-like region: smooth shading with grain, a sixth of the width and height.
    const int photo_width = width / 6;
    const int photo_height = height / 6;
    // Places the region near the top right corner: at width 6000 it is 1000 wide with a margin of
    // 150, so it starts at 4850.
    const int left = width - photo_width - width / 40;
    const int top = height / 40;
    for (int y = 0; y < photo_height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(top + y)) + left;
        for (int x = 0; x < photo_width; ++x) {
            // Ranges from -20 to 20 and is added to all three channels alike, so the noise varies
            // brightness more than hue.
            const int grain = random.below(41) - 20;
            const int r = std::clamp(90 + 120 * x / std::max(1, photo_width) + grain, 0, 255);
            const int g = std::clamp(70 + 100 * y / std::max(1, photo_height) + grain, 0, 255);
            const int b =
                std::clamp(60 + 60 * (x + y) / std::max(1, photo_width + photo_height) + grain, 0, 255);
            row[x] = qRgb(r, g, b);
        }
    }
    // Conversion comes last because the row pointers above rely on 32-bit pixels.
    return format == QImage::Format_ARGB32 ? image : image.convertToFormat(format);
}

Json synthetic_project(int count, int width, int height, const QString& image_entry) {
    Lcg random(777);
    Json annotations = Json::array();
    const auto point = [&] {
        // The braced list is evaluated left to right, so x is drawn before y. The lower bound of 1
        // keeps the divisor in below() from being zero.
        return Json::array({random.below(std::max(1, width)), random.below(std::max(1, height))});
    };
    int probe_number = 0;
    for (int i = 0; i < count; ++i) {
        const std::string id = "a-" + std::to_string(i);
        // Eight annotations form one cycle: three "prelevement" probes, then one of each other
        // kind.
        switch (i % 8) {
        case 0:
        case 1:
        case 2: {
            const Json start = point();
            annotations.push_back(
                {{"id", id},
                 {"probe_type", "prelevement"},
                 {"number", std::to_string(++probe_number)},
                 {"start_pos", start},
                 {"end_pos", Json::array({start[0].get<int>() + 60, start[1].get<int>() + 40})},
                 {"result", i % 3 == 0 ? "Positif" : "Négatif"},
                 {"comment", "Dalle de sol, colle noire"}});
            break;
        }
        case 3: {
            const Json start = point();
            // Here i - 3 is a multiple of 8, so the link names a probe already added: number 11
            // links to a-8.
            annotations.push_back(
                {{"id", id},
                 {"probe_type", "sv"},
                 {"number", "SV: " + std::to_string(i)},
                 {"start_pos", start},
                 {"end_pos", Json::array({start[0].get<int>() + 50, start[1].get<int>() - 30})},
                 {"linked_probe_ids", Json::array({"a-" + std::to_string(i - 3)})}});
            break;
        }
        case 4: {
            const Json start = point();
            // Links to the same probe as the annotation before it: number 12 also names a-8.
            annotations.push_back({{"id", id},
                                   {"position", start},
                                   {"text", "ZPSO: " + std::to_string(i)},
                                   {"linked_probe_ids", Json::array({"a-" + std::to_string(i - 4)})},
                                   {"start_pos", start},
                                   {"end_pos", Json::array({start[0].get<int>() + 80, start[1]})}});
            break;
        }
        case 5:
            annotations.push_back({{"id", id},
                                   {"position", point()},
                                   {"text", "Plinthe bois\nLigne 2"},
                                   {"font_size", 14},
                                   {"font_family", "DejaVu Sans"}});
            break;
        case 6: {
            const Json corner = point();
            const int x = corner[0].get<int>();
            const int y = corner[1].get<int>();
            annotations.push_back(
                {{"id", id},
                 {"points", Json::array({Json::array({x, y}), Json::array({x + 120, y}),
                                         Json::array({x + 120, y + 90}), Json::array({x, y + 90})})},
                 {"name", "Pièce " + std::to_string(i)}});
            break;
        }
        default:
            annotations.push_back(
                {{"id", id}, {"position", point()}, {"shape_type", "croix"}, {"is_filled", false}});
            break;
        }
    }
    return {{"version", "5.3_no_materials"},
            {"image_filename", image_entry.toStdString()},
            {"image_adjustments", {{"brightness", 1.0}, {"contrast", 1.0}, {"grayscale", false}}},
            {"layers", Json::array({{{"id", "default"}, {"name", "Calque 1"}, {"visible", true}}})},
            {"plan_objects", Json::array()},
            {"annotations", annotations}};
}

void write_zip(const QString& path, const std::vector<ZipEntry>& entries) {
    int error = 0;
    zip_t* archive = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("zip_open failed");
    }
    for (const ZipEntry& entry : entries) {
        // The final 0 leaves the bytes with the caller. libzip reads them as late as zip_close, so
        // entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.constData(), entry.bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            // The archive takes over a source only when adding succeeds, so after a failure it is
            // released here.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed");
        }
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open; discarding frees it without writing.
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
}

QString data_folder() {
    // Created on the first call and kept for the process. The X's are replaced by random letters,
    // so parallel runs do not share a folder.
    static QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("relevio-bench-XXXXXX")));
    return folder.path();
}

} // namespace relevio::bench
