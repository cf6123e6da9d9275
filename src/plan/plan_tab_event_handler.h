#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QString>
#include <optional>

class QKeyEvent;

namespace relevio {

class PlanDrawerTab;

// The plan tab's event logic: selection, panel edits turned into commands, door mirroring,
// colour, the Delete key, ".plan" files, clearing and rebuilding the scene from the records.
class PlanTabEventHandler {
public:
    explicit PlanTabEventHandler(PlanDrawerTab& tab);

    void on_selection_changed();
    // The current panel's changes to the one selected record, as one command.
    void on_property_changed();
    // One command per value a panel emits, even an unchanged one.
    void on_property_value_changed(const QString& key, const Json& value);
    // A panel's edit of the record it shows, identified by id: one command, even when the
    // selection has moved on meanwhile; nothing when no record was shown or the record is gone.
    void on_property_value_changed_for(const QString& record_id, const QString& key, const Json& value);
    void on_horizontal_mirror_door();
    void on_vertical_mirror_door();
    void change_item_color();
    // True when the key was consumed (Delete).
    bool handle_key_press(QKeyEvent* event);

    // True when a file was written or read.
    bool save_plan();
    bool open_plan();
    // With data: the plan sequence becomes the records built from it. Then the scene is rebuilt.
    void sync_project_and_rebuild_scene(const std::optional<Json>& objects_data = std::nullopt);
    // The plan's records become these, and the scene shows them.
    void install_records(RecordList records);
    RecordPtr _create_model_from_dict(const Json& data) const;
    // False when the user declined.
    bool clear_plan(bool confirm);

    // The serialised plan file: {"objects": [...]}, 2-space indent, non-ASCII escaped.
    static QByteArray plan_file_bytes(const RecordList& records);

private:
    // Executes one update of the single selected item's record; nothing without exactly one.
    void update_selected(const Json& new_properties);
    void update_record(const RecordPtr& record, const Json& new_properties);
    RecordPtr single_selected_record() const;

    PlanDrawerTab& tab_;
};

} // namespace relevio
