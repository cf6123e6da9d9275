/*
 * Builds a modal box with the application's title and version, an optional logo and an OK button,
 * and hides a small surprise behind the logo. The constructor installs the dialog as event filter
 * on the logo label; the filter counts presses and, at the threshold, shows a saying picked at
 * random and starts counting again. With a null logo there is no label and no filter, so the
 * sayings stay out of reach.
 */
#include "ui/about_dialog.h"

#include "base/app_constants.h"
#include "base/embedded_assets.h"
#include "base/user_dialogs.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace relevio {

AboutDialog::AboutDialog(const QPixmap& logo_pixmap, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("À Propos de %1").arg(QLatin1String(APP_TITLE)));
    setMinimumSize(550, 450);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(20);
    layout->setContentsMargins(30, 30, 30, 24);

    auto* section = new QFrame(this);
    section->setObjectName(QStringLiteral("panelSection"));
    // The theme gives every widget the window's background: the logo and the title sit on the section's.
    section->setStyleSheet(QStringLiteral("QLabel { background: transparent; }"));
    auto* section_layout = new QVBoxLayout(section);
    section_layout->setSpacing(18);
    section_layout->setAlignment(Qt::AlignHCenter);

    if (!logo_pixmap.isNull()) {
        logo_label_ = new QLabel(section);
        // The logo is fitted into a 200 by 200 square without distortion: 400 by 200 becomes 200
        // by 100.
        logo_label_->setPixmap(logo_pixmap.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        logo_label_->setAlignment(Qt::AlignCenter);
        // QLabel has no clicked signal, so the dialog watches the label's events itself.
        logo_label_->installEventFilter(this);
        section_layout->addWidget(logo_label_, 0, Qt::AlignHCenter);
        section_layout->addSpacing(10);
    }

    auto* title = new QLabel(section);
    title->setObjectName(QStringLiteral("panelTitle"));
    title->setTextFormat(Qt::RichText);
    title->setAlignment(Qt::AlignCenter);
    title->setText(QStringLiteral("<div style='text-align:center;'>"
                                  "<span style='font-size:20pt; font-weight:bold;'>%1</span><br>"
                                  "<span style='font-size:10pt; color:#aaa;'>Version %2</span></div>")
                       .arg(QLatin1String(APP_TITLE), QLatin1String(CURRENT_VERSION)));
    section_layout->addWidget(title, 0, Qt::AlignHCenter);
    section_layout->addStretch();
    layout->addWidget(section, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. It must not become empty, because reveal_saying picks an index from its size.
const QStringList& AboutDialog::sayings() {
    static const QStringList list = {
        QStringLiteral("Chaque prélèvement bien placé est un chantier plus sûr."),
        QStringLiteral("Un plan clair vaut mieux qu'un long rapport."),
        QStringLiteral("La rigueur d'aujourd'hui protège les occupants de demain."),
        QStringLiteral("Petit sondage après petit sondage, le bâtiment livre ses secrets."),
        QStringLiteral("Un bon repérage commence par un bon café, et finit par un bon plan."),
    };
    return list;
}

QPixmap AboutDialog::info_logo() {
    QPixmap pixmap;
    pixmap.loadFromData(QByteArray::fromBase64(QByteArray(INFO_LOGO_B64)), "PNG");
    return pixmap;
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    // Qt delivers the second press of a double click as MouseButtonDblClick, so a quick double
    // click counts once. Without a logo, logo_label_ is null and matches no watched object.
    if (watched == logo_label_ && event->type() == QEvent::MouseButtonPress) {
        ++logo_clicks_;
        if (logo_clicks_ >= SECRET_CLICK_COUNT) {
            logo_clicks_ = 0;
            reveal_saying();
        }
    }
    // The press still reaches the logo as usual.
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::reveal_saying() {
    const QStringList& list = sayings();
    // bounded(n) gives 0 to n - 1, which is always a valid index here: with five sayings, 0 to 4.
    const QString saying = list.at(QRandomGenerator::global()->bounded(int(list.size())));
    user_dialogs().show_message(UserDialogs::MessageKind::Information, this,
                                QStringLiteral("Secret Découvert !"), saying);
}

} // namespace relevio
