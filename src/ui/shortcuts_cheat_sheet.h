#pragma once

#include <QDialog>
#include <QKeySequence>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QLineEdit;
class QFrame;

namespace relevio {

class AppSettingsManager;

// A searchable reference of the keyboard and mouse shortcuts, by category. The keys shown are
// the ones in force, read from the window's own actions, written as the menus write them.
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

    // The key an action answers to now; nothing when the window has no such action.
    using KeyLookup = std::function<std::optional<QKeySequence>(const QString& action_id)>;

    // `settings` may be null: the dark theme is then shown. Without `live_keys`, or for an action
    // it does not know, the keys the settings give are shown (the defaults without settings).
    ShortcutsCheatSheet(const AppSettingsManager* settings, QWidget* parent = nullptr,
                        KeyLookup live_keys = {});

    // The shortcut the settings give `action_id`, "" when it has none, in the menus' writing.
    static QString shortcut_in_force(const AppSettingsManager* settings, const QString& action_id);

    QLineEdit* search_edit() const { return search_; }
    const std::vector<QFrame*>& sections() const { return sections_; }

    void _filter_shortcuts(const QString& text);

private:
    QFrame* build_section(const Category& category, const std::map<QString, QString>& palette);

    const AppSettingsManager* settings_;
    KeyLookup live_keys_;
    QLineEdit* search_ = nullptr;
    std::vector<QFrame*> sections_;
};

void show_shortcuts_cheat_sheet(const AppSettingsManager* settings, QWidget* parent,
                                ShortcutsCheatSheet::KeyLookup live_keys = {});

} // namespace relevio
