#include "app/main_window.h"

#include "app/action_table.h"
#include "app/app_constants.h"
#include "app/app_context.h"
#include "app/app_settings_manager.h"
#include "app/dock_widgets.h"
#include "app/logger.h"
#include "app/user_dialogs.h"
#include "app/resources.h"
#include "app/theme.h"
#include "app/ui_builder.h"
#include "core/interactive_graphics_view.h"
#include "core/unified_undo.h"
#include "project/project_manager.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QShortcutEvent>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

namespace relevio {

namespace {
const char* const kDockStateKey = "main_window/dock_state";
const char* const kGeometryKey = "main_window/geometry";
const char* const kMaximizedKey = "main_window/is_maximized";
const char* const kLastTabKey = "main_window/last_tab_index";
const char* const kGestionVisibleKey = "main_window/gestion_dock_visible";

QSettings native_settings() {
    return QSettings(QLatin1String(ORGANIZATION_NAME), QLatin1String(APPLICATION_NAME));
}
} // namespace

MainWindow::MainWindow(const QString& font_family, QWidget* parent)
    : QMainWindow(parent), default_font_family(font_family) {
    context = new AppContext(this);
    builder = std::make_unique<UIBuilder>(this);
    image_adjustment_settings = {{QStringLiteral("brightness"), 1.0},
                                 {QStringLiteral("contrast"), 1.0},
                                 {QStringLiteral("grayscale"), false}};
    builder->setup_ui();
    builder->setup_status_bar();
    setup_unified_undo();
    connect(tab_bar, &QTabBar::currentChanged, this, &MainWindow::on_tab_changed);
    restore_geometry_and_state();
    on_tab_changed(tab_bar->currentIndex());
    update_window_title();
    QTimer::singleShot(0, this, [this] { context->settings_manager->scan_and_cache_fonts_if_needed(); });
}

MainWindow::~MainWindow() = default;

void MainWindow::setup_unified_undo() {
    UnifiedUndo::Hooks hooks;
    hooks.current_tab_index = [this] { return tab_bar->currentIndex(); };
    hooks.switch_to_tab = [this](int index) { tab_bar->setCurrentIndex(index); };
    hooks.annotator_selection_count = [this] { return static_cast<int>(context->scene->selectedItems().size()); };
    unified_undo_controller = std::make_unique<UnifiedUndo>(context->history_manager.get(), std::move(hooks));
    unified_undo_controller->set_actions({plan_undo_action, plan_redo_action, undo_action, redo_action, delete_action});
    for (QAction* action : {undo_action, plan_undo_action}) {
        connect(action, &QAction::triggered, this, &MainWindow::unified_undo);
    }
    for (QAction* action : {redo_action, plan_redo_action}) {
        connect(action, &QAction::triggered, this, &MainWindow::unified_redo);
    }
}

HistoryManager* MainWindow::get_active_history_manager() const {
    return unified_undo_controller ? unified_undo_controller->get_active_history_manager() : nullptr;
}

void MainWindow::unified_undo() {
    if (unified_undo_controller) {
        unified_undo_controller->unified_undo();
    }
}

void MainWindow::unified_redo() {
    if (unified_undo_controller) {
        unified_undo_controller->unified_redo();
    }
}

void MainWindow::update_unified_undo_redo_actions() {
    if (unified_undo_controller) {
        unified_undo_controller->update_unified_undo_redo_actions();
    }
}

void MainWindow::update_undo_redo_actions() {
    if (unified_undo_controller) {
        unified_undo_controller->update_undo_redo_actions();
    }
}

bool MainWindow::open_project_path(const QString& path) {
    if (path.isEmpty()) {
        return false;
    }
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo::exists(absolute)) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, this, QStringLiteral("Fichier introuvable"),
                                    QStringLiteral("Le fichier suivant est introuvable :\n%1").arg(absolute));
        return false;
    }
    if (!confirm_discard_or_save()) {
        return false;
    }
    // Reading project archives is not part of this build yet.
    log().warning(QStringLiteral("Ouverture de projet non disponible : %1").arg(absolute));
    return false;
}

bool MainWindow::confirm_discard_or_save() {
    if (context->project_manager->work_is_saved) {
        return true;
    }
    const QString choice = context->project_manager->_prompt_save_changes();
    // Writing project archives is not part of this build yet, so "Save" cannot complete.
    return choice == QLatin1String("Discard");
}

void MainWindow::update_window_title() {
    const ProjectManager& project = *context->project_manager;
    const QString file_name = project.current_project_path.isEmpty()
                                  ? QStringLiteral("Nouveau Projet")
                                  : QFileInfo(project.current_project_path).fileName();
    const QString star = project.work_is_saved ? QString() : QStringLiteral("*");
    setWindowTitle(QStringLiteral("%1 - %2%3").arg(QLatin1String(APP_TITLE), file_name, star));
}

QString MainWindow::get_icon_path(const QString& name) const {
    return QDir(resource_base_folder()).filePath(QStringLiteral("resources/icons/common/%1.png").arg(name));
}

void MainWindow::apply_theme() {
    setStyleSheet(get_stylesheet(context->current_theme, default_font_family));
}

void MainWindow::apply_shortcuts() {
    const Json stored = context->settings_manager->get(QStringLiteral("preferences.shortcuts"), Json::object());
    for (const auto& [id, action] : actions.entries()) {
        const ActionSpec* spec = find_action(id);
        QString shortcut = spec ? QString::fromLatin1(spec->default_shortcut) : QString();
        const std::string key = id.toStdString();
        if (stored.is_object() && stored.contains(key) && stored[key].is_string()) {
            shortcut = QString::fromStdString(stored[key].get<std::string>());
        }
        action->setShortcut(QKeySequence(shortcut));
        const QString text = spec ? spec->text : action->text();
        action->setToolTip(shortcut.isEmpty() ? text : QStringLiteral("%1 (%2)").arg(text, shortcut));
        // Both tabs' undo and redo share their keys: an ambiguous press must still act.
        action->removeEventFilter(this);
        action->installEventFilter(this);
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Shortcut) {
        auto* shortcut_event = static_cast<QShortcutEvent*>(event);
        if (shortcut_event->isAmbiguous()) {
            if (auto* action = qobject_cast<QAction*>(watched)) {
                action->trigger();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::toggle_dock(QDockWidget* dock) {
    if (!dock) {
        return;
    }
    dock->setVisible(dock->isHidden());
}

void MainWindow::fit_annotation_view() {
    if (!canvas_view || !context->scene) {
        return;
    }
    const QRectF bounds = context->scene->itemsBoundingRect();
    if (context->scene->items().isEmpty() || bounds.isNull()) {
        return;
    }
    canvas_view->fitInView(bounds.adjusted(-50, -50, 50, 50), Qt::KeepAspectRatio);
}

void MainWindow::on_tab_changed(int index) {
    if (view_stack && index >= 0 && index < view_stack->count()) {
        view_stack->setCurrentIndex(index);
    }
    update_unified_undo_redo_actions();
}

void MainWindow::restore_geometry_and_state() {
    QSettings settings = native_settings();
    if (settings.contains(QLatin1String(kDockStateKey))) {
        restoreState(settings.value(QLatin1String(kDockStateKey)).toByteArray());
    }
    if (settings.contains(QLatin1String(kGeometryKey))) {
        restoreGeometry(settings.value(QLatin1String(kGeometryKey)).toByteArray());
    } else {
        resize(1280, 720);
    }
    if (settings.value(QLatin1String(kMaximizedKey), QStringLiteral("false")).toString() == QLatin1String("true")) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    const int tab = settings.value(QLatin1String(kLastTabKey), 0).toInt();
    if (tab >= 0 && tab < tab_bar->count()) {
        tab_bar->setCurrentIndex(tab);
    }
    const bool gestion_visible = settings.value(QLatin1String(kGestionVisibleKey), true).toBool();
    left_tab_dock->setVisible(gestion_visible);
    if (toggle_gestion_action) {
        toggle_gestion_action->setChecked(gestion_visible);
    }
}

void MainWindow::save_geometry_and_state() {
    QSettings settings = native_settings();
    const bool maximized = isMaximized();
    settings.setValue(QLatin1String(kMaximizedKey), maximized ? QStringLiteral("true") : QStringLiteral("false"));
    // A maximised window keeps the last normal geometry so the next start restores a usable size.
    if (!maximized) {
        settings.setValue(QLatin1String(kGeometryKey), saveGeometry());
    }
    settings.setValue(QLatin1String(kDockStateKey), saveState());
    settings.setValue(QLatin1String(kLastTabKey), tab_bar->currentIndex());
    settings.setValue(QLatin1String(kGestionVisibleKey), !left_tab_dock->isHidden());
}

void MainWindow::on_properties_dock_width_changed(int width) {
    const int clamped = std::clamp(width, 190, 360);
    if (last_stored_properties_width >= 0 && std::abs(clamped - last_stored_properties_width) < 4) {
        return;
    }
    last_stored_properties_width = clamped;
    context->settings_manager->set(QStringLiteral("preferences.general.properties_dock_width"), clamped);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    for (const auto& [id, action] : actions.entries()) {
        if (action && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
            action->trigger(); // a disabled action ignores it, but the key is still consumed
            event->accept();
            return;
        }
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!confirm_discard_or_save()) {
        event->ignore();
        return;
    }
    save_geometry_and_state();
    context->settings_manager->flush();
    event->accept();
}

} // namespace relevio
