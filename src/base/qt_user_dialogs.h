/*
 * Declares the UserDialogs implementation that opens real windows. It adds no data members, and
 * each call blocks in a modal dialog until the user has answered.
 */
#pragma once

#include "base/user_dialogs.h"

namespace relevio {

// The dialogs a user sees: Qt's message boxes, file, input and colour dialogs.
class QtUserDialogs : public UserDialogs {
public:
    void show_message(MessageKind kind, QWidget* parent, const QString& title, const QString& text) override;
    // Closing the box without choosing counts as no, whatever `default_yes` says.
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, bool default_yes,
                    const QString& informative_text) override;
    // Default arguments follow the static type, so a call made directly on a QtUserDialogs uses
    // the empty `roles` given here, which makes each button an Action.
    int ask_choice(MessageKind kind, QWidget* parent, const QString& title, const QString& text,
                   const QStringList& buttons, int default_index, int escape_index,
                   const std::vector<ButtonRole>& roles = {}) override;
    QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override;
    // Does not ask about replacing an existing file; confirm_overwrite() does that separately.
    QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override;
    bool confirm_overwrite(QWidget* parent, const QString& path) override;
    // No value means cancelled; an empty string is an accepted answer.
    std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial_text) override;
    std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                    const QStringList& items, int current_index) override;
    QColor get_color(const QColor& initial, QWidget* parent, const QString& title) override;
    int exec_dialog(QDialog& dialog) override;
};

} // namespace relevio
