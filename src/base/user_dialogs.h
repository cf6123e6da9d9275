#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace relevio {

// Every question the application puts to the user goes through this seam: message boxes,
// yes/no questions, button choices, file dialogs, text and item prompts and colour dialogs.
// The application installs the Qt implementation; tests install a scripted one; the headless
// command line answers as a cautious user would.
class UserDialogs {
public:
    enum class MessageKind { Information, Warning, Critical, Question };
    // How a choice button behaves (its place in the box follows the platform's habits).
    enum class ButtonRole { Accept, Reject, Cancel, Action };

    virtual ~UserDialogs() = default;

    virtual void show_message(MessageKind kind, QWidget* parent, const QString& title,
                              const QString& text) = 0;
    // True exactly when the user answered "Oui"; Escape answers "Non".
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, bool default_yes,
                            const QString& informative_text) = 0;
    // A box with the given buttons; returns the index clicked, or escape_index. `roles` gives each
    // button's role (all Action when empty).
    virtual int ask_choice(MessageKind kind, QWidget* parent, const QString& title, const QString& text,
                           const QStringList& buttons, int default_index, int escape_index,
                           const std::vector<ButtonRole>& roles = {}) = 0;
    // Empty text when the dialog is cancelled.
    virtual QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString& filter) = 0;
    // The dialog itself never asks about replacing a file: the name it returns may still gain an
    // extension, so the question is asked afterwards, through confirm_overwrite, about the real name.
    virtual QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString& filter) = 0;
    // True when the existing file at `path` may be replaced.
    virtual bool confirm_overwrite(QWidget* parent, const QString& path) = 0;
    virtual std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                            const QString& initial_text) = 0;
    virtual std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                            const QStringList& items, int current_index) = 0;
    // An invalid colour when the dialog is cancelled.
    virtual QColor get_color(const QColor& initial, QWidget* parent, const QString& title) = 0;
    // One of our own modal dialogs (export options, asbestos results), already filled in:
    // QDialog::Accepted or QDialog::Rejected. A script may change the dialog's fields before answering.
    virtual int exec_dialog(QDialog& dialog) = 0;
};

// The implementation in force; the Qt one until another is installed.
UserDialogs& user_dialogs();
// Installs `dialogs` and returns the previous implementation.
std::unique_ptr<UserDialogs> install_user_dialogs(std::unique_ptr<UserDialogs> dialogs);

// The save dialog's answer as it will be written: `extension` (".rvproj") is appended when the
// chosen name does not end with it, and an existing file of that final name is replaced only after
// confirm_overwrite; a refusal opens the dialog again on that name. Empty when cancelled. Project
// files compare their extension case-sensitively (the open goes by it); pictures and tables do not.
QString choose_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                              const QString& filter, const QString& extension,
                              Qt::CaseSensitivity extension_case = Qt::CaseSensitive);

// The French yes/no question box shared by the whole application.
bool ask_yes_no(QWidget* parent, const QString& title, const QString& text,
                const QString& default_answer = "no", const QString& informative_text = QString());

} // namespace relevio
