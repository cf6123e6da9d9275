#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QPlainTextEdit;
class QTextEdit;

namespace relevio {

// Prepares an e-mail describing a problem, with the last lines of the log attached to its body.
class BugReportDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MAILTO_CHAR_LIMIT = 2000;
    static constexpr int LOG_LINES_TO_INCLUDE = 25;
    static const char* const DEFAULT_SUPPORT_EMAIL;

    BugReportDialog(const QString& log_file_path, const QString& recipient, QWidget* parent = nullptr);

    // Opens a mail link; the system's mail handler unless replaced (tests record the link).
    std::function<bool(const QUrl&)> open_url;

    QTextEdit* description_edit() const { return description_; }
    QPlainTextEdit* log_preview() const { return log_preview_; }

    static QString read_log_tail(const QString& path, int line_count);
    // Letters, digits and "_.-~/" are kept, everything else percent-encoded from UTF-8.
    static QString encode_component(const QString& text);
    QString build_body() const;

    void send_report();

private:
    QString recipient_;
    QTextEdit* description_ = nullptr;
    QPlainTextEdit* log_preview_ = nullptr;
};

} // namespace relevio
