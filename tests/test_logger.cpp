/*
 * Checks the text of a log line, the place of the log file, and what opening a log and writing to
 * it add to a file that already has content. The last test redirects the shared logger to a
 * temporary file, then reads that file back and checks it line by line.
 */
#include "support/test_support.h"

#include "base/logger.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>

using namespace relevio;

class TestLogger : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void line_format() {
        // The 890 milliseconds are there to show that the format drops them.
        const QDateTime time(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
        QCOMPARE(Logger::format_line(time, Logger::Level::Warning, 42, QStringLiteral("Attention é")),
                 QStringLiteral("2026-03-04 05:06:07 - WARNING - [RelevioApp:42] - Attention é"));
        QCOMPARE(Logger::format_line(time, Logger::Level::Error, 7, QStringLiteral("x")),
                 QStringLiteral("2026-03-04 05:06:07 - ERROR - [RelevioApp:7] - x"));
    }

    void log_lives_in_the_generic_data_folder() {
        const QString path = log().file_path();
        QVERIFY(path.endsWith(QStringLiteral("/Relevio_V2/error_log.txt")));
        // The isolated home keeps test runs out of the user's real log.
        QVERIFY(path.startsWith(tests::isolated_home()));
        QVERIFY(!path.contains(QStringLiteral("Kestrane")));
    }

    void session_lines_then_entries_with_trace_are_appended() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("error_log.txt"));
        {
            // Content from an earlier session, which opening the log must not erase.
            QFile existing(path);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("ancienne ligne\n");
        }
        log().open(path);
        // The entry records where it was logged from, so this call, the __LINE__ below and the
        // error call must stay on three consecutive lines: info_line is the first of them, and the
        // error is expected at info_line + 2.
        log().info(QStringLiteral("bonjour"));
        const int info_line = __LINE__ - 1;
        log().error(QStringLiteral("Impossible de sauvegarder le projet /tmp/x.rvproj"), std::runtime_error("disque plein"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QStringLiteral("ancienne ligne"));
        const QRegularExpression session(
            QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d - INFO - \[RelevioApp:\d+\] - (.*)$)"));
        // After the old line come a rule of 50 signs, the start message and a second rule, at
        // indexes 1 to 3; the entries follow from index 4.
        QCOMPARE(session.match(lines[1]).captured(1), QString(50, QLatin1Char('=')));
        QCOMPARE(session.match(lines[2]).captured(1), QStringLiteral("Logger initialisé. Démarrage de la session."));
        QCOMPARE(session.match(lines[3]).captured(1), QString(50, QLatin1Char('=')));
        QVERIFY(lines[4].endsWith(QStringLiteral(" - INFO - [RelevioApp:%1] - bonjour").arg(info_line)));
        QVERIFY(lines[5].contains(
            QStringLiteral(" - ERROR - [RelevioApp:%1] - Impossible de sauvegarder le projet /tmp/x.rvproj")
                .arg(info_line + 2)));
        // The exception passed to error() adds its own lines below the entry, the second of them
        // with its type and message.
        QVERIFY(lines[6].startsWith(QStringLiteral("Traceback")));
        QVERIFY(lines[7].contains(QStringLiteral("std::runtime_error: disque plein")));
    }
};

RELEVIO_TEST_MAIN(TestLogger)
#include "test_logger.moc"
