/*
 * Turns what the user does on the plan tab into changes of the project's record list, and redraws
 * the scene from that list. An edit of a record finds the record, drops the values it already has
 * and hands the rest to the history service as one command. Opening or clearing a plan does not go
 * through a command: it empties the history, replaces the records and rebuilds the items. The
 * handler's only member is a reference to the tab, so selection, history, file path and saved flag
 * live there, and the tab must outlive it.
 */
#include "plan/plan_tab_event_handler.h"

#include "base/logger.h"
#include "base/system_error_text.h"
#include "base/user_dialogs.h"
#include "core/base_tool.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/panel_contract.h"
#include "core/records/plan_models.h"
#include "core/scene_clearing.h"
#include "plan/commands/delete_plan_items_command.h"
#include "plan/commands/plan_command_support.h"
#include "plan/commands/update_plan_item_command.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"
#include "plan/plan_item_factory.h"
#include "plan/tools/plan_tool_manager.h"
#include "project/beside_file.h"
#include "project/project_file.h"
#include "project/project_manager.h"

#include <QColor>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

namespace relevio {

namespace {

const QString kPlanFilter = QStringLiteral("Fichiers Plan (*.plan)");

QString what(const std::exception& failure) {
    return QString::fromLocal8Bit(failure.what());
}

} // namespace

PlanTabEventHandler::PlanTabEventHandler(PlanDrawerTab& tab) : tab_(tab) {}

// Compares pointers in order with the selection kept in the tab, so the same items in another
// order count as a change.
void PlanTabEventHandler::on_selection_changed() {
    const QList<QGraphicsItem*> current = tab_.plan_scene->selectedItems();
    // Qt's list comparison hands memcmp the null data of two empty lists, which the sanitizers
    // rightly report; the standard algorithm compares nothing when there is nothing.
    if (current.size() == tab_.selection.size() &&
        std::equal(current.cbegin(), current.cend(), tab_.selection.cbegin())) {
        return;
    }
    // Stored before the signal, so that a slot reading the tab's selection sees the new one.
    tab_.selection = current;
    Q_EMIT tab_.selection_or_tool_changed();
}

// Reads the selection kept in the tab, not the scene's. Null for no item, for two or more, and for
// an item that is not a plan item; callers must therefore not take null to mean that nothing is
// selected.
RecordPtr PlanTabEventHandler::single_selected_record() const {
    if (tab_.selection.size() != 1) {
        return nullptr;
    }
    const PlanItemProtocol* item = as_plan_item(tab_.selection.front());
    return item ? item->model() : nullptr;
}

void PlanTabEventHandler::update_selected(const Json& new_properties) {
    update_record(single_selected_record(), new_properties);
}

// Every property edit ends here, whether the record came from the selection or from an id. A null
// record or a value that is not an object is ignored, so callers can pass on a failed lookup
// unchecked.
void PlanTabEventHandler::update_record(const RecordPtr& record, const Json& new_properties) {
    if (!record || !new_properties.is_object()) {
        return;
    }
    // Return in a field that was not changed confirms nothing: no empty step in the history.
    Json changes = Json::object();
    // A field the record lacks counts as changed, and has_field is asked first so that get is only
    // called for a field that exists. Example: with hinge_side 1 and swing_side 1, the input
    // {hinge_side: 1, swing_side: -1} leaves only swing_side in the command.
    for (const auto& [name, value] : new_properties.items()) {
        if (!record->has_field(name) || record->get(name) != value) {
            changes[name] = value;
        }
    }
    if (changes.empty()) {
        return;
    }
    // The copy is made before the command is executed, so it holds the values from before the
    // edit. The item is looked up by the record's id because the record need not be the selected
    // one.
    tab_.history_service->execute(std::make_unique<UpdatePlanItemCommand>(
        tab_, tab_.find_item_by_model_id(record->id()), record->deep_copy(), changes));
}

// Here the handler asks the panel for its changes, while the two methods below are given the
// value. The hook is optional, so it is tested before it is called.
void PlanTabEventHandler::on_property_changed() {
    const RecordPtr record = single_selected_record();
    PanelContract* panel = tab_.hooks().current_panel ? tab_.hooks().current_panel() : nullptr;
    if (!record || !panel || !panel->has_get_changes()) {
        return;
    }
    const Json changes = panel->get_changes(record.get());
    if (changes.is_object() && !changes.empty()) {
        update_selected(changes);
    }
}

// Wraps the value in an object with one field and takes the common path, so a value equal to the
// record's own makes no command.
void PlanTabEventHandler::on_property_value_changed(const QString& key, const Json& value) {
    Json change = Json::object();
    change[key.toStdString()] = value;
    update_selected(change);
}

void PlanTabEventHandler::on_property_value_changed_for(const QString& record_id, const QString& key,
                                                        const Json& value) {
    if (record_id.isEmpty()) {
        return;
    }
    Json change = Json::object();
    change[key.toStdString()] = value;
    // Searches the project's records, not the selection, so the edit reaches the record the panel
    // was showing.
    update_record(find_plan_record(tab_.project_items(), record_id), change);
}

void PlanTabEventHandler::on_horizontal_mirror_door() {
    const RecordPtr record = single_selected_record();
    if (!DoorModel::is(record)) {
        return;
    }
    // Negating makes the mirror its own inverse: 1 becomes -1, and a second call gives 1 again. A
    // value of 0 stays 0 and is dropped as unchanged.
    update_selected(Json{{"hinge_side", -record->integer("hinge_side")}});
}

void PlanTabEventHandler::on_vertical_mirror_door() {
    const RecordPtr record = single_selected_record();
    if (!DoorModel::is(record)) {
        return;
    }
    // Leaves hinge_side alone, so the two mirrors combine: from hinge 1 and swing 1, one call of
    // each gives -1 and -1.
    update_selected(Json{{"swing_side", -record->integer("swing_side")}});
}

void PlanTabEventHandler::change_item_color() {
    const RecordPtr record = single_selected_record();
    // Both tests are needed: the record is also null when several items are selected, and that
    // case must not change the tool's colour. It falls through to the return below.
    if (!record && tab_.selection.isEmpty()) {
        // Nothing selected: the colour is the active tool's, for its next objects.
        const std::optional<QString> tool = tab_.tool_manager->get_active_tool_id();
        const RecordPtr next = tool ? tab_.next_record_of_tool(*tool) : nullptr;
        if (!next || !next->has_field("color_hex")) {
            return;
        }
        const QColor chosen = user_dialogs().get_color(QColor(next->text("color_hex")), &tab_,
                                                       QStringLiteral("Choisir une couleur"));
        if (chosen.isValid()) {
            // Kept in the tab as the tool's next value. No record changes, so no command is made,
            // and the signal is emitted here instead.
            tab_.set_next_value(*tool, QStringLiteral("color_hex"),
                                chosen.name(QColor::HexRgb).toStdString());
            Q_EMIT tab_.selection_or_tool_changed();
        }
        return;
    }
    if (!record || !record->has_field("color_hex")) {
        return;
    }
    const QString current = record->text("color_hex");
    const QColor chosen =
        user_dialogs().get_color(QColor(current), &tab_, QStringLiteral("Choisir une couleur"));
    // An invalid colour means the dialog was cancelled.
    if (!chosen.isValid()) {
        return;
    }
    const QString text = chosen.name(QColor::HexRgb);
    if (text != current) {
        update_selected(Json{{"color_hex", text.toStdString()}});
    }
}

// Delete is consumed even when nothing is selected; for any other key, false leaves the event to
// the caller.
bool PlanTabEventHandler::handle_key_press(QKeyEvent* event) {
    if (event->key() != Qt::Key_Delete) {
        return false;
    }
    const QList<QGraphicsItem*> selected = tab_.plan_scene->selectedItems();
    if (!selected.isEmpty()) {
        // One command takes all the selected items, so they are a single step in the history.
        tab_.history_service->execute(std::make_unique<DeletePlanItemsCommand>(
            tab_, std::vector<QGraphicsItem*>(selected.begin(), selected.end())));
        tab_.mark_overlay_dirty();
    }
    return true;
}

// Records keep their order in the list, and an empty list still gives an "objects" array, with
// nothing in it. No pointer in the list may be null.
QByteArray PlanTabEventHandler::plan_file_bytes(const RecordList& records) {
    Json objects = Json::array();
    for (const RecordPtr& record : records) {
        objects.push_back(record->to_json());
    }
    Json file = Json::object();
    file["objects"] = std::move(objects);
    const std::string text = file.dump(2, ' ', true);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// False means cancelled or failed, and in both cases the tab's path and saved flag keep their
// values.
bool PlanTabEventHandler::save_plan() {
    // The plan's own file when it has one, else the project's name beside the project. The
    // extension is added as for every other file, and replacing a file is asked about.
    const QString path = choose_save_file_name(&tab_, QStringLiteral("Sauvegarder le Plan"),
                                               tab_.current_plan_path.isEmpty()
                                                   ? tab_.project().suggested_path(QStringLiteral(".plan"))
                                                   : tab_.current_plan_path,
                                               kPlanFilter, QStringLiteral(".plan"), Qt::CaseInsensitive);
    if (path.isEmpty()) {
        return false;
    }
    tab_.project().remember_folder(path);
    try {
        // Beside the target under a name a later start removes: a kill leaves no stray file.
        BesideFile file(path, tab_.project().session_temp_folder());
        QString reason;
        if (!file.open(&reason)) {
            throw std::runtime_error(reason.toStdString());
        }
        const QByteArray bytes = plan_file_bytes(tab_.project_items());
        // A short write skips the commit. The reason is then normally empty, and the message comes
        // from the device's own error.
        if (file.device().write(bytes) != bytes.size() || !file.commit(&reason)) {
            throw std::runtime_error(
                (reason.isEmpty() ? french_error_text(file.device().errorString()) : reason).toStdString());
        }
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Sauvegarde du plan impossible : %1").arg(what(failure)), failure);
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, &tab_, QStringLiteral("Erreur"),
            QStringLiteral("Impossible de sauvegarder le fichier .plan.\n%1").arg(what(failure)));
        return false;
    }
    // Only the tab is marked as saved; the project's own flag is not touched, since a .plan file
    // does not replace saving the project.
    tab_.current_plan_path = path;
    tab_.work_is_saved = true;
    user_dialogs().show_message(UserDialogs::MessageKind::Information, &tab_, QStringLiteral("Succès"),
                                QStringLiteral("Fichier .plan sauvegardé avec succès."));
    return true;
}

// The file is read and parsed in full before anything is cleared, so each early return leaves the
// records, history and scene as they were.
bool PlanTabEventHandler::open_plan() {
    if (!tab_.project().work_is_saved &&
        !user_dialogs().ask_yes_no(
            &tab_, QStringLiteral("Projet non sauvegardé"),
            QStringLiteral("Le projet actuel n'est pas sauvegardé. Voulez-vous continuer ?"), false,
            QString())) {
        return false;
    }
    const QString path = user_dialogs().get_open_file_name(&tab_, QStringLiteral("Ouvrir un Plan"),
                                                           tab_.project().dialog_folder(), kPlanFilter);
    if (path.isEmpty()) {
        return false;
    }
    tab_.project().remember_folder(path);
    // Read as a project is, within the same limits, each record as soon as it is read: a file from
    // outside must not take the window's stack or memory, and a refusal keeps the plan shown.
    PlanFileText plan;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            throw std::runtime_error(french_error_text(file.errorString()).toStdString());
        }
        // Checked before readAll, so that an oversized file is never loaded into memory.
        if (file.size() > MAX_PLAN_FILE_BYTES) {
            throw std::runtime_error("fichier trop volumineux pour un plan");
        }
        plan = read_plan_file_text(file.readAll());
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Ouverture du plan impossible : %1").arg(what(failure)), failure);
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, &tab_, QStringLiteral("Erreur"),
            QStringLiteral("Impossible de charger le plan. Le fichier est peut-être corrompu.\n%1")
                .arg(what(failure)));
        return false;
    }
    // No confirmation, since the file is already chosen. It must come before the new records are
    // installed, because it empties the list, and before the saved flag is set below, because it
    // marks the work as unsaved.
    clear_plan(false);
    install_records(std::move(plan.plan_objects));
    tab_.current_plan_path = path;
    // The tab now matches its file; the project does not match its archive any more, so it stays
    // modified (clear_plan marked it): closing must still offer to save the project.
    tab_.work_is_saved = true;
    // The rebuild took the picture traced over away; the plan opened is drawn over it all the same.
    if (tab_.hooks().plan_reloaded) {
        tab_.hooks().plan_reloaded();
    }
    return true;
}

RecordPtr PlanTabEventHandler::_create_model_from_dict(const Json& data) const {
    // The namespace is required: inside the class the plain name means this method, which would
    // call itself without end.
    return relevio::_create_model_from_dict(data);
}

// Without data, or with data that is not an array, the records stay as they are and only the scene
// is redrawn. With an array, the list is refilled first.
void PlanTabEventHandler::sync_project_and_rebuild_scene(const std::optional<Json>& objects_data) {
    // A drag in progress is abandoned while its items and records are still the ones it holds.
    if (BaseTool* tool = tab_.tool_manager ? tab_.tool_manager->get_active_tool() : nullptr) {
        tool->cancel_gesture();
    }
    RecordList& records = tab_.project_items();
    if (objects_data && objects_data->is_array()) {
        records.clear();
        for (const Json& data : *objects_data) {
            // An entry that gives no record is skipped, so the list can be shorter than the array:
            // three entries with one refused give two records.
            if (RecordPtr record = _create_model_from_dict(data)) {
                records.push_back(std::move(record));
            }
        }
    }
    // Nothing may keep pointing at the items about to go.
    const bool had_selection = !tab_.selection.isEmpty();
    tab_.selection.clear();
    {
        // Removing selected items would make the scene emit selectionChanged while they are being
        // destroyed. The block ends with this scope, so the steps below run with signals restored.
        const QSignalBlocker blocker(tab_.plan_scene);
        clear_scene(*tab_.plan_scene);
    }
    // The picture went with the other items, and the pointer would otherwise dangle.
    tab_.reference_bg_item = nullptr;
    tab_.draw_grid();
    for (const RecordPtr& record : records) {
        // A record without an item stays in the list and is simply not drawn. release is needed
        // because the scene takes ownership of an item added to it.
        if (std::unique_ptr<QGraphicsItem> item = _create_graphic_item_from_model(record)) {
            tab_.plan_scene->addItem(item.release());
        }
    }
    if (BaseTool* tool = tab_.tool_manager ? tab_.tool_manager->get_active_tool() : nullptr) {
        tool->activate();
    }
    tab_.mark_overlay_dirty();
    // Emitted last, once records and scene agree again, and only when a selection was really lost.
    if (had_selection) {
        Q_EMIT tab_.selection_or_tool_changed();
    }
}

// Neither empties the history nor marks the project as modified; open_plan gets both from calling
// clear_plan first.
void PlanTabEventHandler::install_records(RecordList records) {
    tab_.project_items() = std::move(records);
    sync_project_and_rebuild_scene();
}

bool PlanTabEventHandler::clear_plan(bool confirm) {
    if (confirm && !user_dialogs().ask_yes_no(&tab_, QStringLiteral("Effacer le plan"),
                                              QStringLiteral("Voulez-vous vraiment effacer tout le plan ?"),
                                              false, QString())) {
        return false;
    }
    tab_.project_items().clear();
    tab_.selection.clear();
    // Past commands concern records that are leaving the plan, so clearing cannot be undone.
    tab_.history_manager->clear();
    // An empty array, not a missing value: it takes the branch that refills the list, here with
    // nothing.
    sync_project_and_rebuild_scene(Json::array());
    tab_.mark_as_unsaved();
    return true;
}

} // namespace relevio
