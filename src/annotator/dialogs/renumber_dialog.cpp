/*
 * Asks for a starting number and a counting order, and only reports the answers: renumbering the
 * samples is left to the caller. The constructor builds the widgets and sets the defaults, and the
 * two getters read the widgets directly, so they also give valid answers before the user touches
 * anything.
 */
#include "annotator/dialogs/renumber_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace relevio {

RenumberDialog::RenumberDialog(int sampling_point_count, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Renuméroter les prélèvements"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Les %1 prélèvements seront numérotés à la suite. Les libellés des sondages et des "
                       "ZPSO liés suivent leurs nouveaux numéros.")
            .arg(sampling_point_count),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    // Created without a parent; addLayout below hands it to the dialog's layout.
    auto* form = new QFormLayout;
    first_spin = new QSpinBox(this);
    first_spin->setObjectName(QStringLiteral("first_number_spin"));
    // Zero is a permitted first number. The limit applies to the first number alone, so counting
    // on from 999999 goes beyond it.
    first_spin->setRange(0, 999999);
    first_spin->setValue(1);
    first_spin->setAccessibleName(QStringLiteral("Premier numéro"));
    form->addRow(QStringLiteral("Premier numéro :"), first_spin);
    layout->addLayout(form);

    creation_radio = new QRadioButton(QStringLiteral("Dans l'ordre de création"), this);
    creation_radio->setObjectName(QStringLiteral("creation_order_radio"));
    reading_radio = new QRadioButton(
        QStringLiteral("Dans l'ordre de lecture (de haut en bas, puis de gauche à droite)"), this);
    reading_radio->setObjectName(QStringLiteral("reading_order_radio"));
    // Both radio buttons have the dialog as parent, which makes them exclusive: choosing one
    // clears the other.
    creation_radio->setChecked(true);
    layout->addWidget(creation_radio);
    layout->addWidget(reading_radio);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Renuméroter"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

long long RenumberDialog::first_number() const {
    return first_spin->value();
}

// Only the reading button is tested; creation order is the answer in the other case.
NumberingOrder RenumberDialog::order() const {
    return reading_radio->isChecked() ? NumberingOrder::Reading : NumberingOrder::Creation;
}

} // namespace relevio
