/*
 * Builds a dialog that lists actions and mouse gestures by category, with the key of each, and
 * narrows the list as the user types. The constructor walks the fixed table from categories() and
 * has build_section() make one frame per category, resolving each action's key first through the
 * live lookup and then through the settings. Every row widget carries its lower-case text and
 * action id as dynamic properties, which _filter_shortcuts() later compares with the search text.
 * Keys are resolved once, during construction, so an open sheet does not follow later changes of
 * shortcut.
 */
#include "ui/shortcuts_cheat_sheet.h"

#include "base/action_table.h"
#include "base/app_settings_manager.h"
#include "base/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace relevio {

namespace {
// These names link build_section(), which writes the properties, to _filter_shortcuts(), which
// reads them. Qt does not report an unknown dynamic property as an error, it just returns an
// invalid value, so both sides must use the same constants.
const char* const ACTION_TEXT_PROPERTY = "action_text";
const char* const ACTION_ID_PROPERTY = "action_id";
} // namespace

// A row fills either the fixed shortcut or the action id, never both. build_section() replaces the
// fixed text as soon as an id is present, so a key typed in here for an action would not be
// displayed. The table is built on the first call and lives until the program ends, which keeps
// the returned reference valid.
const std::vector<ShortcutsCheatSheet::Category>& ShortcutsCheatSheet::categories() {
    static const std::vector<Category> list = {
        {QStringLiteral("📁 Fichier"),
         {{QStringLiteral("Nouveau Projet (plan vierge)"), {}, QStringLiteral("file_new_blank")},
          {QStringLiteral("Nouveau Projet (depuis image)"), {}, QStringLiteral("file_new")},
          {QStringLiteral("Ouvrir Projet"), {}, QStringLiteral("file_open")},
          {QStringLiteral("Enregistrer"), {}, QStringLiteral("file_save")},
          {QStringLiteral("Enregistrer sous..."), {}, QStringLiteral("file_save_as")},
          {QStringLiteral("Imprimer"), {}, QStringLiteral("file_print")}}},
        {QStringLiteral("✏️ Édition"),
         {{QStringLiteral("Annuler"), {}, QStringLiteral("ann_undo")},
          {QStringLiteral("Rétablir"), {}, QStringLiteral("ann_redo")},
          {QStringLiteral("Supprimer"), {}, QStringLiteral("ann_delete")},
          {QStringLiteral("Tout sélectionner"), {}, QStringLiteral("ann_select_all")},
          {QStringLiteral("Copier"), {}, QStringLiteral("ann_copy")},
          {QStringLiteral("Coller sur place"), {}, QStringLiteral("ann_paste_inplace")},
          {QStringLiteral("Grouper"), {}, QStringLiteral("ann_group")},
          {QStringLiteral("Dégrouper"), {}, QStringLiteral("ann_ungroup")}}},
        {QStringLiteral("🛠️ Outils"),
         {{QStringLiteral("Éditer / Sélection"), {}, QStringLiteral("tool_edit")},
          {QStringLiteral("Prélèvement"), {}, QStringLiteral("tool_prelevement")},
          {QStringLiteral("Sondage Visuel (SV)"), {}, QStringLiteral("tool_sv")},
          {QStringLiteral("Sondage Destructif (SD)"), {}, QStringLiteral("tool_sd")},
          {QStringLiteral("ZPSO"), {}, QStringLiteral("tool_zpso")},
          {QStringLiteral("Texte"), {}, QStringLiteral("tool_text")},
          {QStringLiteral("Zone / Pièce"), {}, QStringLiteral("tool_zone")},
          {QStringLiteral("Forme"), {}, QStringLiteral("tool_shape")},
          {QStringLiteral("Logo"), {}, QStringLiteral("tool_logo")},
          {QStringLiteral("Amiante"), {}, QStringLiteral("tool_amiante")},
          {QStringLiteral("Surbrillance"), {}, QStringLiteral("tool_highlight")},
          {QStringLiteral("Rogner Image"), {}, QStringLiteral("tool_crop")}}},
        {QStringLiteral("🖼️ Navigation"),
         {{QStringLiteral("Zoom avant"), QStringLiteral("Molette vers le haut"), {}},
          {QStringLiteral("Zoom arrière"), QStringLiteral("Molette vers le bas"), {}},
          {QStringLiteral("Panoramique"), QStringLiteral("Clic molette + glisser"), {}},
          {QStringLiteral("Ajuster à la vue"), QStringLiteral("Double-clic"), {}}}},
    };
    return list;
}

// Starts from the default in the action table, or from an empty string for an id the table does
// not know, then lets the settings override it. With "file_save" stored as "F2" the result is F2;
// stored as the number 5 it is ignored and the default stays; stored as "" it replaces the default
// and the action has no key.
QString ShortcutsCheatSheet::shortcut_in_force(const AppSettingsManager* settings, const QString& action_id) {
    const ActionSpec* action = find_action(action_id);
    QString sequence = action ? QString::fromLatin1(action->default_shortcut) : QString();
    if (settings) {
        const Json stored = settings->get(QStringLiteral("preferences.shortcuts"), Json::object());
        const std::string key = action_id.toStdString();
        // The checks run in this order because contains() and the indexing make sense only on an
        // object, and get<std::string>() throws on a value of another type.
        if (stored.is_object() && stored.contains(key) && stored[key].is_string()) {
            sequence = QString::fromStdString(stored[key].get<std::string>());
        }
    }
    // As the menus write it ("Suppr", not "Del"), so that the sheet and the menu agree.
    return QKeySequence(sequence, QKeySequence::PortableText).toString(QKeySequence::NativeText);
}

// The lookup is moved into live_keys_ before the body runs, and build_section() relies on that
// member and on settings_ while the sections are being made.
ShortcutsCheatSheet::ShortcutsCheatSheet(const AppSettingsManager* settings, QWidget* parent,
                                         KeyLookup live_keys)
    : QDialog(parent), settings_(settings), live_keys_(std::move(live_keys)) {
    const QString theme_name = settings
                                   ? settings->get_string(QStringLiteral("theme"), QStringLiteral("dark"))
                                   : QStringLiteral("dark");
    const Palette palette = enrich_palette(theme_name, base_palette(theme_name));
    // A colour absent from the palette gives an empty string, whereas a bare at() would throw.
    auto colour = [&palette](const char* key) { return palette.count(key) ? palette.at(key) : QString(); };

    setWindowTitle(QStringLiteral("Raccourcis Clavier - Relevio"));
    setMinimumSize(700, 600);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(15);

    auto* header = new QLabel(QStringLiteral("⌨ Raccourcis Clavier"), this);
    header->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 700; color: %1; margin-bottom: 10px;")
                              .arg(colour("text_main")));
    layout->addWidget(header);

    auto* search_row = new QHBoxLayout();
    auto* search_label = new QLabel(QStringLiteral("🔍 Rechercher :"), this);
    search_label->setStyleSheet(QStringLiteral("color: %1;").arg(colour("text_dim")));
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Tapez pour rechercher un raccourci..."));
    search_row->addWidget(search_label);
    search_row->addWidget(search_, 1);
    layout->addLayout(search_row);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    auto* content_layout = new QVBoxLayout(content);
    content_layout->setSpacing(15);
    for (const Category& category : categories()) {
        QFrame* section = build_section(category, palette);
        // sections_ only points at the frames so that the filter can reach them in category order.
        // Ownership stays with Qt: adding a frame to the layout makes `content` its parent, and
        // the frame is deleted with it.
        sections_.push_back(section);
        content_layout->addWidget(section);
    }
    // The stretch takes up the free height, so the sections left after a search stay packed at the
    // top instead of spreading out.
    content_layout->addStretch();
    scroll->setWidget(content);
    layout->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* close = new QPushButton(QStringLiteral("Fermer"), this);
    close->setFixedWidth(100);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(search_, &QLineEdit::textChanged, this, &ShortcutsCheatSheet::_filter_shortcuts);
}

QFrame* ShortcutsCheatSheet::build_section(const Category& category, const Palette& palette) {
    auto colour = [&palette](const char* key) { return palette.count(key) ? palette.at(key) : QString(); };
    auto* section = new QFrame(this);
    section->setObjectName(QStringLiteral("shortcutSection"));
    // QLabel derives from QFrame, so the object name in the selector is what keeps this border and
    // padding off the labels inside the section.
    section->setStyleSheet(
        QStringLiteral("QFrame#shortcutSection { background-color: %1; border: 1px solid %2; "
                       "border-radius: 8px; padding: 10px; }")
            .arg(colour("panel_section_bg"), colour("panel_section_border")));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(15, 15, 15, 15);
    layout->setSpacing(10);
    auto* title = new QLabel(category.title, section);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; color: %1; margin-bottom: 5px; "
                                        "background: transparent; border: none;")
                             .arg(colour("accent")));
    layout->addWidget(title);

    for (const Row& entry : category.rows) {
        QString shortcut = entry.shortcut;
        if (!entry.action_id.isEmpty()) {
            // The lookup's answer wins even when it is an empty sequence: that means the action
            // exists but has no key now, and the row shows a dash. The settings are consulted only
            // when there is no lookup or it returns nothing for this id.
            const std::optional<QKeySequence> live = live_keys_ ? live_keys_(entry.action_id) : std::nullopt;
            shortcut = live ? live->toString(QKeySequence::NativeText)
                            : shortcut_in_force(settings_, entry.action_id);
        }
        auto* row = new QWidget(section);
        // Lower-cased once here, to match the lower-cased needle. Gesture rows get an empty id and
        // so can be found by their text only.
        row->setProperty(ACTION_TEXT_PROPERTY, entry.text.toLower());
        row->setProperty(ACTION_ID_PROPERTY, entry.action_id.toLower());
        auto* row_layout = new QHBoxLayout(row);
        row_layout->setContentsMargins(8, 6, 8, 6);
        row_layout->setSpacing(15);
        auto* text = new QLabel(entry.text, row);
        text->setWordWrap(true);
        text->setStyleSheet(
            QStringLiteral("font-size: 13px; color: %1; background: transparent; border: none;")
                .arg(colour("text_main")));
        row_layout->addWidget(text, 1);
        auto* key = new QLabel(row);
        key->setAlignment(Qt::AlignCenter);
        if (shortcut.isEmpty()) {
            key->setText(QStringLiteral("—"));
            key->setStyleSheet(
                QStringLiteral("color: %1; font-style: italic; background: transparent; border: none;")
                    .arg(colour("text_dim")));
        } else {
            key->setText(shortcut);
            key->setStyleSheet(
                QStringLiteral("font-size: 11px; font-family: 'Consolas', 'Courier New', monospace; "
                               "color: %1; background-color: %2; padding: 4px 8px; "
                               "border-radius: 4px; border: 1px solid %3;")
                    .arg(colour("text_dim"), colour("bg_main"), colour("border")));
        }
        key->setObjectName(QStringLiteral("shortcutKey"));
        row_layout->addWidget(key);
        layout->addWidget(row);
    }
    return section;
}

// Matches a plain substring, ignoring case, in the row's text or its action id; the displayed key
// is not searched. "undo" finds "Annuler" through the id "ann_undo", and "zoom" leaves two rows of
// the navigation section and hides the other sections. An empty search shows everything again.
void ShortcutsCheatSheet::_filter_shortcuts(const QString& text) {
    const QString needle = text.toLower();
    for (QFrame* section : sections_) {
        bool any_shown = false;
        // Direct children only: the labels inside a row carry neither property, so a recursive
        // search would hide them even in a row that matches.
        for (QWidget* child : section->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const bool shown = needle.isEmpty() ||
                               child->property(ACTION_TEXT_PROPERTY).toString().contains(needle) ||
                               child->property(ACTION_ID_PROPERTY).toString().contains(needle);
            child->setVisible(shown);
            // Gathered from the match itself, not from isVisible(), which is false for every child
            // while its section is hidden and would keep that section from coming back.
            any_shown = any_shown || shown;
        }
        section->setVisible(any_shown);
    }
}

// Runs the sheet modally and returns once it is closed. The dialog lives on the stack, so each
// call builds a new one and resolves the keys afresh.
void show_shortcuts_cheat_sheet(const AppSettingsManager* settings, QWidget* parent,
                                ShortcutsCheatSheet::KeyLookup live_keys) {
    ShortcutsCheatSheet sheet(settings, parent, std::move(live_keys));
    sheet.exec();
}

} // namespace relevio
