#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

class QDoubleSpinBox;
class QKeySequenceEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace relevio {

class AppSettingsManager;
class ProjectManager;

// The preferences: plan grid colours and plan drawing defaults, and the editable shortcuts.
class PreferencesDialog : public QDialog {
    Q_OBJECT
public:
    struct ShortcutGroup {
        QString title;
        std::vector<const char*> action_ids;
    };
    static const std::vector<ShortcutGroup>& shortcut_groups();

    PreferencesDialog(AppSettingsManager* settings_manager, ProjectManager* project_manager,
                      QWidget* parent = nullptr);

    // Groups of actions whose shortcuts would collide, given the sequence of every action.
    // The plan's undo and redo share keys with the annotator's on purpose: only one tab's
    // commands are active at a time.
    static std::vector<QStringList> find_conflicts(const QMap<QString, QString>& shortcuts);

    void load_settings();
    void save_and_accept();
    void restore_defaults();

    QTabWidget* tabs() const { return tabs_; }
    QPushButton* color_button(const QString& key) const { return color_buttons_.value(key); }
    QDoubleSpinBox* spin(const QString& key) const { return spins_.value(key); }
    QKeySequenceEdit* shortcut_editor(const QString& action_id) const { return editors_.value(action_id); }
    QTreeWidget* shortcut_tree() const { return tree_; }
    QLabel* conflict_label() const { return conflict_label_; }
    // The conflicts among the editors' sequences and the shortcuts of the other actions.
    std::vector<QStringList> current_conflicts() const;

private:
    QWidget* build_general_tab();
    QWidget* build_shortcuts_tab();
    QPushButton* add_color_button(const QString& key);
    void choose_color(const QString& key);
    void set_button_color(QPushButton* button, const QString& color);
    void refresh_conflicts();
    QMap<QString, QString> shortcuts_in_editors() const;

    AppSettingsManager* settings_;
    QTabWidget* tabs_ = nullptr;
    QMap<QString, QPushButton*> color_buttons_;
    QMap<QString, QDoubleSpinBox*> spins_;
    QMap<QString, QKeySequenceEdit*> editors_;
    QMap<QString, QTreeWidgetItem*> rows_;
    QTreeWidget* tree_ = nullptr;
    QLabel* conflict_label_ = nullptr;
};

} // namespace relevio
