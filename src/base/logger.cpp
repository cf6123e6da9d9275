/*
 * Builds text log entries and appends them to a file, falling back to standard error when that
 * file cannot be used. The first call to instance() creates the one logger; its constructor picks
 * a folder through set_up() and hands the path to open(), which tests it by opening it. file_path_
 * and ready_ are set together there, and write() relies on them to choose between file and
 * console. The info, warning and error calls all end in write(), which opens and closes the file
 * for each entry.
 */
#include "base/logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace relevio {

namespace {
const char* const kLoggerName = "RelevioApp";
const char* const kLogFileName = "error_log.txt";
const char* const kDataFolderName = "Relevio_V2";

// The temporary from toUtf8() lives until the end of the statement, so the pointer stays valid
// during the call.
void print_to_console(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}
} // namespace

Logger& Logger::instance() {
    static Logger logger;
    return logger;
}

Logger::Logger() { set_up(); }

QString Logger::default_log_folder() {
    // Generic location: the organisation and application names must not appear in it,
    // whether or not they were already set when the logger first ran.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return base.isEmpty() ? QString() : QDir(base).filePath(kDataFolderName);
}

// mkpath() also succeeds when the folder already exists, so the fallback to the working folder is
// for an unknown data location or a folder that cannot be created.
void Logger::set_up() {
    QString folder = default_log_folder();
    QString path;
    if (!folder.isEmpty() && QDir().mkpath(folder)) {
        path = QDir(folder).filePath(kLogFileName);
    } else {
        const QString reason = folder.isEmpty() ? QStringLiteral("dossier inconnu")
                                                : QStringLiteral("création de %1 impossible").arg(folder);
        print_to_console(QStringLiteral("AVERTISSEMENT : Impossible de créer le log dans APPDATA (%1).").arg(reason));
        path = QDir::current().filePath(kLogFileName);
    }
    open(path);
}

void Logger::open(const QString& file_path) {
    QFile probe(file_path);
    // Append mode creates a missing file and keeps the content of an existing one, so this test
    // costs earlier sessions nothing.
    if (!probe.open(QIODevice::Append | QIODevice::Text)) {
        print_to_console(QStringLiteral("ERREUR CRITIQUE : Impossible de configurer le logger. Erreur : %1")
                             .arg(probe.errorString()));
        file_path_.clear();
        ready_ = false;
        return;
    }
    probe.close();
    // Both members must be set before the session lines below, because write() reads them to find
    // the new file.
    file_path_ = file_path;
    ready_ = true;
    const QString rule(50, QLatin1Char('='));
    // Taken once, so the three session lines carry the same line number.
    const int line = SourceLine::current().line;
    write(Level::Info, rule, {}, line);
    write(Level::Info, QStringLiteral("Logger initialisé. Démarrage de la session."), {}, line);
    write(Level::Info, rule, {}, line);
}

QString Logger::level_name(Level level) {
    switch (level) {
    case Level::Debug:
        return QStringLiteral("DEBUG");
    case Level::Info:
        return QStringLiteral("INFO");
    case Level::Warning:
        return QStringLiteral("WARNING");
    case Level::Error:
        return QStringLiteral("ERROR");
    case Level::Critical:
        return QStringLiteral("CRITICAL");
    }
    return QStringLiteral("INFO");
}

QString Logger::format_line(const QDateTime& time, Level level, int source_line, const QString& message) {
    return QStringLiteral("%1 - %2 - [%3:%4] - %5")
        .arg(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), level_name(level),
             QLatin1String(kLoggerName), QString::number(source_line), message);
}

QString Logger::describe_failure(const std::exception& failure) {
    int status = 0;
    // typeid on a reference to a polymorphic class gives the class really thrown, not
    // std::exception.
    const char* mangled = typeid(failure).name();
    // The demangler allocates its result with malloc, hence std::free as the deleter. On failure
    // it returns null and the mangled name is logged instead.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    const QString type = QString::fromUtf8(status == 0 && demangled ? demangled.get() : mangled);
    return QStringLiteral("Traceback:\n  %1: %2").arg(type, QString::fromUtf8(failure.what()));
}

void Logger::write(Level level, const QString& message, const QString& trace, int source_line) {
    if (level == Level::Debug) {
        return; // the minimum level is info
    }
    QString entry = format_line(QDateTime::currentDateTime(), level, source_line, message);
    if (!trace.isEmpty()) {
        entry += QLatin1Char('\n') + trace;
    }
    if (ready_) {
        QFile file(file_path_);
        if (file.open(QIODevice::Append | QIODevice::Text)) {
            QTextStream out(&file);
            out.setEncoding(QStringConverter::Utf8);
            out << entry << '\n';
            return;
        }
    }
    // Reached only when the file was not opened. The order of the Level values matters here: Info
    // entries are dropped, while Warning and above go to the console.
    if (level >= Level::Warning) {
        print_to_console(entry);
    }
}

void Logger::info(const QString& message, SourceLine where) {
    write(Level::Info, message, {}, where.line);
}

void Logger::warning(const QString& message, SourceLine where) {
    write(Level::Warning, message, {}, where.line);
}

void Logger::error(const QString& message, SourceLine where) {
    write(Level::Error, message, {}, where.line);
}

void Logger::error(const QString& message, const std::exception& failure, SourceLine where) {
    write(Level::Error, message, describe_failure(failure), where.line);
}

} // namespace relevio
