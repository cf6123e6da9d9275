#include "base/user_dialogs.h"

#include "base/qt_user_dialogs.h"

#include <QFileInfo>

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

QString choose_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                              const QString& filter, const QString& extension, Qt::CaseSensitivity extension_case) {
    QString start = directory;
    for (;;) {
        QString path = user_dialogs().get_save_file_name(parent, caption, start, filter);
        if (path.isEmpty()) {
            return QString();
        }
        // Qt adds no default suffix to a name that already has a dot ("Relevé 12.03.2025"), so the
        // extension is ours to add, and the replace question must wait until it is there.
        if (!extension.isEmpty() && !path.endsWith(extension, extension_case)) {
            path += extension;
        }
        if (!QFileInfo::exists(path) || user_dialogs().confirm_overwrite(parent, path)) {
            return path;
        }
        start = path;
    }
}

bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, const QString& default_answer,
                const QString& informative_text) {
    const bool default_yes = default_answer.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    return user_dialogs().ask_yes_no(parent, title, text, default_yes, informative_text);
}

} // namespace relevio
