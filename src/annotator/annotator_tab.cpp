/*
 * Builds the annotator's tool palette and passes its events on. The constructor restores which
 * sections are open, builds the checkable tool buttons and their icons, activates the default tool
 * and last connects to the scene's selection. From then on a click goes to the tool manager and is
 * followed by selection_or_tool_changed, while selection changes and property edits go to the
 * event handler. The open or closed state of the sections is written back to the settings at each
 * toggle.
 */
#include "annotator/annotator_tab.h"

#include "annotator/annotator_context.h"
#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab_event_handler.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/tools/tool_manager.h"
#include "base/action_table.h"
#include "base/app_settings_manager.h"
#include "base/theme.h"
#include "base/widgets/collapsible_section.h"
#include "core/history_service.h"
#include "core/panel_contract.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

namespace relevio {

namespace {
const char* const kSectionsKey = "ui.annotator_sections_state";
const char* const kEditToolId = "tool_edit";
} // namespace

// app_context and tab_styles must not be null, and the context's settings manager, host and scene
// must already be in place, since construction uses them. A null manager is accepted and leaves no
// tool activated.
AnnotatorTab::AnnotatorTab(AnnotatorContext* app_context, ToolManager* manager, AnnotatorStyles* tab_styles)
    : QObject(app_context), context(app_context), host(app_context->host),
      history(app_context->history_service.get()), tool_manager(manager), styles(tab_styles),
      event_handler_(std::make_unique<AnnotatorTabEventHandler>(this)) {
    const Json stored = context->settings_manager->get(QLatin1String(kSectionsKey), Json::object());
    if (stored.is_object()) {
        // Entries that are not booleans are passed over, so a damaged one leaves its section at
        // the default, open.
        for (auto it = stored.begin(); it != stored.end(); ++it) {
            if (it.value().is_boolean()) {
                section_states.insert(QString::fromStdString(it.key()), it.value().get<bool>());
            }
        }
    }
    // A pending edit in the shape panel reaches the next shape (the shape tool asks the styles).
    styles->apply_pending_shape_edit = [this] {
        // The provider is asked at each call because the panel on show may have changed. Only a
        // shape panel is read: another panel's values do not belong in a shape's style.
        PanelContract* panel = current_panel_provider ? current_panel_provider() : nullptr;
        if (panel && panel->style() == PanelStyle::Shape) {
            on_property_changed();
        }
    };
    // The order matters: the icons and the default tool look up buttons that build_palette()
    // creates, and it reads the section states restored above.
    build_palette();
    update_tool_icons();
    activate_default_tool();
    connect_scene_selection();
}

AnnotatorTab::~AnnotatorTab() {
    // The palette lives in the tools dock while the annotator is shown; shown the plan, it has no
    // parent and is this tab's to delete.
    if (palette_guard_ && !palette_guard_->parent()) {
        delete palette_guard_.data();
    }
}

// tool_id must be one that find_tool() knows, as the entry is used without a test; build_palette()
// asks first. The button starts without a parent and gets one when it is added to a layout.
QToolButton* AnnotatorTab::make_tool_button(const QString& tool_id) {
    const ToolSpec* entry = find_tool(tool_id);
    auto* button = new QToolButton;
    button->setText(entry->button_text);
    button->setToolTip(entry->tooltip);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The palette follows the dock's width instead of widening it with a scroll bar.
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    button->setIconSize(QSize(32, 32));
    button->setProperty("tool_id", tool_id);
    button->setObjectName(tool_id);
    tool_button_group->addButton(button);
    tool_buttons.insert(tool_id, button);
    // clicked comes from a user's click and not from setChecked(), so activate_default_tool() can
    // check a button without activating the tool twice.
    connect(button, &QToolButton::clicked, this, [this, tool_id] { on_tool_button_clicked(tool_id); });
    return button;
}

void AnnotatorTab::build_palette() {
    left_toolbar_content = new QWidget;
    palette_guard_ = left_toolbar_content;
    left_toolbar_content->setObjectName(QStringLiteral("AnnotatorToolPalette"));
    tool_button_group = new QButtonGroup(left_toolbar_content);
    tool_button_group->setExclusive(true);
    auto* layout = new QVBoxLayout(left_toolbar_content);
    layout->setContentsMargins(5, 5, 5, 5);
    if (find_tool(QLatin1String(kEditToolId))) {
        layout->addWidget(make_tool_button(QLatin1String(kEditToolId)));
    }
    for (const ToolSection& section : tool_sections()) {
        auto* content = new QWidget;
        auto* content_layout = new QVBoxLayout(content);
        content_layout->setContentsMargins(0, 0, 0, 0);
        content_layout->setSpacing(4);
        for (const char* id : section.tools) {
            if (find_tool(QLatin1String(id))) {
                content_layout->addWidget(make_tool_button(QLatin1String(id)));
            }
        }
        const QString section_id = QLatin1String(section.id);
        // A section with no stored state opens expanded. The signal is connected after the state
        // is given, so restoring it is not saved as a toggle.
        auto* widget = new CollapsibleSection(section.title, content, section_states.value(section_id, true));
        widget->setObjectName(section_id);
        connect(widget, &CollapsibleSection::toggled, this,
                [this, section_id](bool expanded) { store_section_state(section_id, expanded); });
        layout->addWidget(widget);
    }
    layout->addStretch(1);
}

// The stored map is rewritten whole from section_states, which also holds states restored for
// sections this palette does not build, so those are kept.
void AnnotatorTab::store_section_state(const QString& section_id, bool expanded) {
    section_states.insert(section_id, expanded);
    Json map = Json::object();
    for (auto it = section_states.cbegin(); it != section_states.cend(); ++it) {
        map[it.key().toStdString()] = it.value();
    }
    context->settings_manager->set(QLatin1String(kSectionsKey), map);
}

// Asks the host for the paths afresh, so a later call picks up icons whose path has changed. Tools
// in the table without a button are skipped.
void AnnotatorTab::update_tool_icons() {
    for (const ToolSpec& entry : tool_config()) {
        QToolButton* button = tool_buttons.value(QLatin1String(entry.id));
        if (!button) {
            continue;
        }
        const QString path = host->get_icon_path(QLatin1String(entry.icon_name));
        if (!QFileInfo::exists(path)) {
            button->setIcon(QIcon());
            continue;
        }
        const QImage image(path);
        // This tool's icon keeps its own colours. An image that QImage cannot load cannot be
        // recoloured, so its path goes to QIcon as it is.
        if (QLatin1String(entry.id) == QLatin1String("tool_amiante") || image.isNull()) {
            button->setIcon(QIcon(path));
        } else {
            button->setIcon(QIcon(QPixmap::fromImage(colorize_icon_blue(image))));
        }
    }
}

// Tries the edit tool, then the first section tool that has a button, then the first entry of the
// tool table, which must not be empty.
QString AnnotatorTab::default_tool_id() const {
    if (tool_buttons.contains(QLatin1String(kEditToolId))) {
        return QLatin1String(kEditToolId);
    }
    for (const ToolSection& section : tool_sections()) {
        for (const char* id : section.tools) {
            if (tool_buttons.contains(QLatin1String(id))) {
                return QLatin1String(id);
            }
        }
    }
    return QLatin1String(tool_config().front().id);
}

QString AnnotatorTab::checked_tool_id() const {
    QAbstractButton* checked = tool_button_group ? tool_button_group->checkedButton() : nullptr;
    return checked ? checked->property("tool_id").toString() : QString();
}

void AnnotatorTab::activate_default_tool() {
    if (!left_toolbar_content || !tool_manager) {
        return;
    }
    const QString id = default_tool_id();
    if (QToolButton* button = tool_buttons.value(id)) {
        // Checking the button only updates the palette; the tool itself starts with the call
        // below, which is made even when the id has no button.
        button->setChecked(true);
    }
    tool_manager->activate_tool(id);
    Q_EMIT selection_or_tool_changed();
}

// The tool is switched before the signal, so a listener that asks for the active tool finds the
// new one.
void AnnotatorTab::on_tool_button_clicked(const QString& tool_id) {
    if (tool_manager) {
        tool_manager->activate_tool(tool_id);
    }
    Q_EMIT selection_or_tool_changed();
}

void AnnotatorTab::connect_scene_selection() {
    // Dropping the previous connection lets this be called again without one selection change
    // being handled twice.
    if (selection_connection_) {
        disconnect(selection_connection_);
    }
    selection_connection_ =
        connect(context->scene, &QGraphicsScene::selectionChanged, this, &AnnotatorTab::on_selection_changed_slot);
}

void AnnotatorTab::on_selection_changed_slot() {
    if (!context->scene) {
        return;
    }
    on_selection_changed(context->scene->selectedItems());
}

void AnnotatorTab::on_selection_changed(const QList<QGraphicsItem*>& new_selection) {
    event_handler_->on_selection_changed(new_selection);
}
void AnnotatorTab::on_property_changed() { event_handler_->on_property_changed(); }
void AnnotatorTab::on_property_value_changed(const QString& key, const Json& value) {
    event_handler_->on_property_value_changed(key, value);
}
void AnnotatorTab::on_scale_slider_released(double factor) { event_handler_->on_scale_slider_released(factor); }

void AnnotatorTab::scale_selected_sizes(double factor) {
    event_handler_->scale_selected_sizes(factor);
}
void AnnotatorTab::change_selected_color(const QColor* predefined) { event_handler_->change_selected_color(predefined); }
void AnnotatorTab::change_text_extra_color(const QString& name) { event_handler_->change_text_extra_color(name); }
void AnnotatorTab::group_selection() { event_handler_->group_selection(); }
void AnnotatorTab::ungroup_selection() { event_handler_->ungroup_selection(); }
void AnnotatorTab::delete_selected_items() { event_handler_->delete_selected_items(); }
void AnnotatorTab::on_replace_logo_image() { event_handler_->on_replace_logo_image(); }

// The mode is set on the styles object directly. AnnotatorStyles::store() does not write it, so a
// new styles object starts again at polygon.
void AnnotatorTab::on_highlight_shape_change(const QString& mode) { styles->highlight_shape_mode = mode; }

QGraphicsItem* AnnotatorTab::find_item_by_model_id(const QString& id) const {
    // The qualified name is needed: inside the class the member hides the free function of the
    // same name.
    return relevio::find_item_by_model_id(*context->scene, id);
}

void AnnotatorTab::update_font_list() {
    const QStringList families = context->settings_manager->get_string_list(QStringLiteral("system_fonts"));
    if (families.isEmpty()) {
        // An empty list is not announced, so the panels keep the fonts they have.
        return;
    }
    // The text and probe panels take the list when they exist.
    Q_EMIT font_list_available(families);
}

void AnnotatorTab::mark_as_unsaved() { context->mark_as_unsaved(); }

} // namespace relevio
