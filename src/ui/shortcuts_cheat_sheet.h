#pragma once

#include <QDialog>
#include <QString>
#include <map>
#include <vector>

class QLineEdit;
class QFrame;

namespace relevio {

class AppSettingsManager;

// A searchable reference of the keyboard and mouse shortcuts, by category. The keys shown are
// the ones in force: the user's own from the preferences, the defaults otherwise.
class ShortcutsCheatSheet : public QDialog {
    Q_OBJECT
public:
    struct Row {
        QString text;
        QString shortcut;  // fixed text for mouse gestures
        QString action_id; // empty for mouse gestures
    };
    struct Category {
        QString title;
        std::vector<Row> rows;
    };
    static const std::vector<Category>& categories();

    // `settings` may be null: the defaults and the dark theme are then shown.
    ShortcutsCheatSheet(const AppSettingsManager* settings, QWidget* parent = nullptr);

    // The shortcut of `action_id` in force, "" when it has none.
    static QString shortcut_in_force(const AppSettingsManager* settings, const QString& action_id);

    QLineEdit* search_edit() const { return search_; }
    const std::vector<QFrame*>& sections() const { return sections_; }

    void _filter_shortcuts(const QString& text);

private:
    QFrame* build_section(const Category& category, const std::map<QString, QString>& palette);

    const AppSettingsManager* settings_;
    QLineEdit* search_ = nullptr;
    std::vector<QFrame*> sections_;
};

void show_shortcuts_cheat_sheet(const AppSettingsManager* settings, QWidget* parent);

} // namespace relevio
