#pragma once

#include "ui/shortcuts_cheat_sheet.h"

#include <QObject>
#include <memory>

namespace relevio {

class AppContext;
class MainWindow;
class UpdateManager;

// The keys the window's actions answer to now, for the shortcuts sheet.
ShortcutsCheatSheet::KeyLookup live_shortcut_lookup(const MainWindow* window);

// Handlers of the help and options menu.
class MainActionHandler : public QObject {
    Q_OBJECT
public:
    explicit MainActionHandler(AppContext* context);
    ~MainActionHandler() override;

    void toggle_theme();
    // Opens a project from a ZIP archive chosen by the user, without the unsaved-changes prompt.
    void recover_project_from_zip();

    void show_shortcuts_cheat_sheet();
    void show_about_dialog();
    void show_readme_dialog();
    void show_bug_report_dialog();
    // After OK the new shortcuts are applied at once.
    void show_preferences_dialog();
    // Silent: only a newer version is mentioned, never an error or an up-to-date answer.
    void check_for_updates(bool silent);
    UpdateManager* update_manager() const { return update_manager_.get(); }

private:
    AppContext* context_;
    std::unique_ptr<UpdateManager> update_manager_;
};

} // namespace relevio
