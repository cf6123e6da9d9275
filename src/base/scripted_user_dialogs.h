#pragma once

#include "base/user_dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace relevio {

// Answers questions from queues filled in advance and records every question asked. An empty
// queue gives the cautious answer (no, cancel), so an unexpected question cannot go unnoticed:
// it is in `asked` with `answered` false.
class ScriptedUserDialogs : public UserDialogs {
public:
    struct Question {
        QString kind; // "message", "yes_no", "choice", "open_file", "save_file", "overwrite", "text", "item",
                      // "color", "dialog"
        QString title;
        QString text;
        bool answered = false;
        QString informative_text; // yes/no questions only
        QString directory;        // file dialogs only: where they start, or the name they propose
    };

    // Also answers confirm_overwrite, whose question text is the path.
    std::deque<bool> yes_no_answers;
    std::deque<int> choice_answers;
    std::deque<QString> file_answers;
    std::deque<std::optional<QString>> text_answers;
    std::deque<QColor> color_answers;
    // Each one fills in or reads the dialog it is handed and returns QDialog::Accepted or Rejected.
    std::deque<std::function<int(QDialog&)>> dialog_answers;
    std::vector<Question> asked;

    void show_message(MessageKind kind, QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, bool default_yes,
                    const QString& informative_text) override;
    int ask_choice(MessageKind kind, QWidget* parent, const QString& title, const QString& text,
                   const QStringList& buttons, int default_index, int escape_index,
                   const std::vector<ButtonRole>& roles = {}) override;
    QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override;
    QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override;
    bool confirm_overwrite(QWidget* parent, const QString& path) override;
    std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial_text) override;
    std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                    const QStringList& items, int current_index) override;
    QColor get_color(const QColor& initial, QWidget* parent, const QString& title) override;
    int exec_dialog(QDialog& dialog) override;

    // Titles of the message boxes shown, in order.
    QStringList message_titles() const;
};

// The command line's answers: no window, every question answered no or cancel, and the text of
// every message on standard error.
class HeadlessUserDialogs : public UserDialogs {
public:
    void show_message(MessageKind kind, QWidget* parent, const QString& title, const QString& text) override;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, bool default_yes,
                    const QString& informative_text) override;
    int ask_choice(MessageKind kind, QWidget* parent, const QString& title, const QString& text,
                   const QStringList& buttons, int default_index, int escape_index,
                   const std::vector<ButtonRole>& roles = {}) override;
    QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override;
    QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override;
    bool confirm_overwrite(QWidget* parent, const QString& path) override;
    std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& initial_text) override;
    std::optional<QString> get_item(QWidget* parent, const QString& title, const QString& label,
                                    const QStringList& items, int current_index) override;
    QColor get_color(const QColor& initial, QWidget* parent, const QString& title) override;
    int exec_dialog(QDialog& dialog) override;
};

} // namespace relevio
