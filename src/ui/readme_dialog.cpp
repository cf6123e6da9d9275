/*
 * Shows a Markdown text beside a clickable list of its headings. The constructor turns the text
 * into heading entries, lists them indented by level and renders the same text in the browser.
 * Picking an entry hands its bare heading text to go_to_heading, which searches the rendered
 * document for it, so list and browser are linked by text alone and not by position.
 */
#include "ui/readme_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace relevio {

// Only a # in the first column counts. "## Install" gives level 2 and "Install"; a line made up of
// # alone is dropped because no text is left.
std::vector<ReadmeDialog::TocEntry> ReadmeDialog::_build_toc(const QString& content) {
    std::vector<TocEntry> entries;
    for (const QString& line : content.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        int level = 0;
        while (level < line.size() && line.at(level) == QLatin1Char('#')) {
            ++level;
        }
        // Trimming also removes the carriage return that CRLF line ends leave behind.
        const QString text = line.mid(level).trimmed();
        if (!text.isEmpty()) {
            entries.push_back({level, text});
        }
    }
    return entries;
}

// Indents by three spaces per level below the first: level 1 gets none, level 3 gets six.
QString ReadmeDialog::toc_label(const TocEntry& entry) {
    return QString(3 * std::max(0, entry.level - 1), QLatin1Char(' ')) + entry.text;
}

ReadmeDialog::ReadmeDialog(const QString& readme_content, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Guide d'Utilisation (README)"));
    setMinimumSize(600, 500);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Guide d'utilisation"), this);
    title->setObjectName(QStringLiteral("panelTitle"));
    layout->addWidget(title);

    auto* section = new QFrame(this);
    section->setObjectName(QStringLiteral("panelSection"));
    auto* section_layout = new QVBoxLayout(section);
    section_layout->setSpacing(8);

    auto* splitter = new QSplitter(Qt::Horizontal, section);
    toc_ = new QListWidget(splitter);
    for (const TocEntry& entry : _build_toc(readme_content)) {
        auto* item = new QListWidgetItem(toc_label(entry), toc_);
        // The label carries indentation that the rendered text lacks, so the bare heading is kept
        // for the search.
        item->setData(Qt::UserRole, entry.text);
        item->setToolTip(entry.text);
    }
    // A long heading is cut short with its full text in the tooltip, rather than scrolled sideways.
    toc_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    toc_->setTextElideMode(Qt::ElideRight);
    browser_ = new QTextBrowser(splitter);
    browser_->setOpenExternalLinks(true);
    browser_->setMarkdown(readme_content);
    splitter->addWidget(toc_);
    splitter->addWidget(browser_);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 540});
    section_layout->addWidget(splitter);
    layout->addWidget(section, 1);

    connect(toc_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item) {
            go_to_heading(item->data(Qt::UserRole).toString());
        }
    });

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    resize(820, 620);
    // Reading starts in the text; a heading is only chosen when the user picks one.
    browser_->setFocus();
}

void ReadmeDialog::go_to_heading(const QString& text) {
    // find() searches forward from the cursor; without the rewind, text above the last match would
    // not be found.
    browser_->moveCursor(QTextCursor::Start);
    browser_->find(text);
    browser_->ensureCursorVisible();
}

} // namespace relevio
