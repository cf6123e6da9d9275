/*
 * Edits the plan's grid colours, its default sizes and the keyboard shortcuts, then writes them to
 * the settings manager. The widgets sit in maps keyed by settings path or action id, so loading
 * and saving are loops over the same maps. Edits stay in the widgets until OK, whereas restoring
 * defaults writes to the settings at once and reloads the widgets from them. Each shortcut edit
 * rechecks the whole set for clashes and marks the rows concerned; OK repeats the check and asks
 * before it saves a clash.
 */
#include "ui/preferences_dialog.h"

#include "base/action_table.h"
#include "base/app_settings_manager.h"
#include "base/user_dialogs.h"
#include "base/widgets/centimetre_spin_box.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace relevio {

namespace {

// These paths address the settings and also serve as keys of the colour button and spin box maps,
// so a widget registered under one is loaded and saved without further code.
const QString GRID_DARK = QStringLiteral("preferences.general.grid_color_dark");
const QString GRID_LIGHT = QStringLiteral("preferences.general.grid_color_light");
const QString WALL_THICKNESS = QStringLiteral("preferences.defaults.wall_thickness");
const QString DOOR_WIDTH = QStringLiteral("preferences.defaults.door_width");
const QString WINDOW_WIDTH = QStringLiteral("preferences.defaults.window_width");
const QString SHORTCUTS = QStringLiteral("preferences.shortcuts");
const QColor CONFLICT_COLOR(220, 60, 60, 90);

// Which commands are live together: the plan's own commands only while the plan tab is shown,
// the annotator's only while the annotator is; the file commands always.
QString shortcut_scope(const QString& id) {
    // The scope comes from the id's prefix alone. An id with none of these prefixes counts as
    // global and is therefore compared with every other action.
    if (id.startsWith(QLatin1String("plan_"))) {
        return QStringLiteral("plan");
    }
    if (id.startsWith(QLatin1String("ann_")) || id.startsWith(QLatin1String("tool_"))) {
        return QStringLiteral("annotator");
    }
    return QStringLiteral("global");
}

// Plan and annotator are never live together, so plan_undo and ann_undo may share a key; a global
// action may share one with neither.
bool scopes_overlap(const QString& a, const QString& b) {
    return a == QLatin1String("global") || b == QLatin1String("global") || a == b;
}

// Brings different spellings of one shortcut, such as "ctrl+s" and "Ctrl+S", to the same text so
// that they can be compared as map keys.
QString normalized(const QString& sequence) {
    return QKeySequence(sequence, QKeySequence::PortableText).toString(QKeySequence::PortableText);
}

} // namespace

// Decides which actions can be edited here and in what order they appear. Each id must match one
// in the action table, or the dialog makes no row for it.
const std::vector<PreferencesDialog::ShortcutGroup>& PreferencesDialog::shortcut_groups() {
    static const std::vector<ShortcutGroup> groups = {
        {QStringLiteral("Fichier"), {"file_new", "file_open", "file_save", "file_save_as", "file_print"}},
        {QStringLiteral("Édition (Annotateur)"),
         {"ann_undo", "ann_redo", "ann_delete", "ann_select_all", "ann_copy", "ann_paste",
          "ann_paste_inplace", "ann_group", "ann_ungroup"}},
        {QStringLiteral("Édition (Plan)"), {"plan_undo", "plan_redo", "plan_select_all"}},
        {QStringLiteral("Outils"),
         {"tool_edit", "tool_prelevement", "tool_sv", "tool_sd", "tool_text", "tool_zone", "tool_shape",
          "tool_logo", "tool_amiante", "tool_highlight", "tool_crop"}},
    };
    return groups;
}

// Groups the actions by shortcut, then keeps in each group those that overlap with at least one
// other. If plan_undo and ann_undo share a key there is no conflict; give file_new that key too
// and all three are reported, since it overlaps with both.
std::vector<QStringList> PreferencesDialog::find_conflicts(const QMap<QString, QString>& shortcuts) {
    std::vector<QStringList> conflicts;
    QMap<QString, QStringList> by_sequence;
    for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it) {
        const QString sequence = normalized(it.value());
        // Actions without a shortcut are left out, otherwise they would all seem to share the
        // empty one.
        if (!sequence.isEmpty()) {
            by_sequence[sequence].append(it.key());
        }
    }
    for (const QStringList& ids : by_sequence) {
        QStringList clashing;
        for (const QString& a : ids) {
            for (const QString& b : ids) {
                if (a != b && scopes_overlap(shortcut_scope(a), shortcut_scope(b))) {
                    clashing.append(a);
                    // One overlapping partner is enough; going on would list the same action
                    // several times.
                    break;
                }
            }
        }
        if (clashing.size() > 1) {
            conflicts.push_back(clashing);
        }
    }
    return conflicts;
}

// The settings manager is kept as a plain pointer and used until the dialog closes, so it must
// outlive the dialog.
PreferencesDialog::PreferencesDialog(AppSettingsManager* settings_manager, ProjectManager*, QWidget* parent)
    : QDialog(parent), settings_(settings_manager) {
    setWindowTitle(QStringLiteral("Préférences"));
    setMinimumSize(550, 450);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // The order of the tabs matters: restore_defaults() takes index 0 for the general tab, and
    // save_and_accept() jumps to index 1 for the shortcuts.
    tabs_->addTab(build_general_tab(), QStringLiteral("Général"));
    tabs_->addTab(build_shortcuts_tab(), QStringLiteral("Raccourcis"));
    layout->addWidget(tabs_, 1);

    auto* buttons = new QHBoxLayout();
    auto* restore = new QPushButton(QStringLiteral("Restaurer les défauts"), this);
    // Buttons in a dialog can become the default when they gain focus; turning this off here and
    // on Cancel leaves Enter to OK.
    restore->setAutoDefault(false);
    connect(restore, &QPushButton::clicked, this, &PreferencesDialog::restore_defaults);
    buttons->addWidget(restore);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &PreferencesDialog::save_and_accept);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Must come after both tabs are built, because it fills the widgets found in the maps and
    // updates the conflict label.
    load_settings();
    resize(640, 560);
}

QWidget* PreferencesDialog::build_general_tab() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    form->setSpacing(10);
    form->addRow(new QLabel(QStringLiteral("<b>Couleurs de la Grille du Plan</b>"), page));
    form->addRow(QStringLiteral("Thème Sombre:"), add_color_button(GRID_DARK));
    form->addRow(QStringLiteral("Thème Clair:"), add_color_button(GRID_LIGHT));
    form->addRow(new QLabel(QString(), page));
    form->addRow(new QLabel(QStringLiteral("<b>Valeurs par Défaut du Dessinateur de Plan</b>"), page));
    const struct {
        QString key;
        QString label;
        double minimum;
        double maximum;
    } rows[] = {
        {WALL_THICKNESS, QStringLiteral("Épaisseur des murs:"), 1.0, 200.0},
        {DOOR_WIDTH, QStringLiteral("Largeur des portes:"), 30.0, 400.0},
        {WINDOW_WIDTH, QStringLiteral("Largeur des fenêtres:"), 30.0, 1000.0},
    };
    for (const auto& row : rows) {
        // Real centimetres over the plan units the settings hold.
        auto* spin = new CentimetreSpinBox(page);
        // Set before load_settings() runs, which falls back on the box's minimum when the settings
        // hold no value.
        spin->set_centimetre_range(row.minimum, row.maximum);
        spins_.insert(row.key, spin);
        form->addRow(row.label, spin);
    }
    return page;
}

// Registers the button under its settings path; load_settings() gives it its first colour.
QPushButton* PreferencesDialog::add_color_button(const QString& key) {
    auto* button = new QPushButton(this);
    button->setFixedWidth(100);
    button->setAutoDefault(false);
    color_buttons_.insert(key, button);
    // The key is captured by value because the reference passed in need not last until the click.
    connect(button, &QPushButton::clicked, this, [this, key] { choose_color(key); });
    return button;
}

// The property holds the value that save_and_accept() stores, while the style sheet only displays
// it. Change a colour through this method so that the two agree.
void PreferencesDialog::set_button_color(QPushButton* button, const QString& color) {
    button->setProperty("color", color);
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color));
}

void PreferencesDialog::choose_color(const QString& key) {
    const QString stored = settings_->get_string(key, QStringLiteral("#FFFFFF"));
    const QColor chosen =
        user_dialogs().get_color(QColor(stored), this, QStringLiteral("Choisir une couleur"));
    // A cancelled choice comes back as an invalid colour and leaves the button alone. A valid one
    // is kept as "#RRGGBB" in capitals, without transparency, and reaches the settings only on OK.
    if (chosen.isValid()) {
        set_button_color(color_buttons_.value(key), chosen.name().toUpper());
    }
}

// Builds one row for each listed action and records its editor and its tree item under the same
// id, so that a conflict found by id can be shown on both.
QWidget* PreferencesDialog::build_shortcuts_tab() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    tree_ = new QTreeWidget(page);
    tree_->setColumnCount(2);
    tree_->setHeaderLabels({QStringLiteral("Action"), QStringLiteral("Raccourci")});
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    tree_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    for (const ShortcutGroup& group : shortcut_groups()) {
        auto* group_item = new QTreeWidgetItem(tree_, {group.title});
        for (const char* id : group.action_ids) {
            const ActionSpec* action = find_action(QLatin1String(id));
            // An id missing from the action table gets neither row nor editor, and saving then
            // keeps whatever key was stored for it.
            if (!action) {
                continue;
            }
            auto* row = new QTreeWidgetItem(group_item, {action->text});
            auto* editor = new QKeySequenceEdit(tree_);
            editor->setMinimumWidth(200);
            // The tree takes ownership of the editor and shows it in the second column of the row.
            tree_->setItemWidget(row, 1, editor);
            editors_.insert(QLatin1String(id), editor);
            rows_.insert(QLatin1String(id), row);
            connect(editor, &QKeySequenceEdit::keySequenceChanged, this,
                    &PreferencesDialog::refresh_conflicts);
        }
        group_item->setExpanded(true);
    }
    layout->addWidget(tree_, 1);
    conflict_label_ = new QLabel(page);
    conflict_label_->setWordWrap(true);
    conflict_label_->setStyleSheet(QStringLiteral("color: #E05A5A; font-weight: bold;"));
    conflict_label_->hide();
    layout->addWidget(conflict_label_);
    return page;
}

// Fills every widget from the settings and so replaces edits not yet saved. It serves both the
// first display and the return to defaults.
void PreferencesDialog::load_settings() {
    for (auto it = color_buttons_.cbegin(); it != color_buttons_.cend(); ++it) {
        set_button_color(it.value(), settings_->get_string(it.key(), QStringLiteral("#FFFFFF")));
    }
    for (auto it = spins_.cbegin(); it != spins_.cend(); ++it) {
        it.value()->setValue(settings_->get_double(it.key(), it.value()->minimum()));
    }
    const Json stored = settings_->get(SHORTCUTS, Json::object());
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        const std::string id = it.key().toStdString();
        QString sequence;
        // A shortcut that is missing or not stored as text leaves its editor empty; the action's
        // default is not put in its place.
        if (stored.is_object() && stored.contains(id) && stored[id].is_string()) {
            sequence = QString::fromStdString(stored[id].get<std::string>());
        }
        // Setting a sequence emits keySequenceChanged, which would check for conflicts each time
        // with only part of the editors loaded. The signals are blocked and one check follows the
        // loop.
        const QSignalBlocker block(it.value());
        it.value()->setKeySequence(QKeySequence(sequence, QKeySequence::PortableText));
    }
    refresh_conflicts();
}

// Portable text does not depend on the display language, so the same strings can be compared,
// saved and read back elsewhere.
QMap<QString, QString> PreferencesDialog::shortcuts_in_editors() const {
    QMap<QString, QString> result;
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        result.insert(it.key(), it.value()->keySequence().toString(QKeySequence::PortableText));
    }
    return result;
}

// Builds the full set of shortcuts in three layers, each overriding the one before: the action's
// default, the stored key, then the editor. An action with default Ctrl+S, stored Ctrl+D and
// Ctrl+E in its editor is checked as Ctrl+E.
std::vector<QStringList> PreferencesDialog::current_conflicts() const {
    // The actions not listed here (the blank project, the ZPSO tool) keep their stored keys,
    // which the edited ones must not take either.
    QMap<QString, QString> all;
    const Json stored = settings_->get(SHORTCUTS, Json::object());
    for (const ActionSpec& action : action_table()) {
        QString sequence = QString::fromLatin1(action.default_shortcut);
        if (stored.is_object() && stored.contains(action.id) && stored[action.id].is_string()) {
            sequence = QString::fromStdString(stored[action.id].get<std::string>());
        }
        all.insert(QLatin1String(action.id), sequence);
    }
    const QMap<QString, QString> edited = shortcuts_in_editors();
    // An empty editor overrides too, so clearing a shortcut here settles its conflict even though
    // the old key is still stored.
    for (auto it = edited.cbegin(); it != edited.cend(); ++it) {
        all.insert(it.key(), it.value());
    }
    return find_conflicts(all);
}

// Repaints the warnings from scratch. All marks are removed first, since one edit can settle a
// conflict on rows other than the one being edited.
void PreferencesDialog::refresh_conflicts() {
    for (auto it = rows_.cbegin(); it != rows_.cend(); ++it) {
        it.value()->setBackground(0, QBrush());
        it.value()->setToolTip(0, QString());
        editors_.value(it.key())->setStyleSheet(QString());
    }
    QStringList lines;
    for (const QStringList& ids : current_conflicts()) {
        QStringList names;
        for (const QString& id : ids) {
            const ActionSpec* action = find_action(id);
            names.append(action ? action->text : id);
        }
        for (const QString& id : ids) {
            // An action that this dialog does not list has no row to colour, but its name still
            // appears in the tooltips and in the label.
            if (QTreeWidgetItem* row = rows_.value(id)) {
                row->setBackground(0, CONFLICT_COLOR);
                row->setToolTip(
                    0, QStringLiteral("Même raccourci que : %1").arg(names.join(QStringLiteral(", "))));
                editors_.value(id)->setStyleSheet(QStringLiteral("background-color: rgba(220, 60, 60, 90);"));
            }
        }
        lines.append(QStringLiteral("⚠ %1").arg(names.join(QStringLiteral(" / "))));
    }
    conflict_label_->setVisible(!lines.isEmpty());
    // save_and_accept() quotes this text in its question, so it has to follow every change of the
    // editors.
    conflict_label_->setText(QStringLiteral("Raccourcis attribués à plusieurs actions :\n") +
                             lines.join(QLatin1Char('\n')));
}

// Writes all the widgets to the settings and closes. A refusal at the conflict question returns
// before the first write, so nothing is half saved.
void PreferencesDialog::save_and_accept() {
    const std::vector<QStringList> conflicts = current_conflicts();
    if (!conflicts.empty()) {
        // Brings the coloured rows into view while the question is asked.
        tabs_->setCurrentIndex(1);
        if (!ask_yes_no(this, QStringLiteral("Raccourcis en double"),
                        QStringLiteral("Plusieurs actions partagent le même raccourci ; "
                                       "une seule d'entre elles répondra à la touche.\n\n%1\n\n"
                                       "Enregistrer quand même ?")
                            .arg(conflict_label_->text()))) {
            return;
        }
    }
    for (auto it = color_buttons_.cbegin(); it != color_buttons_.cend(); ++it) {
        settings_->set(it.key(), it.value()->property("color").toString().toStdString());
    }
    for (auto it = spins_.cbegin(); it != spins_.cend(); ++it) {
        settings_->set(it.key(), it.value()->value());
    }
    Json shortcuts = Json::object();
    const QMap<QString, QString> edited = shortcuts_in_editors();
    for (const ShortcutGroup& group : shortcut_groups()) {
        for (const char* id : group.action_ids) {
            // Ids without an editor are skipped instead of being written as empty, which lets the
            // merge below carry over their stored keys.
            if (edited.contains(QLatin1String(id))) {
                shortcuts[id] = edited.value(QLatin1String(id)).toStdString();
            }
        }
    }
    // The actions this dialog does not list keep the keys they had.
    const Json stored = settings_->get(SHORTCUTS, Json::object());
    if (stored.is_object()) {
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            // The shortcuts are stored as one object, so anything absent from it would be lost.
            // Only absent ids are copied: what was just edited is never overwritten by its old
            // value.
            if (!shortcuts.contains(it.key())) {
                shortcuts[it.key()] = it.value();
            }
        }
    }
    settings_->set(SHORTCUTS, shortcuts);
    settings_->flush();
    accept();
}

// The tab being shown decides what is reset: colours and default sizes on the first, shortcuts on
// the other. The defaults go straight into the settings, so Cancel does not bring the old values
// back.
void PreferencesDialog::restore_defaults() {
    if (!ask_yes_no(this, QStringLiteral("Restaurer les paramètres"),
                    QStringLiteral("Voulez-vous vraiment restaurer tous les paramètres par défaut ?"))) {
        return;
    }
    const Json defaults = AppSettingsManager::_get_default_settings();
    if (tabs_->currentIndex() == 0) {
        settings_->set(QStringLiteral("preferences.general"), defaults["preferences"]["general"], true);
        settings_->set(QStringLiteral("preferences.defaults"), defaults["preferences"]["defaults"], true);
    } else {
        // Covers the whole action table, so actions that have no row in this dialog return to
        // their default keys as well.
        Json shortcuts = Json::object();
        for (const ActionSpec& action : action_table()) {
            shortcuts[action.id] = action.default_shortcut;
        }
        settings_->set(SHORTCUTS, shortcuts, true);
    }
    // Without this the widgets would still hold the old values, and OK would write them back over
    // the defaults.
    load_settings();
}

} // namespace relevio
