/*
 * Shows probe records as check boxes and returns the ticked ones. The constructor stores each box
 * with its record, and the query methods walk these pairs, so results keep the order in which the
 * probes were offered. Tools show the dialog through run_probe_dialog, which either calls an
 * installed runner or opens it modally.
 */
#include "annotator/dialogs/probe_selection_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace relevio {

namespace {
constexpr int MINIMUM_WIDTH = 300;

// A local static is created on first use, so there is no dependence on the initialisation order of
// other globals. It starts empty, which means the modal run.
ProbeDialogRunner& current_runner() {
    static ProbeDialogRunner runner;
    return runner;
}
} // namespace

ProbeSelectionDialog::ProbeSelectionDialog(const Texts& texts, const RecordList& offered, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(texts.window_title);
    setMinimumWidth(MINIMUM_WIDTH);
    auto* layout = new QVBoxLayout(this);
    // An empty heading adds no widget, so no blank line is left above the section.
    if (!texts.title_label.isEmpty()) {
        auto* title = new QLabel(texts.title_label, this);
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
        layout->addWidget(title);
    }
    auto* section = new QFrame(this);
    section->setFrameShape(QFrame::StyledPanel);
    auto* section_layout = new QVBoxLayout(section);
    section_layout->addWidget(new QLabel(texts.prompt, section));

    auto* scroll = new QScrollArea(section);
    scroll->setWidgetResizable(true);
    auto* column = new QWidget(scroll);
    auto* column_layout = new QVBoxLayout(column);
    // Each record must be non-null, since its number is read at once for the label.
    for (const RecordPtr& probe : offered) {
        auto* box = new QCheckBox(probe->text("number"), column);
        column_layout->addWidget(box);
        entries_.emplace_back(box, probe);
    }
    column_layout->addStretch();
    scroll->setWidget(column);
    section_layout->addWidget(scroll);
    layout->addWidget(section);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

RecordList ProbeSelectionDialog::get_selected_probes() const {
    RecordList selected;
    for (const auto& [box, probe] : entries_) {
        if (box->isChecked()) {
            selected.push_back(probe);
        }
    }
    return selected;
}

QStringList ProbeSelectionDialog::labels() const {
    QStringList texts;
    for (const auto& entry : entries_) {
        texts << entry.first->text();
    }
    return texts;
}

// An index outside the list is ignored: with three probes, -1 and 3 do nothing.
void ProbeSelectionDialog::set_checked(int index, bool checked) {
    if (index >= 0 && index < static_cast<int>(entries_.size())) {
        entries_[static_cast<std::size_t>(index)].first->setChecked(checked);
    }
}

bool run_probe_dialog(ProbeSelectionDialog& dialog) {
    // An empty std::function tests false, so the modal run below is used.
    if (const ProbeDialogRunner& runner = current_runner()) {
        return runner(dialog);
    }
    return dialog.exec() == QDialog::Accepted;
}

// The caller can keep the returned runner and install it again later, which restores the state
// before this call.
ProbeDialogRunner install_probe_dialog_runner(ProbeDialogRunner runner) {
    ProbeDialogRunner previous = std::move(current_runner());
    current_runner() = std::move(runner);
    return previous;
}

} // namespace relevio
