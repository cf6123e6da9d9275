#pragma once

#include <QDateTime>
#include <QString>
#include <exception>

namespace relevio {

// The line a log call was written on. std::source_location is not usable with every compiler we
// build with (clang 14 with the GNU library lacks it, and the sanitizer and fuzzing builds use
// that clang); the builtin in a default argument is evaluated at the caller's line on both.
struct SourceLine {
    int line = 0;
    static constexpr SourceLine current(int line = __builtin_LINE()) { return SourceLine{line}; }
};

// The one application log, "error_log.txt", appended across runs. It is usable before the
// QApplication exists so that a failure during start-up can always be recorded.
class Logger {
public:
    enum class Level { Debug, Info, Warning, Error, Critical };

    static Logger& instance();

    void info(const QString& message, SourceLine where = SourceLine::current());
    void warning(const QString& message, SourceLine where = SourceLine::current());
    void error(const QString& message, SourceLine where = SourceLine::current());
    // Logs the message followed by the failure's description on the next lines.
    void error(const QString& message, const std::exception& failure,
               SourceLine where = SourceLine::current());
    void write(Level level, const QString& message, const QString& trace, int source_line);

    // Empty when the log could not be opened (the entries then reach the console only).
    QString file_path() const { return file_path_; }

    static QString format_line(const QDateTime& time, Level level, int source_line, const QString& message);
    static QString level_name(Level level);
    static QString describe_failure(const std::exception& failure);
    static QString default_log_folder();

    // Points the log at another file; used by tests and by the start-up when the data
    // folder is known. Writes the three session lines.
    void open(const QString& file_path);

private:
    Logger();
    void set_up();

    QString file_path_;
    bool ready_ = false;
};

inline Logger& log() { return Logger::instance(); }

} // namespace relevio
