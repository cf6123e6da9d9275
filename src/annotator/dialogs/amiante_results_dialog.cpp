/*
 * Lets the user set asbestos results in a scrolling table, without writing to a record itself. The
 * constructor turns each report row into either a read-only verdict or a set of radio buttons, and
 * keeps the id, starting result and buttons of the editable ones. The other methods read or set
 * those buttons, which are the sole store of the current choice. After the dialog is confirmed,
 * get_changes gives the choices that differ from the start.
 */
#include "annotator/dialogs/amiante_results_dialog.h"

#include "project/asbestos_results.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace relevio {

namespace {

// The order of the three choices on every row.
const char* const kChoices[] = {RESULT_PENDING, RESULT_POSITIVE, RESULT_NEGATIVE};

QLabel* header_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Red and green as on the plan; a pending verdict keeps the theme's text colour, since the plan's
// black would vanish on a dark dialog.
QString verdict_style(const QString& result) {
    if (result == QString::fromUtf8(RESULT_PENDING)) {
        return QStringLiteral("font-weight: bold;");
    }
    return QStringLiteral("color: %1; font-weight: bold;").arg(result_color(result));
}

} // namespace

AmianteResultsDialog::AmianteResultsDialog(const std::vector<ReportRow>& rows, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Saisir les Résultats Amiante"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Résultats amiante"), this);
    title->setObjectName(QStringLiteral("panelTitle"));
    layout->addWidget(title);

    auto* section = new QFrame(this);
    section->setObjectName(QStringLiteral("panelSection"));
    auto* section_layout = new QVBoxLayout(section);
    auto* explanation = new QLabel(
        QStringLiteral("Choisissez le résultat de chaque prélèvement. Les sondages liés suivent les "
                       "prélèvements auxquels ils sont liés."),
        section);
    explanation->setWordWrap(true);
    section_layout->addWidget(explanation);

    auto* scroll = new QScrollArea(section);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* grid = new QGridLayout(content);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    const QStringList headers = {QStringLiteral("Numéro"), QStringLiteral("Type"), QStringLiteral("Zone"),
                                 QStringLiteral("Résultat")};
    for (int column = 0; column < headers.size(); ++column) {
        grid->addWidget(header_label(headers[column], content), 0, column);
    }
    // Row 0 holds the headers. After the loop the index is one past the last sample: two samples
    // fill rows 1 and 2, and the stretch below goes to row 3.
    int row_index = 1;
    for (const ReportRow& row : rows) {
        auto* number = new QLabel(row.id_text, content);
        // Without a fixed format, QLabel guesses whether a text is rich text, and a number
        // containing markup would be rendered instead of shown as typed.
        number->setTextFormat(Qt::PlainText);
        grid->addWidget(number, row_index, 0);
        grid->addWidget(new QLabel(row.type_str, content), row_index, 1);
        auto* zone = new QLabel(row.zone == QLatin1String("N/A") ? QStringLiteral("—") : row.zone, content);
        zone->setTextFormat(Qt::PlainText);
        grid->addWidget(zone, row_index, 2);
        // A derived row adds nothing to choices_, so lookups by its id find no button and the bulk
        // change to negative passes over it.
        if (row.derived) {
            auto* verdict = new QLabel(QStringLiteral("%1 (d'après ses liens)").arg(row.result), content);
            verdict->setStyleSheet(verdict_style(row.result));
            verdict->setToolTip(
                QStringLiteral("Ce sondage prend le résultat des prélèvements auxquels il est lié."));
            grid->addWidget(verdict, row_index, 3);
        } else {
            // One container per row: its radio buttons are exclusive among themselves, and the
            // arrow keys move between them.
            auto* choice_box = new QWidget(content);
            auto* choice_layout = new QHBoxLayout(choice_box);
            choice_layout->setContentsMargins(0, 0, 0, 0);
            // The starting value is normalised so that it can match a button text. get_changes
            // compares with this same value, so normalising alone never counts as a change.
            Choice choice{row.id, normalised_result(row.result), {}};
            for (const char* value : kChoices) {
                const QString text = QString::fromUtf8(value);
                auto* button = new QRadioButton(text, choice_box);
                button->setAccessibleName(QStringLiteral("%1 : %2").arg(row.id_text, text));
                button->setChecked(text == choice.initial);
                choice_layout->addWidget(button);
                // The button belongs to choice_box through Qt's parent ownership; the pointer kept
                // here only refers to it.
                choice.buttons.emplace_back(text, button);
            }
            choice_layout->addStretch(1);
            grid->addWidget(choice_box, row_index, 3);
            choices_.push_back(std::move(choice));
        }
        ++row_index;
    }
    // The empty last row takes the spare height, so a short list stays packed at the top.
    grid->setRowStretch(row_index, 1);
    grid->setColumnStretch(3, 1);
    // Set once the content has its layout, as QScrollArea requires; the scroll area then owns the
    // widget.
    scroll->setWidget(content);
    section_layout->addWidget(scroll);
    layout->addWidget(section, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annuler"));
    // The action role neither accepts nor rejects the dialog, so the user can still correct single
    // rows after the bulk change.
    QPushButton* pending_to_negative =
        buttons->addButton(QStringLiteral("Non analysés → Négatif"), QDialogButtonBox::ActionRole);
    pending_to_negative->setObjectName(QStringLiteral("pending_to_negative"));
    pending_to_negative->setToolTip(
        QStringLiteral("Marque comme négatifs tous les prélèvements encore non analysés."));
    // With only derived rows, or no rows, there is no choice to change.
    pending_to_negative->setEnabled(!choices_.empty());
    connect(pending_to_negative, &QPushButton::clicked, this, &AmianteResultsDialog::set_pending_to_negative);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Wide enough for the rows, never taller than most of the screen: long lists scroll.
    content->adjustSize();
    // Without a screen the limits come from 1280 by 800: at most 1152 wide and 600 high.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1280, 800);
    const int width = std::min(content->sizeHint().width() + 80, available.width() * 9 / 10);
    // Swaps the scroll area's own hint for the full height of its content. With hints of 400 for
    // the dialog, 200 for the scroll area and 500 for the content, this gives 724, cut to 600 on
    // an 800-high screen.
    const int height =
        std::min(sizeHint().height() - scroll->sizeHint().height() + content->sizeHint().height() + 24,
                 available.height() * 3 / 4);
    // The minimums are applied last and win over the screen limits: an available height of 300
    // allows 225, but the dialog still gets 240.
    resize(std::max(width, 520), std::max(height, 240));
}

// The first row with the id wins. The pointer stays valid because choices_ is filled in the
// constructor and not changed afterwards.
const AmianteResultsDialog::Choice* AmianteResultsDialog::choice_for(const QString& record_id) const {
    for (const Choice& choice : choices_) {
        if (choice.id == record_id) {
            return &choice;
        }
    }
    return nullptr;
}

QString AmianteResultsDialog::chosen(const Choice& choice) {
    for (const auto& [text, button] : choice.buttons) {
        if (button->isChecked()) {
            return text;
        }
    }
    // No button is checked when the starting result matched none of the choices and the user has
    // not picked one; get_changes leaves such a row out.
    return {};
}

QString AmianteResultsDialog::chosen_result(const QString& record_id) const {
    const Choice* choice = choice_for(record_id);
    return choice ? chosen(*choice) : QString();
}

// The result must equal a button's text exactly, so a differently spelt one gives null, just as an
// unknown id does.
QRadioButton* AmianteResultsDialog::button_for(const QString& record_id, const QString& result) const {
    if (const Choice* choice = choice_for(record_id)) {
        for (const auto& [text, button] : choice->buttons) {
            if (text == result) {
                return button;
            }
        }
    }
    return nullptr;
}

bool AmianteResultsDialog::choose(const QString& record_id, const QString& result) {
    QRadioButton* button = button_for(record_id, result);
    if (!button) {
        return false;
    }
    button->setChecked(true);
    return true;
}

void AmianteResultsDialog::set_pending_to_negative() {
    // Row by row, not by id: a damaged file may give two samples the same id.
    for (const Choice& choice : choices_) {
        // Only pending rows are touched: pending, positive, negative becomes negative, positive,
        // negative, and get_changes then reports the first row alone if these were the starting
        // results.
        if (chosen(choice) == QString::fromUtf8(RESULT_PENDING)) {
            for (const auto& [text, button] : choice.buttons) {
                if (text == QString::fromUtf8(RESULT_NEGATIVE)) {
                    button->setChecked(true); // its row's other choices clear themselves
                }
            }
        }
    }
}

std::vector<std::pair<QString, QString>> AmianteResultsDialog::get_changes() const {
    std::vector<std::pair<QString, QString>> changes;
    for (const Choice& choice : choices_) {
        const QString result = chosen(choice);
        // Compares with the start and not with the last click: a row set to negative and then back
        // to its first choice is not reported.
        if (!result.isEmpty() && result != choice.initial) {
            changes.emplace_back(choice.id, result);
        }
    }
    return changes;
}

} // namespace relevio
