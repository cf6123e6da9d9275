/*
 * Carries out the help and options commands by joining the window, the settings and the project
 * manager, all reached through the context. Dialogs are built on the stack and run through
 * user_dialogs(), so another implementation can answer them without a screen. The theme and
 * preferences commands store their change first and then have the window apply it.
 */
#include "app/main_action_handler.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "base/app_settings_manager.h"
#include "base/logger.h"
#include "base/resources.h"
#include "base/user_dialogs.h"
#include "plan/plan_drawer_tab.h"
#include "project/project_manager.h"
#include "ui/about_dialog.h"
#include "ui/bug_report_dialog.h"
#include "ui/preferences_dialog.h"
#include "ui/readme_dialog.h"
#include "ui/shortcuts_cheat_sheet.h"
#include "ui/update_manager.h"

#include <QDir>
#include <QFile>

namespace relevio {

MainActionHandler::MainActionHandler(AppContext* context) : QObject(context), context_(context) {}

// Defined here because the header merely declares UpdateManager, and the unique_ptr needs the
// complete type to delete it.
MainActionHandler::~MainActionHandler() = default;

// The manager is created by the first check and kept for later ones; until then update_manager()
// returns null.
void MainActionHandler::check_for_updates(bool silent) {
    if (!update_manager_) {
        update_manager_ =
            std::make_unique<UpdateManager>(context_->main_win, context_->settings_manager.get());
    }
    update_manager_->check_for_updates(silent);
}

void MainActionHandler::toggle_theme() {
    // Any value other than "dark" turns into "dark". The context must hold the new theme before
    // apply_theme runs, as that reads it from there.
    context_->current_theme =
        context_->current_theme == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark");
    context_->settings_manager->set(QStringLiteral("theme"), context_->current_theme.toStdString());
    context_->main_win->apply_theme();
    // The welcome screen takes its colours when it is built.
    context_->main_win->update_welcome_message();
}

void MainActionHandler::recover_project_from_zip() {
    const QString path = user_dialogs().get_open_file_name(
        context_->main_win, QStringLiteral("Récupérer un projet depuis une archive"),
        context_->project_manager->dialog_folder(), QStringLiteral("Archives ZIP (*.zip)"));
    if (!path.isEmpty()) {
        // The folder is remembered before the archive is opened, so the next dialog starts there
        // even if this archive turns out unusable.
        context_->project_manager->remember_folder(path);
        context_->project_manager->validate_and_open_project(path);
    }
}

// The returned function keeps the window pointer and must not be called after the window is gone.
// It looks among the menu actions first, then among the tool keys. No value means that no action
// has this id; an empty key sequence means that the action exists but has no key.
ShortcutsCheatSheet::KeyLookup live_shortcut_lookup(const MainWindow* window) {
    // The keys the actions answer to now: the settings may hold keys not yet applied (restored
    // defaults in a cancelled preferences dialog).
    return [window](const QString& id) -> std::optional<QKeySequence> {
        if (!window) {
            return std::nullopt;
        }
        QAction* action = window->actions.value(id);
        if (!action) {
            action = window->tool_shortcut_actions.value(id);
        }
        if (!action) {
            return std::nullopt;
        }
        return action->shortcut();
    };
}

void MainActionHandler::show_shortcuts_cheat_sheet() {
    MainWindow* window = context_->main_win;
    // The namespace is spelled out because the method of the same name hides the free function.
    relevio::show_shortcuts_cheat_sheet(context_->settings_manager.get(), window,
                                        live_shortcut_lookup(window));
}

void MainActionHandler::show_about_dialog() {
    AboutDialog dialog(AboutDialog::info_logo(), context_->main_win);
    user_dialogs().exec_dialog(dialog);
}

void MainActionHandler::show_readme_dialog() {
    QFile file(QDir(resource_base_folder()).filePath(QStringLiteral("resources/README.txt")));
    if (!file.open(QIODevice::ReadOnly)) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, context_->main_win,
                                    QStringLiteral("Fichier Manquant"),
                                    QStringLiteral("Le fichier README.txt est introuvable."));
        return;
    }
    ReadmeDialog dialog(QString::fromUtf8(file.readAll()), context_->main_win);
    user_dialogs().exec_dialog(dialog);
}

void MainActionHandler::show_bug_report_dialog() {
    const QString recipient = context_->settings_manager->get_string(
        QStringLiteral("support_email"), QLatin1String(BugReportDialog::DEFAULT_SUPPORT_EMAIL));
    BugReportDialog dialog(log().file_path(), recipient, context_->main_win);
    user_dialogs().exec_dialog(dialog);
}

void MainActionHandler::show_preferences_dialog() {
    PreferencesDialog dialog(context_->settings_manager.get(), context_->project_manager.get(),
                             context_->main_win);
    // Refusing the dialog skips the steps below, so the actions keep the keys they had. After
    // acceptance the keys are read again from the settings and the plan grid is redrawn.
    if (user_dialogs().exec_dialog(dialog) != QDialog::Accepted) {
        return;
    }
    context_->main_win->apply_shortcuts();
    if (PlanDrawerTab* plan = context_->main_win->plan_drawer_tab_widget) {
        plan->draw_grid();
    }
    user_dialogs().show_message(UserDialogs::MessageKind::Information, context_->main_win,
                                QStringLiteral("Préférences Mises à Jour"),
                                QStringLiteral("Certains changements peuvent nécessiter un redémarrage."));
}

} // namespace relevio
