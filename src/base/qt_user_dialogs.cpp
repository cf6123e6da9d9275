/*
 * Asks the user through Qt's own dialogs and turns the outcome into a plain value: a bool, an
 * index, a string, an optional or a colour. The message boxes share icon_for() and
 * show_literally(), and confirm_overwrite() is a question put through ask_yes_no(). Calls run the
 * dialog modally and return when it closes, so they belong on the GUI thread. What stands for
 * cancelling differs from one call to the next, so callers must test for the right one.
 */
#include "base/qt_user_dialogs.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace relevio {

namespace {
QMessageBox::Icon icon_for(UserDialogs::MessageKind kind) {
    switch (kind) {
    case UserDialogs::MessageKind::Information:
        return QMessageBox::Information;
    case UserDialogs::MessageKind::Warning:
        return QMessageBox::Warning;
    case UserDialogs::MessageKind::Critical:
        return QMessageBox::Critical;
    case UserDialogs::MessageKind::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
// Messages carry names the user typed (layers, files, records) and text from outside (a changelog):
// they are shown as written, never read as markup.
void show_literally(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
}

} // namespace

void QtUserDialogs::show_message(MessageKind kind, QWidget* parent, const QString& title,
                                 const QString& text) {
    QMessageBox box(icon_for(kind), title, text, QMessageBox::Ok, parent);
    show_literally(box);
    box.exec();
}

// Escape and closing the box count as Non whatever default_yes says; default_yes only decides
// which button is the default.
bool QtUserDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text, bool default_yes,
                               const QString& informative_text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    show_literally(box);
    if (!informative_text.isEmpty()) {
        box.setInformativeText(informative_text);
    }
    QPushButton* yes = box.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("Non"), QMessageBox::NoRole);
    box.setDefaultButton(default_yes ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // With buttons added by hand, the return value of exec() does not identify a button, so the
    // clicked one is compared.
    return box.clickedButton() == yes;
}

// Returns the position of the clicked button in buttons. The box may lay its buttons out by role
// in the platform's order, so added keeps them in the caller's order to turn the click back into
// an index.
int QtUserDialogs::ask_choice(MessageKind kind, QWidget* parent, const QString& title, const QString& text,
                              const QStringList& buttons, int default_index, int escape_index,
                              const std::vector<ButtonRole>& roles) {
    QMessageBox box(icon_for(kind), title, text, QMessageBox::NoButton, parent);
    show_literally(box);
    std::vector<QPushButton*> added;
    for (int i = 0; i < buttons.size(); ++i) {
        // roles may be shorter than buttons: with three labels and one role, the last two become
        // Action.
        const ButtonRole role = static_cast<std::size_t>(i) < roles.size()
                                    ? roles[static_cast<std::size_t>(i)]
                                    : ButtonRole::Action;
        QPushButton* button = nullptr;
        switch (role) {
        case ButtonRole::Accept:
            button = box.addButton(buttons[i], QMessageBox::AcceptRole);
            break;
        case ButtonRole::Reject:
            button = box.addButton(buttons[i], QMessageBox::RejectRole);
            break;
        case ButtonRole::Cancel:
            // The standard cancel button, relabelled: it answers Escape and closing the box.
            button = box.addButton(QMessageBox::Cancel);
            button->setText(buttons[i]);
            break;
        case ButtonRole::Action:
            button = box.addButton(buttons[i], QMessageBox::ActionRole);
            break;
        }
        added.push_back(button);
    }
    if (default_index >= 0 && default_index < static_cast<int>(added.size())) {
        box.setDefaultButton(added[static_cast<std::size_t>(default_index)]);
    }
    if (escape_index >= 0 && escape_index < static_cast<int>(added.size())) {
        box.setEscapeButton(added[static_cast<std::size_t>(escape_index)]);
    }
    box.exec();
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (box.clickedButton() == added[i]) {
            return static_cast<int>(i);
        }
    }
    // Reached when the clicked button is none of those added; escape_index is returned as given,
    // even when it is -1.
    return escape_index;
}

QString QtUserDialogs::get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                          const QString& filter) {
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

QString QtUserDialogs::get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                          const QString& filter) {
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The caller adds the extension and asks about replacing the file it will really write.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // Cancelling gives an empty string, which is the caller's sign to write nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    return dialog.selectedFiles().first();
}

// Does not look at the disk: the text states that the file exists, so the caller must have found
// that out first. Only the file name is shown, not its folder.
bool QtUserDialogs::confirm_overwrite(QWidget* parent, const QString& path) {
    // The user has just named this file: Return confirms what they asked for.
    return ask_yes_no(parent, QStringLiteral("Confirmer l'enregistrement"),
                      QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?")
                          .arg(QFileInfo(path).fileName()),
                      true, QString());
}

// Keeps cancelling apart from an empty answer: nullopt for the first, an empty string when the
// user accepts an empty field.
std::optional<QString> QtUserDialogs::get_text(QWidget* parent, const QString& title, const QString& label,
                                               const QString& initial_text) {
    bool accepted = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial_text, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> QtUserDialogs::get_item(QWidget* parent, const QString& title, const QString& label,
                                               const QStringList& items, int current_index) {
    bool accepted = false;
    // The false makes the list read-only, so an accepted answer is one of items.
    const QString item = QInputDialog::getItem(parent, title, label, items, current_index, false, &accepted);
    if (!accepted) {
        return std::nullopt;
    }
    return item;
}

// Cancelling gives an invalid colour, so callers must test isValid() before using it.
QColor QtUserDialogs::get_color(const QColor& initial, QWidget* parent, const QString& title) {
    return QColorDialog::getColor(initial, parent, title);
}

// The dialog stays the caller's; the result is the code it finished with, Accepted or Rejected
// unless it calls done() with another.
int QtUserDialogs::exec_dialog(QDialog& dialog) {
    return dialog.exec();
}

} // namespace relevio
