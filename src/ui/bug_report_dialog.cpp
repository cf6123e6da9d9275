/*
 * Turns a user's description, some system details and the end of the log into a mail, and hands it
 * to the mail client as a mailto link. The constructor reads the log once into the read-only
 * preview, and build_body() takes the log text from that preview, so the report holds what the
 * user was shown. send_report() drives the rest: it insists on a description, builds the body,
 * encodes it, and puts it either in the link or, when the link grows too long, on the clipboard.
 */
#include "ui/bug_report_dialog.h"

#include "base/system_error_text.h"
#include "base/user_dialogs.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace relevio {

const char* const BugReportDialog::DEFAULT_SUPPORT_EMAIL = "support@relevio.fr";

namespace {
const QString SUBJECT = QStringLiteral("Rapport de Bug - Relevio V2");
}

// The recipient goes into the link as given, without encode_component(), so it must already be
// valid in a mailto address.
BugReportDialog::BugReportDialog(const QString& log_file_path, const QString& recipient, QWidget* parent)
    : QDialog(parent), recipient_(recipient) {
    // Set before the dialog is shown, so a caller can replace it at any time between construction
    // and send_report().
    open_url = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    setWindowTitle(QStringLiteral("Signaler un Problème"));
    setMinimumSize(500, 450);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("<b>1. Décrivez le problème que vous avez rencontré :</b>"), this));
    auto* example = new QLabel(
        QStringLiteral(
            "<i>(Ex: L'application a planté quand j'ai cliqué sur le bouton X après avoir fait Y.)</i>"),
        this);
    example->setWordWrap(true);
    layout->addWidget(example);
    description_ = new QTextEdit(this);
    description_->setAcceptRichText(false);
    description_->setPlaceholderText(
        QStringLiteral("Veuillez décrire les étapes pour reproduire le problème..."));
    layout->addWidget(description_, 1);
    layout->addWidget(
        new QLabel(QStringLiteral("<b>2. Les %1 dernières lignes techniques seront jointes :</b>")
                       .arg(LOG_LINES_TO_INCLUDE),
                   this));
    log_preview_ = new QPlainTextEdit(this);
    log_preview_->setReadOnly(true);
    log_preview_->setStyleSheet(
        QStringLiteral("background-color: #2E2E2E; color: #E0E0E0; font-family: Consolas, monospace;"));
    // When the log cannot be read, the preview shows the error text instead, and that text then
    // goes into the report.
    log_preview_->setPlainText(read_log_tail(log_file_path, LOG_LINES_TO_INCLUDE));
    layout->addWidget(log_preview_, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* send = new QPushButton(QStringLiteral("Ouvrir l'email pour envoyer"), this);
    send->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    connect(send, &QPushButton::clicked, this, &BugReportDialog::send_report);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Reads the whole file and keeps its last `line_count` lines. Failure is not signalled apart: the
// caller gets a French message in place of the lines.
QString BugReportDialog::read_log_tail(const QString& path, int line_count) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        const QString error =
            path.isEmpty() ? QStringLiteral("aucun fichier de log") : french_error_text(file.errorString());
        return QStringLiteral("Impossible de lire le fichier de log.\nErreur: %1").arg(error);
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece ("a\nb\n" splits into "a", "b" and ""), which
    // would take one of the requested places.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    // The file is opened without text translation, so Windows line ends leave a carriage return on
    // each line.
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    // With 40 lines and 25 asked for, the copy starts at index 15; a file of 10 lines gives a
    // negative start, raised to 0, and is returned whole.
    return lines.mid(std::max<qsizetype>(0, lines.size() - line_count)).join(QLatin1Char('\n'));
}

// Encoding "&" as %26 and a line break as %0A keeps the text inside its own field of the link. The
// encoded bytes are plain ASCII, so reading them as Latin-1 loses nothing.
QString BugReportDialog::encode_component(const QString& text) {
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("/")));
}

QString BugReportDialog::build_body() const {
    const QStringList lines = {
        QStringLiteral("--- DESCRIPTION DU PROBLÈME ---"),
        description_->toPlainText(),
        QString(),
        QStringLiteral("--- INFORMATIONS SYSTÈME ---"),
        QStringLiteral("OS: %1 %2").arg(QSysInfo::productType(), QSysInfo::productVersion()),
        QString(),
        QStringLiteral("--- LES %1 DERNIÈRES LIGNES DU LOG ---").arg(LOG_LINES_TO_INCLUDE),
        log_preview_->toPlainText(),
    };
    return lines.join(QLatin1Char('\n'));
}

void BugReportDialog::send_report() {
    // A description of spaces or blank lines counts as missing; the dialog then stays open with
    // its contents.
    if (description_->toPlainText().trimmed().isEmpty()) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, this,
                                    QStringLiteral("Description manquante"),
                                    QStringLiteral("Veuillez décrire le problème avant d'envoyer."));
        return;
    }
    const QString body = build_body();
    const QString head = QStringLiteral("mailto:%1?subject=%2").arg(recipient_, encode_component(SUBJECT));
    const QString full = head + QStringLiteral("&body=") + encode_component(body);
    // The limit applies to the encoded link, not to the text typed: "é" is one character in the
    // body but six here (%C3%A9). A link of exactly MAILTO_CHAR_LIMIT characters still carries the
    // body.
    if (full.size() > MAILTO_CHAR_LIMIT) {
        QGuiApplication::clipboard()->setText(body);
        user_dialogs().show_message(
            UserDialogs::MessageKind::Information, this, QStringLiteral("Rapport trop long"),
            QStringLiteral(
                "Le rapport de bug est trop long pour être envoyé automatiquement.\n\n"
                "1. Le corps de l'email a été **copié dans votre presse-papiers**.\n"
                "2. Votre client de messagerie va s'ouvrir avec l'adresse et le sujet pré-remplis.\n"
                "3. Veuillez **coller (Ctrl+V)** le contenu dans le corps de l'email avant de l'envoyer."));
        // fromEncoded() takes the percent signs as they are; treating the text as unencoded could
        // escape them a second time.
        open_url(QUrl::fromEncoded(head.toLatin1()));
    } else if (!open_url(QUrl::fromEncoded(full.toLatin1()))) {
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, this, QStringLiteral("Erreur"),
            QStringLiteral("Impossible d'ouvrir votre client de messagerie.\n"
                           "Veuillez copier manuellement les informations et les envoyer."));
    }
    accept();
}

} // namespace relevio
