#pragma once

#include <QString>

class QAction;
class QDockWidget;
class QMenu;

namespace relevio {

class MainWindow;

// Builds the menu bar of the main window from the action table and stores the named actions
// and menus on the window.
class MenuBuilder {
public:
    explicit MenuBuilder(MainWindow* window);
    void build();

private:
    // The table's action of that id, added to `menu` and to the window's action map.
    QAction* add_table_action(QMenu* menu, const char* id);
    // A checkable entry whose check mark follows the dock's visibility.
    QAction* add_dock_toggle(QMenu* menu, const QString& text, QDockWidget* dock, bool checked);
    // An entry whose feature is not part of this build: shown, but disabled.
    QAction* add_unavailable(QMenu* menu, const QString& text);

    void build_file_menu();
    void build_plan_menu();
    void build_edit_menu();
    void build_image_menu();
    void build_view_menus();
    void build_help_menu();

    MainWindow* window_;
};

} // namespace relevio
