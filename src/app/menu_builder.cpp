/*
 * Fills the main window's menu bar and leaves on the window the actions that its other code has to
 * reach later. Entries taken from the action table go into the window's action map under their id;
 * the others are created on the spot, and either get their handler here or are kept in
 * plan_file_actions. build() takes pointers to the docks and to the context's two action handlers,
 * so these must exist before it runs. Shortcuts are applied last, once the map has been filled.
 */
#include "app/menu_builder.h"

#include "annotator/annotator_action_handler.h"
#include "app/app_context.h"
#include "app/main_action_handler.h"
#include "app/main_window.h"
#include "base/action_table.h"
#include "base/widgets/dock_widgets.h"
#include "project/project_manager.h"

#include <QAction>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <functional>

namespace relevio {

MenuBuilder::MenuBuilder(MainWindow* window) : window_(window) {}

// The id serves three times: as the key into the action table, as the object name and as the key
// in the window's action map. It must exist in the table, because the entry's text is read
// straight after the lookup. The action belongs to the window rather than to the menu. No shortcut
// and no handler is set here: the first comes from apply_shortcuts(), the second is left to the
// caller or to whoever looks the id up in the map.
QAction* MenuBuilder::add_table_action(QMenu* menu, const char* id) {
    const ActionSpec* entry = find_action(QLatin1String(id));
    auto* action = new QAction(entry->text, window_);
    action->setObjectName(QLatin1String(id));
    menu->addAction(action);
    // The map keeps insertion order and the global key routing walks it in that order, so moving a
    // call to add_table_action changes that order as well as the menu.
    window_->actions.insert(QLatin1String(id), action);
    return action;
}

// The dock is used at once as sender and receiver, so it must have been built before the menus.
// `checked` only sets the mark shown at the start and does not show or hide the dock; the caller
// passes the state the dock was built with.
QAction* MenuBuilder::add_dock_toggle(QMenu* menu, const QString& text, QDockWidget* dock, bool checked) {
    QAction* action = menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(checked);
    // The signal is triggered, not toggled: setChecked() in the handler below emits only toggled,
    // so a mark that follows the dock does not come back here as a second order to show or hide
    // it.
    QObject::connect(action, &QAction::triggered, dock, [dock](bool on) { dock->setVisible(on); });
    QObject::connect(dock, &QDockWidget::visibilityChanged, action, [action, dock](bool) {
        // visibilityChanged also fires when a tabified dock is merely covered: follow the
        // dock's own shown state, not the tab's.
        action->setChecked(!dock->isHidden());
    });
    return action;
}

QAction* MenuBuilder::add_unavailable(QMenu* menu, const QString& text) {
    QAction* action = menu->addAction(text);
    action->setEnabled(false);
    return action;
}

// The order of the calls is the order of the menus in the bar. The single-letter tool actions are
// created after the menus, and apply_shortcuts() comes last because it can only give keys to
// actions that already exist.
void MenuBuilder::build() {
    build_file_menu();
    build_plan_menu();
    build_edit_menu();
    build_image_menu();
    build_view_menus();
    build_help_menu();
    window_->create_tool_shortcuts();
    window_->apply_shortcuts();
}

void MenuBuilder::build_file_menu() {
    MainWindow& w = *window_;
    QMenu* menu = w.menuBar()->addMenu(QStringLiteral("Fichier"));
    // These table entries start disabled and get no handler here; they are reached by id through
    // the window's action map.
    for (const char* id : {"file_new_blank", "file_new", "file_open", "file_save", "file_save_as"}) {
        add_table_action(menu, id)->setEnabled(false);
    }
    menu->addSeparator();
    QAction* export_image = menu->addAction(QStringLiteral("Enregistrer l'image"));
    export_image->setObjectName(QStringLiteral("file_export_image"));
    // The project manager is looked up in the context when the entry is clicked, not when the menu
    // is built.
    QObject::connect(export_image, &QAction::triggered, &w,
                     [&w] { w.context->project_manager->export_as_image(); });
    QAction* export_register = menu->addAction(QStringLiteral("Exporter le registre des prélèvements..."));
    export_register->setObjectName(QStringLiteral("file_export_register"));
    QObject::connect(export_register, &QAction::triggered, &w,
                     [&w] { w.context->project_manager->export_probe_register(); });
    menu->addSeparator();
    QAction* print = add_table_action(menu, "file_print");
    print->setStatusTip(QStringLiteral("Impression temporairement désactivée"));
    // A disabled action does not emit triggered, from the menu or from a shortcut, so the
    // connection below stays silent as long as the entry is greyed out.
    print->setEnabled(false);
    QObject::connect(print, &QAction::triggered, &w,
                     [&w] { w.context->annotator_action_handler->show_print_preview_dialog(); });
    menu->addSeparator();
    // Quitting closes the window, so unsaved work meets the same question as the close button.
    w.quit_action = menu->addAction(QStringLiteral("Quitter"));
    // This key is set directly because the entry is not in the action map, which is what
    // apply_shortcuts() works from.
    w.quit_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    QObject::connect(w.quit_action, &QAction::triggered, &w, &QWidget::close);
}

void MenuBuilder::build_plan_menu() {
    MainWindow& w = *window_;
    w.plan_edit_menu = w.menuBar()->addMenu(QStringLiteral("Plan"));
    w.plan_undo_action = add_table_action(w.plan_edit_menu, "plan_undo");
    w.plan_redo_action = add_table_action(w.plan_edit_menu, "plan_redo");
    // Both start disabled. The window keeps the two pointers so that its undo and redo updates can
    // switch them later.
    w.plan_undo_action->setEnabled(false);
    w.plan_redo_action->setEnabled(false);
    add_table_action(w.plan_edit_menu, "plan_select_all");
    // Standalone plan files and the confirming clear: outside the action map, which holds the
    // configurable shortcuts.
    w.plan_edit_menu->addSeparator();
    // A null id marks a separator, so the position of a row in this array is its position in the
    // menu.
    const std::pair<const char*, QString> entries[] = {
        {"plan_open_file", QStringLiteral("Ouvrir un Plan (.plan)...")},
        {"plan_save_file", QStringLiteral("Sauvegarder le Plan (.plan)...")},
        {nullptr, QString()},
        {"plan_clear", QStringLiteral("Effacer le plan...")},
    };
    for (const auto& [id, text] : entries) {
        // Must be tested before the id is used: the separator row has neither text nor name to
        // build an action from.
        if (!id) {
            w.plan_edit_menu->addSeparator();
            continue;
        }
        QAction* action = w.plan_edit_menu->addAction(text);
        action->setObjectName(QLatin1String(id));
        // Only stored here, without a handler; the three actions are found again by the ids used
        // as keys.
        w.plan_file_actions.insert(QLatin1String(id), action);
    }
}

// Builds the annotator's edit entries. Those kept in a window member act on a selection, a history
// or the clipboard and start disabled; select all, renumbering and the legend are left enabled.
void MenuBuilder::build_edit_menu() {
    MainWindow& w = *window_;
    w.ann_edit_menu = w.menuBar()->addMenu(QStringLiteral("Édition"));
    w.undo_action = add_table_action(w.ann_edit_menu, "ann_undo");
    w.redo_action = add_table_action(w.ann_edit_menu, "ann_redo");
    w.undo_action->setEnabled(false);
    w.redo_action->setEnabled(false);
    w.ann_edit_menu->addSeparator();
    w.delete_action = add_table_action(w.ann_edit_menu, "ann_delete");
    w.delete_action->setEnabled(false);
    add_table_action(w.ann_edit_menu, "ann_select_all");
    w.ann_edit_menu->addSeparator();
    w.copy_action = add_table_action(w.ann_edit_menu, "ann_copy");
    w.paste_action = add_table_action(w.ann_edit_menu, "ann_paste");
    w.paste_inplace_action = add_table_action(w.ann_edit_menu, "ann_paste_inplace");
    w.ann_edit_menu->addSeparator();
    w.group_action = add_table_action(w.ann_edit_menu, "ann_group");
    w.ungroup_action = add_table_action(w.ann_edit_menu, "ann_ungroup");
    for (QAction* action :
         {w.copy_action, w.paste_action, w.paste_inplace_action, w.group_action, w.ungroup_action}) {
        action->setEnabled(false);
    }
    w.ann_edit_menu->addSeparator();
    // A plain pointer to an object the context owns. The lambdas below copy it, so the handler
    // must already exist now and must live as long as the menu entries can be clicked.
    AnnotatorActionHandler* handler = w.context->annotator_action_handler.get();
    QAction* renumber = w.ann_edit_menu->addAction(QStringLiteral("Renuméroter les prélèvements..."));
    renumber->setObjectName(QStringLiteral("renumber_sampling_points"));
    QObject::connect(renumber, &QAction::triggered, &w, [handler] { handler->renumber_sampling_points(); });
    QAction* legend = w.ann_edit_menu->addAction(QStringLiteral("Insérer la légende des résultats"));
    legend->setObjectName(QStringLiteral("insert_results_legend"));
    QObject::connect(legend, &QAction::triggered, &w, [handler] { handler->insert_results_legend(); });
}

void MenuBuilder::build_image_menu() {
    MainWindow& w = *window_;
    w.image_menu = w.menuBar()->addMenu(QStringLiteral("Image"));
    // Starts unchecked because build_docks() hides the adjustment dock; the three panels of the
    // view menu start checked for the opposite reason.
    w.toggle_adjustment_action =
        add_dock_toggle(w.image_menu, QStringLiteral("Panneau d'Ajustement"), w.adjustment_dock, false);
    w.image_menu->addSeparator();
    add_table_action(w.image_menu, "tool_crop")->setEnabled(false);
    QAction* fit = w.image_menu->addAction(QStringLiteral("Adapter à la vue (Annotation)"));
    QObject::connect(fit, &QAction::triggered, &w, &MainWindow::fit_annotation_view);
    w.image_menu->addSeparator();
    AnnotatorActionHandler* handler = w.context->annotator_action_handler.get();
    // Each row pairs a menu text with the call it makes, in menu order; the row with an empty text
    // stands for a separator. The angle is signed: 90 turns to the right and -90 to the left.
    const std::vector<std::pair<QString, std::function<void()>>> transforms = {
        {QStringLiteral("Pivoter à 90° à droite"), [handler] { handler->rotate_project(90); }},
        {QStringLiteral("Pivoter à 90° à gauche"), [handler] { handler->rotate_project(-90); }},
        {QString(), {}},
        {QStringLiteral("Miroir Horizontal"),
         [handler] { handler->flip_project(QStringLiteral("horizontal")); }},
        {QStringLiteral("Miroir Vertical"), [handler] { handler->flip_project(QStringLiteral("vertical")); }},
    };
    for (const auto& [text, run] : transforms) {
        if (text.isEmpty()) {
            w.image_menu->addSeparator();
            continue;
        }
        // connect() stores its own copy of the function, so the entries keep working after this
        // local list is gone.
        QObject::connect(w.image_menu->addAction(text), &QAction::triggered, &w, run);
    }
}

void MenuBuilder::build_view_menus() {
    MainWindow& w = *window_;
    QMenu* plan_view = w.menuBar()->addMenu(QStringLiteral("Affichage"));
    QAction* fit_plan = plan_view->addAction(QStringLiteral("Adapter à la vue (Plan)"));
    QObject::connect(fit_plan, &QAction::triggered, &w, &MainWindow::fit_plan_view);
    // Added to the menu bar itself, not to a menu, so a click runs it directly without opening a
    // list.
    QAction* results = w.menuBar()->addAction(QStringLiteral("Saisir les Résultats Amiante..."));
    results->setObjectName(QStringLiteral("update_amiante_results"));
    AnnotatorActionHandler* handler = w.context->annotator_action_handler.get();
    QObject::connect(results, &QAction::triggered, &w, [handler] { handler->update_amiante_results(); });
    QMenu* panels = w.menuBar()->addMenu(QStringLiteral("Affichage"));
    w.toggle_tools_action = add_dock_toggle(panels, QStringLiteral("Panneau Outils"), w.tools_dock, true);
    w.toggle_properties_action =
        add_dock_toggle(panels, QStringLiteral("Panneau Propriétés"), w.properties_dock, true);
    w.toggle_gestion_action = add_dock_toggle(panels, QStringLiteral("Panneau Gestion (Nav/Calques)"), w.left_tab_dock, true);
}

void MenuBuilder::build_help_menu() {
    MainWindow& w = *window_;
    MainActionHandler* handler = w.context->main_action_handler.get();
    QMenu* menu = w.menuBar()->addMenu(QStringLiteral("Aide et Options"));
    // Shortens the entries that have an object name and call a handler method without arguments;
    // the checked flag sent by triggered is dropped. Entries that lack a name or must pass an
    // argument are written out by hand below. The handler is the receiver, so the connections end
    // with it.
    auto add = [&](const QString& text, const char* name, void (MainActionHandler::*slot)()) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        QObject::connect(action, &QAction::triggered, handler, slot);
        return action;
    };
    QAction* sheet = add(QStringLiteral("⌨ Raccourcis Clavier..."), "help_shortcuts",
                         &MainActionHandler::show_shortcuts_cheat_sheet);
    // Fixed here like the quit key, since this entry is not in the action map either. The tooltip
    // below names the key in its text, so the two have to change together.
    sheet->setShortcut(QKeySequence(Qt::Key_F1));
    sheet->setToolTip(QStringLiteral("Affiche la liste complète des raccourcis clavier (F1)"));
    menu->addSeparator();
    QAction* theme = menu->addAction(QStringLiteral("Changer de Thème (Clair/Sombre)"));
    QObject::connect(theme, &QAction::triggered, handler, &MainActionHandler::toggle_theme);
    add(QStringLiteral("Préférences..."), "help_preferences", &MainActionHandler::show_preferences_dialog);
    menu->addSeparator();
    QAction* updates = menu->addAction(QStringLiteral("Vérifier les mises à jour..."));
    updates->setObjectName(QStringLiteral("help_check_updates"));
    // A lambda is needed because the method takes an argument; connecting it directly would pass
    // the checked flag of triggered instead of the intended false.
    QObject::connect(updates, &QAction::triggered, handler, [handler] { handler->check_for_updates(false); });
    add(QStringLiteral("Signaler un problème..."), "help_report_bug",
        &MainActionHandler::show_bug_report_dialog);
    menu->addSeparator();
    QAction* recover = menu->addAction(QStringLiteral("Récupérer un projet depuis une archive..."));
    QObject::connect(recover, &QAction::triggered, handler, &MainActionHandler::recover_project_from_zip);
    add(QStringLiteral("Afficher le README..."), "help_readme", &MainActionHandler::show_readme_dialog);
    add(QStringLiteral("À propos de..."), "help_about", &MainActionHandler::show_about_dialog);
}

} // namespace relevio
