/*
 * Answers dialog questions without a user, in two ways. The scripted class notes each question in
 * `asked` and takes its answer from the front of a queue filled beforehand; the headless class
 * keeps no state and refuses what it is asked, except an overwrite, which it accepts. Several
 * questions share a queue: yes/no with overwrite, open with save, text with item. Answers must
 * therefore be queued in the order the calls will come, across both kinds of question.
 */
#include "base/scripted_user_dialogs.h"

#include <QDialog>
#include <cstdio>

namespace relevio {

namespace {
// GCC 12 reports a false "maybe uninitialized" on moving out of a std::optional<QString>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
template <typename T> T take_or(std::deque<T>& queue, bool& answered, const T& fallback) {
    // Set on both paths, so the record tells a scripted answer from the fallback even when their
    // values are equal: a queued false and an empty queue both return false.
    answered = !queue.empty();
    if (!answered) {
        return fallback;
    }
    // front() on an empty deque is undefined, hence the early return above. The value has to leave
    // the deque before pop_front(), which destroys the element.
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}
#pragma GCC diagnostic pop
} // namespace

void ScriptedUserDialogs::show_message(MessageKind, QWidget*, const QString& title, const QString& text) {
    // A message expects no answer and uses no queue: it is marked answered so that it does not
    // look like an unexpected question.
    asked.push_back({QStringLiteral("message"), title, text, true});
}

bool ScriptedUserDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text, bool,
                                     const QString& informative_text) {
    Question question{QStringLiteral("yes_no"), title, text};
    question.informative_text = informative_text;
    // The caller's default button is ignored: an empty queue means no, even where yes was the
    // default. This must run before push_back, which copies the question together with its
    // `answered` flag.
    const bool answer = take_or<bool>(yes_no_answers, question.answered, false);
    asked.push_back(question);
    return answer;
}

int ScriptedUserDialogs::ask_choice(MessageKind, QWidget*, const QString& title, const QString& text,
                                    const QStringList&, int, int escape_index,
                                    const std::vector<ButtonRole>&) {
    Question question{QStringLiteral("choice"), title, text};
    // A queued index is returned as it stands, with no check against the buttons offered.
    const int answer = take_or<int>(choice_answers, question.answered, escape_index);
    asked.push_back(question);
    return answer;
}

QString ScriptedUserDialogs::get_open_file_name(QWidget*, const QString& caption, const QString& directory,
                                                const QString& filter) {
    Question question{QStringLiteral("open_file"), caption, filter};
    question.directory = directory;
    const QString answer = take_or<QString>(file_answers, question.answered, QString());
    asked.push_back(question);
    return answer;
}

QString ScriptedUserDialogs::get_save_file_name(QWidget*, const QString& caption, const QString& directory,
                                                const QString& filter) {
    Question question{QStringLiteral("save_file"), caption, filter};
    question.directory = directory;
    // With "a.png" then "b.png" in the queue, an open followed by a save gets "a.png" for the open
    // and "b.png" here.
    const QString answer = take_or<QString>(file_answers, question.answered, QString());
    asked.push_back(question);
    return answer;
}

bool ScriptedUserDialogs::confirm_overwrite(QWidget*, const QString& path) {
    Question question{QStringLiteral("overwrite"), QStringLiteral("Confirmer l'enregistrement"), path};
    const bool answer = take_or<bool>(yes_no_answers, question.answered, false);
    asked.push_back(question);
    return answer;
}

std::optional<QString> ScriptedUserDialogs::get_text(QWidget*, const QString& title, const QString& label,
                                                     const QString&) {
    Question question{QStringLiteral("text"), title, label};
    // A queued std::nullopt is a scripted cancel and leaves `answered` true; an empty queue also
    // returns std::nullopt, but with `answered` false.
    const std::optional<QString> answer =
        take_or<std::optional<QString>>(text_answers, question.answered, std::nullopt);
    asked.push_back(question);
    return answer;
}

std::optional<QString> ScriptedUserDialogs::get_item(QWidget*, const QString& title, const QString& label,
                                                     const QStringList&, int) {
    Question question{QStringLiteral("item"), title, label};
    // The queued text is not compared with the items offered, so a script can return one that is
    // not in the list.
    const std::optional<QString> answer =
        take_or<std::optional<QString>>(text_answers, question.answered, std::nullopt);
    asked.push_back(question);
    return answer;
}

QColor ScriptedUserDialogs::get_color(const QColor&, QWidget*, const QString& title) {
    Question question{QStringLiteral("color"), title, QString()};
    // The fallback is an invalid colour, which is also how QColorDialog reports a cancel.
    const QColor answer = take_or<QColor>(color_answers, question.answered, QColor());
    asked.push_back(question);
    return answer;
}

int ScriptedUserDialogs::exec_dialog(QDialog& dialog) {
    Question question{QStringLiteral("dialog"), dialog.windowTitle(), QString()};
    int answer = QDialog::Rejected;
    if (!dialog_answers.empty()) {
        // Taken off the queue before it runs: if the script leads to another exec_dialog on this
        // object, that call gets the next script and not this one again.
        std::function<int(QDialog&)> script = std::move(dialog_answers.front());
        dialog_answers.pop_front();
        question.answered = true;
        answer = script(dialog);
    }
    // Recorded once the script has returned, so questions raised while it runs come first: a
    // script that causes one message leaves "message", then "dialog", in `asked`.
    asked.push_back(question);
    return answer;
}

QStringList ScriptedUserDialogs::message_titles() const {
    QStringList titles;
    for (const Question& question : asked) {
        if (question.kind == QLatin1String("message")) {
            titles << question.title;
        }
    }
    return titles;
}

namespace {
void print_error(const QString& title, const QString& text) {
    // The temporaries made by toUtf8() live until the end of the statement, so the pointers stay
    // valid during the call. Both texts go through %s, so a percent sign in them is printed as it
    // is.
    std::fprintf(stderr, "%s : %s\n", title.toUtf8().constData(), text.toUtf8().constData());
}
} // namespace

void HeadlessUserDialogs::show_message(MessageKind, QWidget*, const QString& title, const QString& text) {
    print_error(title, text);
}

// A question answered without a window is often why a command stopped (a legacy project whose
// image cannot be found): it is printed with the answer given.
bool HeadlessUserDialogs::ask_yes_no(QWidget*, const QString& title, const QString& text, bool,
                                     const QString&) {
    print_error(title, text + QStringLiteral(" [réponse sans fenêtre : Non]"));
    return false;
}

int HeadlessUserDialogs::ask_choice(MessageKind, QWidget*, const QString& title, const QString& text,
                                    const QStringList& buttons, int, int escape_index,
                                    const std::vector<ButtonRole>&) {
    // arg() applies to the bracketed suffix only, so a "%1" inside `text` is left alone. value()
    // gives an empty string for an index outside the list, where at() would assert. With the
    // buttons "Oui" and "Annuler" and escape_index 1, the line ends in "[réponse sans fenêtre :
    // Annuler]".
    print_error(title,
                text + QStringLiteral(" [réponse sans fenêtre : %1]").arg(buttons.value(escape_index)));
    return escape_index;
}

QString HeadlessUserDialogs::get_open_file_name(QWidget*, const QString&, const QString&, const QString&) {
    // An empty name is how QFileDialog reports a cancel too.
    return QString();
}

QString HeadlessUserDialogs::get_save_file_name(QWidget*, const QString&, const QString&, const QString&) {
    return QString();
}

// A headless save never gets a name from a dialog: a name that reaches this question was given on
// the command line by the user, which is the answer.
bool HeadlessUserDialogs::confirm_overwrite(QWidget*, const QString&) {
    return true;
}

std::optional<QString> HeadlessUserDialogs::get_text(QWidget*, const QString&, const QString&,
                                                     const QString&) {
    // Not an empty string, which would read as a text that was typed and accepted.
    return std::nullopt;
}

std::optional<QString> HeadlessUserDialogs::get_item(QWidget*, const QString&, const QString&,
                                                     const QStringList&, int) {
    return std::nullopt;
}

QColor HeadlessUserDialogs::get_color(const QColor&, QWidget*, const QString&) {
    return QColor();
}

int HeadlessUserDialogs::exec_dialog(QDialog&) {
    // The dialog is neither shown nor changed.
    return QDialog::Rejected;
}

} // namespace relevio
