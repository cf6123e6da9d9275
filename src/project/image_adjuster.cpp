#include "project/image_adjuster.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace relevio {

namespace {

// Runs body(first_row, end_row) over two halves of the rows, one on a second thread.
template <typename Body> void split_rows(int height, Body body) {
    if (height < 64) {
        body(0, height);
        return;
    }
    const int middle = height / 2;
    std::thread helper([&] { body(middle, height); });
    body(0, middle);
    helper.join();
}

} // namespace

std::array<std::uint8_t, 256> ImageAdjuster::scale_table(double factor, int centre) {
    std::array<std::uint8_t, 256> table{};
    const float alpha = static_cast<float>(factor);
    for (int v = 0; v < 256; ++v) {
        const float value = static_cast<float>(centre) + alpha * static_cast<float>(v - centre);
        table[static_cast<std::size_t>(v)] = value <= 0.0f ? 0
                                             : value >= 255.0f
                                                 ? 255
                                                 : static_cast<std::uint8_t>(static_cast<int>(value));
    }
    return table;
}

namespace {
bool every_pixel_opaque(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(pixel[x]) != 255) {
                return false;
            }
        }
    }
    return true;
}
} // namespace

QImage to_background_format(QImage image) {
    if (image.isNull()) {
        return image;
    }
    if (!image.hasAlphaChannel()) {
        return image.format() == QImage::Format_RGB32
                   ? image
                   : std::move(image).convertToFormat(QImage::Format_RGB32);
    }
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_ARGB32);
    }
    // Many scans come with an alpha channel and not one transparent pixel: read as what they are,
    // in place, without a copy.
    if (every_pixel_opaque(image)) {
        image.reinterpretAsFormat(QImage::Format_RGB32);
        return image;
    }
    // A picture with transparent parts is kept premultiplied, the form the screen draws: its pixmap
    // then shares these very pixels instead of holding a converted copy of them. Converted here, in
    // the buffer the decoder filled: Qt converts a buffer it did not allocate into a copy.
    if (image.format() == QImage::Format_ARGB32) {
        for (int y = 0; y < image.height(); ++y) {
            auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                pixel[x] = qPremultiply(pixel[x]);
            }
        }
        image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return image;
}

const QImage& ImageAdjuster::apply(const QImage& source, const ImageAdjustments& adjustments,
                                   const QImage* mean_of) {
    const QImage* input = &source;
    // RGB32 is ARGB32 with every alpha byte set: both are read as they are.
    if (source.format() != QImage::Format_ARGB32 && source.format() != QImage::Format_RGB32) {
        converted_ = source.convertToFormat(QImage::Format_ARGB32);
        input = &converted_;
    }
    QImage measured_copy;
    const QImage* measured = input;
    if (mean_of && !mean_of->isNull()) {
        measured = mean_of;
        if (mean_of->format() != QImage::Format_ARGB32 && mean_of->format() != QImage::Format_RGB32) {
            measured_copy = mean_of->convertToFormat(QImage::Format_ARGB32);
            measured = &measured_copy;
        }
    }
    const int width = input->width();
    const int height = input->height();
    if (output_.size() != input->size() || output_.format() != QImage::Format_ARGB32) {
        output_ = QImage(input->size(), QImage::Format_ARGB32);
    }
    if (width == 0 || height == 0) {
        return output_;
    }

    const bool gray = adjustments.grayscale;
    const auto bright = scale_table(adjustments.brightness, 0);

    // Pass 1: the mean luminance of the brightened (and possibly gray) image. The luminance
    // weights are folded into the brightness table, so a colour pixel costs three lookups.
    std::array<std::uint32_t, 256> weighted_red{}, weighted_green{}, weighted_blue{};
    for (std::size_t v = 0; v < 256; ++v) {
        weighted_red[v] = bright[v] * 19595u;
        weighted_green[v] = bright[v] * 38470u;
        weighted_blue[v] = bright[v] * 7471u + 0x8000u;
    }
    std::uint64_t sums[2] = {0, 0};
    const int measured_width = measured->width();
    const int measured_height = measured->height();
    const auto sum_rows = [&](auto level) {
        split_rows(measured_height, [&](int first, int end) {
            std::uint64_t sum = 0;
            for (int y = first; y < end; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(measured->constScanLine(y));
                for (int x = 0; x < measured_width; ++x) {
                    sum += level(row[x]);
                }
            }
            sums[first == 0 ? 0 : 1] = sum;
        });
    };
    if (gray) {
        sum_rows([&](QRgb p) {
            return bright[static_cast<std::size_t>(luminance(qRed(p), qGreen(p), qBlue(p)))];
        });
    } else {
        sum_rows([&](QRgb p) {
            return (weighted_red[qRed(p)] + weighted_green[qGreen(p)] + weighted_blue[qBlue(p)]) >> 16;
        });
    }
    const double mean = static_cast<double>(sums[0] + sums[1]) /
                        std::max(1.0, static_cast<double>(measured_width) * measured_height);
    const int rounded_mean = static_cast<int>(mean + 0.5);

    // Pass 2: contrast about the mean of the brightened image, folded with the brightness into
    // one table per channel, each entry already shifted to its place in the pixel so that a pixel
    // costs three lookups, two ORs and one 32-bit store.
    const auto contrast = scale_table(adjustments.contrast, rounded_mean);
    std::array<std::uint32_t, 256> red{}, green{}, blue{}, gray_pixel{};
    for (std::size_t v = 0; v < 256; ++v) {
        const std::uint32_t level = contrast[bright[v]];
        red[v] = level << 16;
        green[v] = level << 8;
        blue[v] = level;
        // The luminance round trip drops transparency.
        gray_pixel[v] = 0xff000000u | level << 16 | level << 8 | level;
    }
    const auto run = [&](auto convert) {
        split_rows(height, [&](int first, int end) {
            for (int y = first; y < end; ++y) {
                const auto* in = reinterpret_cast<const QRgb*>(input->constScanLine(y));
                auto* out = reinterpret_cast<QRgb*>(output_.scanLine(y));
                for (int x = 0; x < width; ++x) {
                    out[x] = convert(in[x]);
                }
            }
        });
    };
    if (gray) {
        run([&](QRgb p) {
            return gray_pixel[static_cast<std::size_t>(luminance(qRed(p), qGreen(p), qBlue(p)))];
        });
    } else {
        run([&](QRgb p) { return (p & 0xff000000u) | red[qRed(p)] | green[qGreen(p)] | blue[qBlue(p)]; });
    }
    return output_;
}

} // namespace relevio
