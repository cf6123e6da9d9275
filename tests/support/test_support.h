#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

namespace relevio::tests {

// Points HOME, the XDG folders and APPDATA at a fresh temporary folder so that a test never
// reads or writes the user's settings, log or data folder. Call before the QApplication exists.
void isolate_user_folders();

// The temporary folder chosen by isolate_user_folders().
QString isolated_home();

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
