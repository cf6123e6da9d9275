/*
 * Builds the modal update offer once in the constructor and adapts its size to the screen at show
 * time. The dialog only collects the answer: both buttons end it through QDialog's accept or
 * reject, so the caller learns the choice from the dialog's result, and nothing here starts a
 * download.
 */
#include "ui/update_offer_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace relevio {

UpdateOfferDialog::UpdateOfferDialog(const QString& installed_version, const QString& new_version,
                                     const QString& changelog, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Mise à Jour Disponible - Relevio"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    // The two-argument arg() fills both places in one pass, so a "%2" inside the first version
    // string is not replaced by the second.
    summary_ = new QLabel(QStringLiteral("Une nouvelle version de Relevio est prête pour vous !\n\n"
                                         "• Version installée : %1\n• Nouvelle version : %2")
                              .arg(installed_version, new_version),
                          this);
    // QLabel's default format would render a version string that looks like HTML as markup.
    summary_->setTextFormat(Qt::PlainText);
    summary_->setWordWrap(true);
    layout->addWidget(summary_);

    auto* news = new QLabel(QStringLiteral("Nouveautés :"), this);
    news->setTextFormat(Qt::PlainText);
    layout->addWidget(news);
    changelog_ = new QPlainTextEdit(this);
    changelog_->setObjectName(QStringLiteral("updateChangelog"));
    changelog_->setReadOnly(true);
    changelog_->setPlainText(changelog);
    changelog_->setAccessibleName(QStringLiteral("Nouveautés de la mise à jour"));
    changelog_->setMinimumHeight(80);
    news->setBuddy(changelog_);
    // The only stretch factor in the layout: spare height goes to the changelog, not to the labels
    // or buttons.
    layout->addWidget(changelog_, 1);

    auto* question = new QLabel(
        QStringLiteral("L'installation est rapide et automatique. Voulez-vous mettre à jour maintenant ?"),
        this);
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    layout->addWidget(question);

    auto* buttons = new QDialogButtonBox(this);
    accept_ = buttons->addButton(QStringLiteral("Oui, Mettre à Jour"), QDialogButtonBox::AcceptRole);
    decline_ = buttons->addButton(QStringLiteral("Non, Plus Tard"), QDialogButtonBox::RejectRole);
    accept_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, 420);
}

void UpdateOfferDialog::showEvent(QShowEvent* event) {
    // The box, not the dialog, grows with the changelog: the buttons are never pushed off the screen.
    if (const QScreen* shown_on = screen()) {
        const QRect available = shown_on->availableGeometry();
        const int width = std::min(this->width(), available.width() * 9 / 10);
        // Sizes only shrink here: with 480 px available, a height of 420 becomes 384 and the
        // maximum 432; with 1000 px, 420 stays.
        const int height = std::min(this->height(), available.height() * 4 / 5);
        setMaximumHeight(available.height() * 9 / 10);
        resize(width, height);
    }
    QDialog::showEvent(event);
}

} // namespace relevio
