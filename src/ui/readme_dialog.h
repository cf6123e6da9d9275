#pragma once

#include <QDialog>
#include <QString>
#include <vector>

class QListWidget;
class QTextBrowser;

namespace relevio {

// The user guide: the Markdown file on the right, its headings as a column on the left.
class ReadmeDialog : public QDialog {
    Q_OBJECT
public:
    struct TocEntry {
        int level;
        QString text;
    };

    explicit ReadmeDialog(const QString& readme_content, QWidget* parent = nullptr);

    // Every line starting with "#": its level is the count of leading "#", its text the rest.
    static std::vector<TocEntry> _build_toc(const QString& content);
    static QString toc_label(const TocEntry& entry);

    QListWidget* toc() const { return toc_; }
    QTextBrowser* browser() const { return browser_; }

    void go_to_heading(const QString& text);

private:
    QListWidget* toc_ = nullptr;
    QTextBrowser* browser_ = nullptr;
};

} // namespace relevio
