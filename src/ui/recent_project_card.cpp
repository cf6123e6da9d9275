/*
 * Builds the clickable card of one recent project and turns a left press on it into a signal. The
 * constructor does all the layout and styling, and afterwards the card holds only the path and the
 * name. The colours are written into the labels' style sheets at that moment, and nothing in the
 * class rewrites them later.
 */
#include "ui/recent_project_card.h"

#include "base/widgets/elided_label.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace relevio {

// An empty `name` becomes "Projet sans nom", and name() then returns that text too. `missing`
// changes only the path label's wording: the card still reacts to presses.
RecentProjectCard::RecentProjectCard(const QString& path, const QString& name, const WelcomeColors& colors,
                                     QWidget* parent, bool missing)
    : QFrame(parent), path_(path), name_(name.isEmpty() ? QStringLiteral("Projet sans nom") : name) {
    setObjectName(QStringLiteral("RecentProjectCard"));
    setFixedHeight(60);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);

    auto* symbol = new QLabel(QStringLiteral("▦"), this);
    symbol->setStyleSheet(
        QStringLiteral("font-size: 24px; color: %1; font-weight: 300; background: transparent; border: none;")
            .arg(colors.accent));
    layout->addWidget(symbol);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    // Long names and deep folders are shortened to the card's width, the file name kept at the end
    // of the path; both are whole in the tooltips.
    auto* name_label = new ElidedLabel(name_, Qt::ElideRight, this);
    name_label->setObjectName(QStringLiteral("RecentProjectName"));
    name_label->setStyleSheet(
        QStringLiteral("font-size: 14px; font-weight: 600; color: %1; background: transparent; border: none;")
            .arg(colors.text_main));
    // Only the displayed text gets the platform's separators: on Windows "C:/plans/a" reads
    // "C:\plans\a", while path_ and the signal keep the form they were given.
    const QString shown_path = QDir::toNativeSeparators(path_);
    auto* path_label = new ElidedLabel(
        missing ? QStringLiteral("Introuvable : %1").arg(shown_path) : shown_path, Qt::ElideMiddle, this);
    path_label->setObjectName(QStringLiteral("RecentProjectPath"));
    path_label->setStyleSheet(
        QStringLiteral("font-size: 11px; color: %1; background: transparent; border: none;")
            .arg(colors.text_dim));
    texts->addWidget(name_label);
    texts->addWidget(path_label);
    layout->addLayout(texts, 1);
}

// Acts on the press, without waiting for the release. Other buttons go on to QFrame's own
// handling.
void RecentProjectCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked(path_);
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

} // namespace relevio
