#pragma once

#include <QApplication>
#include <QColor>
#include <QString>
#include <QTest>
#include <cmath>

namespace relevio::tests {

// Points HOME, the XDG folders and APPDATA at a fresh temporary folder so that a test never
// reads or writes the user's settings, log or data folder. Call before the QApplication exists.
void isolate_user_folders();

// The temporary folder chosen by isolate_user_folders().
QString isolated_home();

// The contrast ratio of two opaque colours as the accessibility guidelines define it (1 to 21).
inline double contrast_ratio(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& colour) {
        auto channel = [](double value) {
            return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
               0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace relevio::tests

// QTEST_MAIN with the user folders isolated first.
#define RELEVIO_TEST_MAIN(TestClass)                                                                         \
    int main(int argc, char** argv) {                                                                        \
        relevio::tests::isolate_user_folders();                                                              \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
