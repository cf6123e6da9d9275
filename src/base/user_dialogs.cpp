#include "base/user_dialogs.h"

#include "base/qt_user_dialogs.h"

namespace relevio {

namespace {
std::unique_ptr<UserDialogs>& current_dialogs() {
    static std::unique_ptr<UserDialogs> dialogs = std::make_unique<QtUserDialogs>();
    return dialogs;
}
} // namespace

UserDialogs& user_dialogs() { return *current_dialogs(); }

std::unique_ptr<UserDialogs> install_user_dialogs(std::unique_ptr<UserDialogs> dialogs) {
    std::unique_ptr<UserDialogs> previous = std::move(current_dialogs());
    current_dialogs() = dialogs ? std::move(dialogs) : std::make_unique<QtUserDialogs>();
    return previous;
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, const QString& default_answer,
                const QString& informative_text) {
    const bool default_yes = default_answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    return user_dialogs().ask_yes_no(parent, title, text, default_yes, informative_text);
}

} // namespace relevio
