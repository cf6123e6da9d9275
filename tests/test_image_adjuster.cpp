/*
 * Checks ImageAdjuster against values worked out by hand, then against a pixel-by-pixel reference
 * for a larger picture. Every call to apply passes brightness, contrast and a grayscale switch,
 * where 1.0 leaves a factor without effect. Brightness comes first, and contrast then pivots on
 * the mean of the brightened picture, so the reference in the last test has to follow the same
 * order.
 */
#include "support/test_support.h"

#include "project/image_adjuster.h"

using namespace relevio;

namespace {
// RGBA8888 is not premultiplied, so a low alpha does not alter the colour channels on the way in
// or out.
QImage single_pixel(const QColor& color) {
    QImage image(1, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, color);
    return image;
}
} // namespace

class TestImageAdjuster : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void brightness_scales_and_truncates_colour_channels() {
        ImageAdjuster adjuster;
        // 200 × 1.5 = 300 is held at 255. In the darker case 201, 99 and 3 halve to 100.5, 49.5
        // and 1.5, and the fractions are dropped.
        const QImage result = adjuster.apply(single_pixel(QColor(200, 100, 0, 255)), {1.5, 1.0, false});
        QCOMPARE(result.pixelColor(0, 0), QColor(255, 150, 0, 255));
        const QImage darker = adjuster.apply(single_pixel(QColor(201, 99, 3, 77)), {0.5, 1.0, false});
        QCOMPARE(darker.pixelColor(0, 0), QColor(100, 49, 1, 77)); // alpha untouched
    }

    void contrast_pivots_on_the_rounded_mean_luminance_of_the_brightened_image() {
        QImage image(2, 1, QImage::Format_RGBA8888);
        image.setPixelColor(0, 0, QColor(100, 100, 100));
        image.setPixelColor(1, 0, QColor(51, 51, 51));
        ImageAdjuster adjuster;
        // Brightened by 2: 200 and 102, mean 151. Contrast 1.5: 151 + 49 × 1.5 = 224.5 → 224,
        // 151 − 49 × 1.5 = 77.5 → 77.
        const QImage result = adjuster.apply(image, {2.0, 1.5, false});
        QCOMPARE(result.pixelColor(0, 0), QColor(224, 224, 224));
        QCOMPARE(result.pixelColor(1, 0), QColor(77, 77, 77));
        // Low contrast pulls every channel toward the mean.
        const QImage flat = adjuster.apply(image, {1.0, 0.5, false});
        QCOMPARE(flat.pixelColor(0, 0), QColor(88, 88, 88)); // mean 76 (75.5 rounded): 76 + 24 × 0.5
        QCOMPARE(flat.pixelColor(1, 0), QColor(63, 63, 63)); // 76 − 25 × 0.5 = 63.5
    }

    void grayscale_uses_luminance_and_makes_the_image_opaque() {
        ImageAdjuster adjuster;
        const QImage result = adjuster.apply(single_pixel(QColor(255, 0, 0, 128)), {1.0, 1.0, true});
        // 0.299 × 255 = 76.2 gives 76. Pure green gives 149.7 and must read 150, so luminance
        // rounds where the channel scaling truncates.
        QCOMPARE(result.pixelColor(0, 0), QColor(76, 76, 76, 255));
        QCOMPARE(ImageAdjuster::luminance(0, 255, 0), 150);
        QCOMPARE(ImageAdjuster::luminance(0, 0, 255), 29);
        QCOMPARE(ImageAdjuster::luminance(255, 255, 255), 255);
    }

    void large_images_split_over_threads_give_the_same_result() {
        // 301 rows do not divide evenly by 2, 4 or 8, so the parts differ in height.
        QImage image(257, 301, QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 3) % 256, (x + y) % 256, (x * y) % 256));
            }
        }
        ImageAdjuster adjuster;
        const QImage result = adjuster.apply(image, {1.2, 1.3, false});
        // Reference computed pixel by pixel from the rules.
        const auto bright = ImageAdjuster::scale_table(1.2, 0);
        double sum = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                sum += ImageAdjuster::luminance(bright[c.red()], bright[c.green()], bright[c.blue()]);
            }
        }
        // Adding 0.5 before the cast rounds to nearest, since the sum is never negative.
        const int mean = static_cast<int>(sum / (image.width() * image.height()) + 0.5);
        const auto contrast = ImageAdjuster::scale_table(1.3, mean);
        // The first and last pixels are included because a bad split would show at the ends.
        for (const QPoint point : {QPoint(0, 0), QPoint(256, 300), QPoint(100, 150), QPoint(3, 151)}) {
            const QColor in = image.pixelColor(point);
            const QColor out = result.pixelColor(point);
            QCOMPARE(out, QColor(contrast[bright[in.red()]], contrast[bright[in.green()]], contrast[bright[in.blue()]],
                                 in.alpha()));
        }
    }
};

RELEVIO_TEST_MAIN(TestImageAdjuster)
#include "test_image_adjuster.moc"
