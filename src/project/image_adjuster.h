#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <utility>

namespace relevio {

struct ImageAdjustments {
    double brightness = 1.0;
    double contrast = 1.0;
    bool grayscale = false;
};

// The form a background is kept in: 32-bit pixels that the view shows as they are, so that its
// pixmap shares them instead of copying (a 24 MP scan would otherwise cost another 96 MB at every
// display). An opaque picture is RGB32, alpha channel or not; one with transparent parts is
// premultiplied ARGB32, which the adjuster converts for its own passes.
QImage to_background_format(QImage image);

// Applies grayscale, brightness and contrast to a background image. It runs on every slider step
// over scans of 20 megapixels and more, so it works with per-channel lookup tables, splits each
// pass over two threads and writes into an output buffer kept across calls.
class ImageAdjuster {
public:
    // The adjusted image; shares the adjuster's buffer until the next call. Contrast pivots on
    // the mean level of `source`, or of `mean_of` when given: a part or a reduced copy of a
    // picture, adjusted about the mean of (a reduced copy of) the whole, looks as it does there.
    const QImage& apply(const QImage& source, const ImageAdjustments& adjustments,
                        const QImage* mean_of = nullptr);

    // 8-bit luminance with the 601-2 weights, rounded.
    static int luminance(int red, int green, int blue) {
        return (red * 19595 + green * 38470 + blue * 7471 + 0x8000) >> 16;
    }
    // v × factor, computed in single precision like the reference enhancement, truncated to 0..255.
    static std::array<std::uint8_t, 256> scale_table(double factor, int centre);

private:
    QImage converted_;
    QImage output_;
};

} // namespace relevio
