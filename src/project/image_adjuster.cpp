#include "project/image_adjuster.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace relevio {

namespace {

// Runs body(first_row, end_row) over two halves of the rows, one on a second thread.
template <typename Body>
void split_rows(int height, Body body) {
    if (height < 64) {
        body(0, height);
        return;
    }
    const int middle = height / 2;
    std::thread helper([&] { body(middle, height); });
    body(0, middle);
    helper.join();
}

// Byte offsets of red, green, blue and alpha in one Format_ARGB32 pixel.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr int R = 2, G = 1, B = 0, A = 3;
#else
constexpr int R = 1, G = 2, B = 3, A = 0;
#endif

} // namespace

std::array<std::uint8_t, 256> ImageAdjuster::scale_table(double factor, int centre) {
    std::array<std::uint8_t, 256> table{};
    const float alpha = static_cast<float>(factor);
    for (int v = 0; v < 256; ++v) {
        const float value = static_cast<float>(centre) + alpha * static_cast<float>(v - centre);
        table[static_cast<std::size_t>(v)] =
            value <= 0.0f ? 0 : value >= 255.0f ? 255 : static_cast<std::uint8_t>(static_cast<int>(value));
    }
    return table;
}

const QImage& ImageAdjuster::apply(const QImage& source, const ImageAdjustments& adjustments) {
    const QImage* input = &source;
    if (source.format() != QImage::Format_ARGB32) {
        converted_ = source.convertToFormat(QImage::Format_ARGB32);
        input = &converted_;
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

    // Pass 1: the mean luminance of the brightened (and possibly gray) image.
    std::uint64_t sums[2] = {0, 0};
    split_rows(height, [&](int first, int end) {
        std::uint64_t sum = 0;
        for (int y = first; y < end; ++y) {
            const std::uint8_t* row = input->constScanLine(y);
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = row + 4 * x;
                if (gray) {
                    sum += bright[static_cast<std::size_t>(luminance(p[R], p[G], p[B]))];
                } else {
                    sum += static_cast<std::uint64_t>(luminance(bright[p[R]], bright[p[G]], bright[p[B]]));
                }
            }
        }
        sums[first == 0 ? 0 : 1] = sum;
    });
    const double mean = static_cast<double>(sums[0] + sums[1]) / (static_cast<double>(width) * height);
    const int rounded_mean = static_cast<int>(mean + 0.5);

    // Pass 2: one combined table per channel value: contrast about the mean of the brightened image.
    const auto contrast = scale_table(adjustments.contrast, rounded_mean);
    std::array<std::uint8_t, 256> combined{};
    for (std::size_t v = 0; v < 256; ++v) {
        combined[v] = contrast[bright[v]];
    }
    split_rows(height, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const std::uint8_t* in = input->constScanLine(y);
            std::uint8_t* out = output_.scanLine(y);
            for (int x = 0; x < width; ++x) {
                const std::uint8_t* p = in + 4 * x;
                std::uint8_t* q = out + 4 * x;
                if (gray) {
                    const std::uint8_t level = combined[static_cast<std::size_t>(luminance(p[R], p[G], p[B]))];
                    q[R] = q[G] = q[B] = level;
                    q[A] = 255; // the luminance round trip drops transparency
                } else {
                    q[R] = combined[p[R]];
                    q[G] = combined[p[G]];
                    q[B] = combined[p[B]];
                    q[A] = p[A];
                }
            }
        }
    });
    return output_;
}

} // namespace relevio
