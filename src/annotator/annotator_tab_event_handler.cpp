/*
 * Turns edits from a properties panel, a colour dialog or a slider into commands on the tab's
 * history. With nothing selected, a property or colour edit changes the remembered style of a
 * marker kind; with a selection, property edits go through execute_update, which drops unchanged
 * values before making a command. The handler holds nothing but the tab pointer and reads
 * selection, styles, history and host from the tab on each call. Property edits use the tab's
 * mirrored selection, which on_selection_changed must have stored beforehand, whereas grouping,
 * ungrouping and deleting ask the scene directly.
 */
#include "annotator/annotator_tab_event_handler.h"

#include "annotator/annotator_context.h"
#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab.h"
#include "annotator/commands/annotator_record_canvas.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/commands/delete_items_command.h"
#include "annotator/commands/group_command.h"
#include "annotator/commands/ungroup_command.h"
#include "annotator/commands/update_properties_command.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/items/group_item.h"
#include "annotator/items/logo_item.h"
#include "annotator/tools/logo_image_loader.h"
#include "annotator/tools/tool_manager.h"
#include "base/user_dialogs.h"
#include "core/history_service.h"
#include "core/panel_contract.h"
#include "core/picture_reading.h"
#include "core/records/annotation_models.h"
#include "core/scale_command.h"
#include "project/project_manager.h"

#include <QAction>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>

namespace relevio {

namespace {

// Gives a borrowed pointer to the item's record, or null when the item is no annotation or has no
// model yet. Callers test for null, since a selection is a list of plain graphics items.
const Record* record_of(QGraphicsItem* item) {
    AnnotationItemProtocol* protocol = as_annotation_item(item);
    return protocol && protocol->model() ? protocol->model().get() : nullptr;
}

std::vector<QGraphicsItem*> to_vector(const QList<QGraphicsItem*>& items) {
    return std::vector<QGraphicsItem*>(items.begin(), items.end());
}

// Lower-case "#rrggbb" without alpha, so QColor(255, 0, 128) gives "#ff0080". The fixed case lets
// callers compare the result with a stored colour once that is lowered too.
QString color_text(const QColor& color) { return color.name(QColor::HexRgb).toLower(); }

} // namespace

AnnotatorTabEventHandler::AnnotatorTabEventHandler(AnnotatorTab* tab) : tab_(tab) {}

PanelContract* AnnotatorTabEventHandler::current_panel() const {
    return tab_->current_panel_provider ? tab_->current_panel_provider() : nullptr;
}

// Chooses whose style an edit changes while nothing is selected. An active creation tool wins over
// the panel's own style, and an empty result means the edit has no style to go to, which callers
// treat as nothing to do.
std::optional<MarkerKind> AnnotatorTabEventHandler::tool_style_kind(const PanelContract* panel) const {
    // With nothing selected a panel shows what the active creation tool will make.
    if (!panel) {
        return std::nullopt;
    }
    const std::optional<QString> tool =
        tab_->tool_manager ? tab_->tool_manager->get_active_tool_id() : std::nullopt;
    if (const std::optional<MarkerKind> kind = tool ? AnnotatorStyles::kind_of_tool(*tool) : std::nullopt) {
        return kind;
    }
    // Without a creation tool, the panels that edit a style edit their own.
    switch (panel->style()) {
    case PanelStyle::Probe:
        return MarkerKind::SamplingPoint;
    case PanelStyle::Shape:
        return MarkerKind::Shape;
    case PanelStyle::None:
        break;
    }
    return std::nullopt;
}

// Reads the effective style back from the styles object, so a new value has to be recorded before
// this is called or the panel would show the old one.
void AnnotatorTabEventHandler::show_tool_style(PanelContract* panel, MarkerKind kind) const {
    if (panel->has_update_for_tool()) {
        panel->update_for_tool(tab_->styles->effective(kind));
    }
}

bool AnnotatorTabEventHandler::execute_update(const std::vector<QGraphicsItem*>& items,
                                              const std::vector<Json>& changes) {
    // Return in a field that was not changed confirms nothing: only values that differ from the
    // records make a step in the history.
    std::vector<QGraphicsItem*> changed_items;
    std::vector<Json> real_changes;
    // Items and changes are paired by index, and the loop stops at the shorter list. An item
    // without a record or with a change that is no object is skipped without shifting the pairs
    // after it.
    for (std::size_t i = 0; i < items.size() && i < changes.size(); ++i) {
        const Record* record = record_of(items[i]);
        if (!record || !changes[i].is_object()) {
            continue;
        }
        Json differing = Json::object();
        for (const auto& [name, value] : changes[i].items()) {
            // A field the record does not have is dropped, which lets one change be sent to a
            // mixed selection. For example, a change of size 12 and colour "#ff0000" on a record
            // already at size 12 keeps only the colour.
            if (record->has_field(name) && record->get(name) != value) {
                differing[name] = value;
            }
        }
        if (!differing.empty()) {
            changed_items.push_back(items[i]);
            real_changes.push_back(std::move(differing));
        }
    }
    // An empty command would still be a step to undo, so none is made. The false result tells
    // callers that no record changed.
    if (changed_items.empty()) {
        return false;
    }
    tab_->history->execute(
        std::make_unique<UpdatePropertiesCommand>(*tab_->context, changed_items, std::move(real_changes)));
    return true;
}

void AnnotatorTabEventHandler::on_selection_changed(const QList<QGraphicsItem*>& selection) {
    // A repeated report of the same selection, in the same order, stops here and emits nothing.
    if (selection == tab_->selection) {
        return;
    }
    // The mirror is updated before the signal goes out, because listeners and the panel handlers
    // read tab_->selection.
    tab_->selection = selection;
    AnnotatorHost* host = tab_->host;
    const QList<QGraphicsItem*> roots = selection_roots(selection);
    // The two flags match the tests in group_selection and ungroup_selection: more than one root
    // to group, or exactly one root that is a group to ungroup.
    host->set_group_actions_enabled(roots.size() > 1,
                                    roots.size() == 1 && dynamic_cast<GroupItem*>(roots.first()));
    Q_EMIT tab_->selection_or_tool_changed();
    host->update_undo_redo_actions();
}

void AnnotatorTabEventHandler::on_property_changed() {
    PanelContract* panel = current_panel();
    if (!panel) {
        return;
    }
    // Three cases follow: no selection edits the tool style, a bulk panel edits all selected
    // items, and a single item is edited through its record. Several items under a panel that is
    // not a bulk panel change nothing here.
    const QList<QGraphicsItem*>& selection = tab_->selection;
    if (selection.isEmpty()) {
        const std::optional<MarkerKind> kind = tool_style_kind(panel);
        if (kind && panel->has_get_changes()) {
            // A null record asks the panel for its changes without a marker to compare them with.
            const Json changes = panel->get_changes(nullptr);
            tab_->styles->record(*kind, changes);
            if (!changes.empty()) {
                show_tool_style(panel, *kind);
            }
        }
        return;
    }
    if (panel->is_bulk_panel()) {
        const Json changes = panel->get_bulk_changes();
        const std::vector<QGraphicsItem*> items = to_vector(selection);
        // The same change is repeated once per item, since execute_update needs lists that pair
        // up; three items get three copies. Items that already have the values drop out there.
        if (!changes.empty() && execute_update(items, std::vector<Json>(items.size(), changes))) {
            Q_EMIT tab_->selection_or_tool_changed();
        }
        return;
    }
    if (selection.size() == 1 && panel->has_get_changes()) {
        const Record* record = record_of(selection.first());
        if (!record) {
            return;
        }
        const Json changes = panel->get_changes(record);
        if (changes.empty()) {
            return;
        }
        // The kind is taken from the record before the command runs. The style is then recorded
        // even if execute_update finds no difference, so confirming a value also makes it the
        // last-used one.
        const std::optional<MarkerKind> kind = AnnotatorStyles::kind_of(*record);
        execute_update({selection.first()}, {changes});
        if (kind) {
            tab_->styles->record(*kind, changes);
        }
        Q_EMIT tab_->selection_or_tool_changed();
    }
}

void AnnotatorTabEventHandler::on_property_value_changed(const QString& key, const Json& value) {
    PanelContract* panel = current_panel();
    if (!panel) {
        return;
    }
    const std::string field = key.toStdString();
    if (tab_->selection.isEmpty()) {
        if (const std::optional<MarkerKind> kind = tool_style_kind(panel)) {
            tab_->styles->record(*kind, field, value);
            show_tool_style(panel, *kind);
        }
        return;
    }
    std::vector<QGraphicsItem*> items;
    const Record* first = nullptr;
    // Collects the selected records that have this field and passes over the rest. The first
    // match, not necessarily the first selected item, later decides which kind's style remembers
    // the value.
    for (QGraphicsItem* item : tab_->selection) {
        const Record* record = record_of(item);
        if (record && record->has_field(field)) {
            items.push_back(item);
            first = first ? first : record;
        }
    }
    if (items.empty()) {
        return;
    }
    Json change = Json::object();
    change[field] = value;
    if (execute_update(items, std::vector<Json>(items.size(), change))) {
        Q_EMIT tab_->selection_or_tool_changed();
    }
    if (const std::optional<MarkerKind> kind = AnnotatorStyles::kind_of(*first)) {
        tab_->styles->record(*kind, field, value);
    }
}

void AnnotatorTabEventHandler::on_scale_slider_released(double factor) {
    const QList<QGraphicsItem*> selection = selection_roots(tab_->selection);
    if (selection.isEmpty()) {
        return;
    }
    QRectF bounds;
    // The items scale about the centre of their common bounds, so they keep their arrangement.
    // Boxes spanning x 0 to 10 and 30 to 40, both y 0 to 10, unite to 0 to 40 and scale about (20,
    // 5).
    for (QGraphicsItem* item : selection) {
        bounds = bounds.isNull() ? item->sceneBoundingRect() : bounds.united(item->sceneBoundingRect());
    }
    tab_->history->execute(std::make_unique<ScaleCommand>(to_vector(selection), factor, bounds.center(),
                                                          std::make_shared<AnnotatorRecordCanvas>(*tab_->context)));
}

void AnnotatorTabEventHandler::scale_selected_sizes(double factor) {
    // Each marker grows from its own sizes; a group's markers grow in place, each in one step of
    // the history with the rest.
    std::vector<QGraphicsItem*> items;
    std::vector<Json> changes;
    std::vector<QGraphicsItem*> pending = to_vector(selection_roots(tab_->selection));
    // Walks groups with an explicit stack, so nested groups are opened too. A group adds its
    // children instead of being scaled itself, and children without a record are left out because
    // they carry no sizes.
    while (!pending.empty()) {
        QGraphicsItem* item = pending.back();
        pending.pop_back();
        if (dynamic_cast<GroupItem*>(item)) {
            for (QGraphicsItem* child : item->childItems()) {
                if (record_of(child)) {
                    pending.push_back(child);
                }
            }
            continue;
        }
        const Record* record = record_of(item);
        if (!record) {
            continue;
        }
        Json change = AnnotatorStyles::scaled_sizes(*record, factor);
        if (!change.empty()) {
            items.push_back(item);
            changes.push_back(std::move(change));
        }
    }
    if (execute_update(items, changes)) {
        Q_EMIT tab_->selection_or_tool_changed();
    }
}

void AnnotatorTabEventHandler::change_selected_color(const QColor* predefined) {
    PanelContract* panel = current_panel();
    const QList<QGraphicsItem*>& selection = tab_->selection;
    // A predefined colour skips the dialog. Otherwise the dialog opens on the current colour, and
    // an invalid result ends the edit in both branches below before anything is recorded.
    auto obtain = [&](const QString& current) -> QColor {
        if (predefined) {
            return *predefined;
        }
        return user_dialogs().get_color(QColor(current), tab_->host->host_widget(), QString());
    };
    if (selection.isEmpty()) {
        // tool_style_kind gives nothing for a null panel, so past the test below the panel can be
        // used without another check.
        const std::optional<MarkerKind> kind = tool_style_kind(panel);
        if (!kind) {
            return;
        }
        // White stands in when the style has no colour or holds one that is not a string.
        const Json current = tab_->styles->style(*kind).value("color_hex", Json("#ffffff"));
        const QColor color = obtain(QString::fromStdString(current.is_string() ? current.get<std::string>() : "#ffffff"));
        if (!color.isValid()) {
            return;
        }
        tab_->styles->record(*kind, "color_hex", color_text(color).toStdString());
        show_tool_style(panel, *kind);
        if (panel->has_set_current_color()) {
            panel->set_current_color(color);
        }
        return;
    }
    const Record* first = record_of(selection.first());
    const QString current =
        first && first->has_field("color_hex") ? first->text("color_hex") : QStringLiteral("#ffffff");
    const QColor color = obtain(current);
    // Only the first item's colour is compared. If the first is already red and the second blue,
    // choosing red again changes neither.
    if (!color.isValid() || color_text(color) == current.toLower()) {
        return;
    }
    Json change = Json::object();
    change["color_hex"] = color_text(color).toStdString();
    const std::vector<QGraphicsItem*> items = to_vector(selection);
    execute_update(items, std::vector<Json>(items.size(), change));
    Q_EMIT tab_->selection_or_tool_changed();
    if (first) {
        if (const std::optional<MarkerKind> kind = AnnotatorStyles::kind_of(*first)) {
            tab_->styles->record(*kind, "color_hex", change["color_hex"]);
            // With a selection, the colour is pushed back only to a panel of the Probe style; with
            // nothing selected, any panel that accepts a current colour receives it.
            if (panel && panel->style() == PanelStyle::Probe && panel->has_set_current_color()) {
                panel->set_current_color(color);
            }
        }
    }
}

void AnnotatorTabEventHandler::change_text_extra_color(const QString& name) {
    const QList<QGraphicsItem*>& selection = tab_->selection;
    if (selection.isEmpty()) {
        return;
    }
    const Record* record = record_of(selection.first());
    if (!record || !TextModel::is(*record)) {
        return;
    }
    // The field name is built from the argument: "fill" would give "fill_color". The same name,
    // without the suffix, appears in the dialog title.
    const std::string field = (name + QStringLiteral("_color")).toStdString();
    const QString current = record->has_field(field) ? record->text(field) : QStringLiteral("#FFFFFF");
    const QColor color = user_dialogs().get_color(QColor(current), tab_->host->host_widget(),
                                                  QStringLiteral("Choisir la couleur de %1").arg(name));
    if (!color.isValid() || color_text(color) == current.toLower()) {
        return;
    }
    Json change = Json::object();
    change[field] = color_text(color).toStdString();
    execute_update({selection.first()}, {change});
    tab_->styles->record(MarkerKind::Text, change);
    Q_EMIT tab_->selection_or_tool_changed();
}

void AnnotatorTabEventHandler::group_selection() {
    // Works on the scene's own selection reduced to its roots, and needs at least two of them
    // before a command is built.
    const QList<QGraphicsItem*> selected = selection_roots(tab_->context->scene->selectedItems());
    if (selected.size() <= 1) {
        return;
    }
    auto command = std::make_unique<GroupCommand>(*tab_->context, to_vector(selected));
    // Nothing is grouped (ZPSO boxes stay out) when fewer than two items remain: no history entry.
    if (command->has_effect()) {
        tab_->history->execute(std::move(command));
    }
}

void AnnotatorTabEventHandler::ungroup_selection() {
    const QList<QGraphicsItem*> selected = selection_roots(tab_->context->scene->selectedItems());
    if (selected.size() == 1 && dynamic_cast<GroupItem*>(selected.first())) {
        auto command = std::make_unique<UngroupCommand>(*tab_->context, selected.first());
        // The command is built first and asked whether it would do anything; if not, it is
        // discarded here and the history stays as it was.
        if (command->has_effect()) {
            tab_->history->execute(std::move(command));
        }
    }
}

void AnnotatorTabEventHandler::delete_selected_items() {
    const QList<QGraphicsItem*> selected = tab_->context->scene->selectedItems();
    if (!selected.isEmpty()) {
        tab_->history->execute(std::make_unique<DeleteItemsCommand>(*tab_->context, to_vector(selected)));
    }
}

void AnnotatorTabEventHandler::on_replace_logo_image() {
    const QList<QGraphicsItem*>& selection = tab_->selection;
    if (selection.isEmpty() || !dynamic_cast<LogoItem*>(selection.first())) {
        return;
    }
    const QString path = user_dialogs().get_open_file_name(
        tab_->host->host_widget(), QStringLiteral("Choisir un nouveau logo"),
        tab_->context->project_manager->dialog_folder(), picture_file_filter());
    if (path.isEmpty()) {
        return;
    }
    // Called before the picture is loaded, so the chosen path is passed on even when the load then
    // fails.
    tab_->context->project_manager->remember_folder(path);
    const std::variant<QString, LogoLoadError> loaded = load_logo_image_b64(path);
    if (const LogoLoadError* error = std::get_if<LogoLoadError>(&loaded)) {
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, tab_->host->host_widget(), QStringLiteral("Erreur"),
            QStringLiteral("Impossible de charger le nouveau logo.\n%1").arg(error->message));
        return;
    }
    Json change = Json::object();
    change["image_b64"] = std::get<QString>(loaded).toStdString();
    // The image travels as base64 text in an ordinary property change, so undo works as for other
    // properties, and choosing the identical picture adds no step.
    execute_update({selection.first()}, {change});
}

} // namespace relevio
