/*
 * Runs the annotator's undoable commands and its remembered styles inside a real MainWindow, and
 * checks that the project's record list and the graphics scene still agree afterwards. The command
 * tests build records with the free functions below, place them in project and scene through
 * load(), look their items up by record id, then run a command through the HistoryService or
 * directly. Records have lasting identity, so several checks compare the pointers themselves,
 * while scene items are disposable and may be replaced between execute, undo and redo. The style
 * tests near the end work on AnnotatorStyles alone, with or without a settings store behind it.
 */
#include "base/app_settings_manager.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include "annotator/commands/add_items_command.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "core/records/annotation_models.h"
#include "annotator/annotator_styles.h"
#include "annotator/commands/delete_items_command.h"
#include "annotator/commands/group_command.h"
#include "annotator/commands/merge_layers_command.h"
#include "annotator/commands/ungroup_command.h"
#include "annotator/commands/update_properties_command.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "core/history_service.h"
#include "project/project_manager.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

using namespace relevio;

namespace {

// Both arguments are converted to Json, so a plain value can stand on either side, and both dumps
// go into the failure message. The arguments are expanded more than once, so they must have no
// side effects. A braced initialiser containing commas needs its own parentheses, because the
// preprocessor splits macro arguments at commas inside braces. On failure QVERIFY2 returns from
// the enclosing function, which must therefore return void.
#define JSON_COMPARE(actual, expected)                                                                       \
    QVERIFY2(Json(actual) == Json(expected),                                                                 \
             qPrintable(QString::fromStdString(Json(actual).dump() + " != " + Json(expected).dump())))

// Positions are stored as two-element arrays: point(10, 10) gives [10.0, 10.0].
Json point(double x, double y) {
    return Json::array({x, y});
}

// Gives each record a fresh id, because scene lookups and most assertions identify records by id
// alone.
RecordPtr sampling_point(const QString& number, Json extra = Json::object()) {
    Json values{{"id", Record::new_id().toStdString()},
                {"start_pos", point(10, 10)},
                {"end_pos", point(60, 40)},
                {"number", number.toStdString()}};
    // Merged last, so a key in extra replaces the default of the same name and a new key is added,
    // such as probe_type in the style test.
    values.update(extra);
    return AnnotationModel::create(values);
}

// Names no layer unless extra does; the layer tests pass layer_id that way.
RecordPtr text_record(const QString& text, Json extra = Json::object()) {
    Json values{
        {"id", Record::new_id().toStdString()}, {"position", point(100, 100)}, {"text", text.toStdString()}};
    values.update(extra);
    return TextModel::create(values);
}

// Leaves size to the model, whose default of 50 is what the property test expects to find again
// after an undo.
RecordPtr shape_record(Json extra = Json::object()) {
    Json values{{"id", Record::new_id().toStdString()}, {"position", point(200, 50)}};
    values.update(extra);
    return ShapeModel::create(values);
}

// Keeps the order of the list, so a comparison also checks where a command inserted its records.
// Each entry is dereferenced, so the list must hold no null record.
QStringList ids_of(const RecordList& records) {
    QStringList ids;
    for (const RecordPtr& record : records) {
        ids << record->id();
    }
    return ids;
}

} // namespace

// Qt Test calls init() before and cleanup() after every test slot, and once per row for slots with
// a matching _data slot, so no state passes from one test or row to the next.
class TestAnnotatorCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // These four pointers are borrowed from what the window set up and own nothing. init()
    // refreshes them, and they are not to be used once cleanup() has destroyed the window.
    AppContext* context = nullptr;
    ProjectManager* project = nullptr;
    QGraphicsScene* scene = nullptr;
    HistoryService* history = nullptr;

    // The scene as the annotator rebuilds it from the records: every earlier item is destroyed.
    void rebuild_scene() {
        // clear() deletes the items, so a QGraphicsItem pointer taken earlier is dangling after
        // this call. Tests call item_of() again instead of keeping items across a rebuild.
        scene->clear();
        for (const RecordPtr& record : project->annotations) {
            // A record for which the factory returns no item is skipped, and stays in the project
            // without being shown.
            if (auto item = create_annotation_item(record, project)) {
                // addItem() takes ownership, hence release(): keeping the smart pointer in charge
                // would delete the item twice.
                scene->addItem(item.release());
            }
        }
    }

    // Puts records in the project and the scene as a loaded project has them.
    void load(const RecordList& records) {
        // Written straight to the list and not through a command, so loading adds no undo step and
        // the first undo() in a test reverts the command under test. The project holds the same
        // record objects as the test's variables, which makes later pointer comparisons
        // meaningful.
        project->annotations = records;
        rebuild_scene();
    }

    // Matches on id and not on the record pointer, so it also finds an item that holds a copy of
    // the record, and one nested in a group. Null means that no item shows the record, which the
    // delete tests rely on.
    QGraphicsItem* item_of(const RecordPtr& record) const {
        return find_item_by_model_id(*scene, record->id());
    }

    // The records shown by the selected items, in scene order.
    QStringList selected_ids() const {
        QStringList ids;
        for (QGraphicsItem* item : scene->selectedItems()) {
            ids << as_annotation_item(item)->model()->id();
        }
        // selectedItems() promises no particular order, so the ids are sorted here and the
        // expected lists pass through sorted().
        ids.sort();
        return ids;
    }

    // Top-level annotation items of the scene, by record id.
    QStringList shown_ids() const {
        QStringList ids;
        for (QGraphicsItem* item : scene->items(Qt::AscendingOrder)) {
            // Children of a group have a parent item and are left out, so a grouped record
            // disappears from this list while its group appears. Items that are not annotations
            // are skipped too.
            if (!item->parentItem() && as_annotation_item(item)) {
                ids << as_annotation_item(item)->model()->id();
            }
        }
        ids.sort();
        return ids;
    }

    // Takes its list by value and so leaves the caller's alone. Ids are generated on each run,
    // which means a test cannot write them down in sorted order beforehand.
    QStringList sorted(QStringList ids) const {
        ids.sort();
        return ids;
    }

private Q_SLOTS:
    void init() {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        context = window->context;
        project = context->project_manager.get();
        scene = context->scene;
        history = context->history_service.get();
        // Starts from a saved project, so a test that later finds the flag cleared knows that
        // something after this point cleared it.
        project->work_is_saved = true;
    }

    void cleanup() { window.reset(); }

    // Runs once per row of the _data slot below. The remembered style is red with box size 40, and
    // it may replace only fields still at their default: a sampling point with its own #00FF00
    // keeps that colour and still takes the 40, since its box size was not set.
    void add_applies_the_last_used_probe_style_only_to_default_fields() {
        QFETCH(QString, probe_type);
        QFETCH(QString, own_color);
        QFETCH(QString, expected_color);
        QFETCH(int, expected_box_size);
        AnnotatorStyles styles;
        styles.last_used_probe_style["color_hex"] = "#FF0000";
        styles.last_used_probe_style["box_size"] = 40;
        Json extra{{"probe_type", probe_type.toStdString()}};
        // The key is added only for a row that has its own colour; otherwise the record keeps the
        // model's default colour, the case in which the remembered style may step in.
        if (!own_color.isEmpty()) {
            extra["color_hex"] = own_color.toStdString();
        }
        const RecordPtr record = sampling_point(QStringLiteral("1"), extra);
        history->execute(std::make_unique<AddItemsCommand>(*context, RecordList{record}, &styles));
        QCOMPARE(record->text("color_hex"), expected_color);
        QCOMPARE(record->integer("box_size"), expected_box_size);
    }
    // Qt Test pairs this slot with the test through the _data suffix. Column names and types must
    // match the QFETCH calls, or the fetch aborts the test.
    void add_applies_the_last_used_probe_style_only_to_default_fields_data() {
        QTest::addColumn<QString>("probe_type");
        QTest::addColumn<QString>("own_color");
        QTest::addColumn<QString>("expected_color");
        QTest::addColumn<int>("expected_box_size");
        QTest::newRow("sampling point at defaults") << "prelevement"
                                                    << ""
                                                    << "#FF0000" << 40;
        QTest::newRow("sampling point with its own colour") << "prelevement"
                                                            << "#00FF00"
                                                            << "#00FF00" << 40;
        // A probe of type sv is not touched by the remembered style, so it shows the model
        // defaults of #000000 and 25 instead of #FF0000 and 40.
        QTest::newRow("visual probe keeps its style") << "sv"
                                                      << ""
                                                      << "#000000" << 25;
    }

    // The existing record is selected first so the test can tell replacing the selection from
    // extending it: after the command only a and b are selected. Undo leaves nothing selected, so
    // the earlier selection is not brought back.
    void add_selects_exactly_the_added_items_and_undo_redo_restore() {
        const RecordPtr existing = text_record(QStringLiteral("déjà là"));
        load({existing});
        item_of(existing)->setSelected(true);
        const RecordPtr a = text_record(QStringLiteral("a"));
        const RecordPtr b = shape_record();
        const RecordPtr plan_record = nullptr; // dropped silently
        history->execute(std::make_unique<AddItemsCommand>(*context, RecordList{a, b, plan_record}));
        QCOMPARE(ids_of(project->annotations), (QStringList{existing->id(), a->id(), b->id()}));
        QCOMPARE(selected_ids(), sorted({a->id(), b->id()}));
        QVERIFY(!project->work_is_saved);

        history->undo();
        QCOMPARE(ids_of(project->annotations), QStringList{existing->id()});
        QCOMPARE(shown_ids(), QStringList{existing->id()});
        QVERIFY(scene->selectedItems().isEmpty());

        // The scene is rebuilt between undo and redo: the redo builds fresh items.
        rebuild_scene();
        history->redo();
        QCOMPARE(ids_of(project->annotations), (QStringList{existing->id(), a->id(), b->id()}));
        QCOMPARE(shown_ids(), sorted({existing->id(), a->id(), b->id()}));
        QCOMPARE(selected_ids(), sorted({a->id(), b->id()}));
        // The item built by the redo shows the original record object, not an equal copy, so later
        // changes to a reach both the project and the scene.
        QVERIFY(as_annotation_item(item_of(a))->model() == a);
    }

    // Undo appends the record instead of restoring its index: deleting the second of 1, 2, 3
    // leaves 1, 3, and undo gives 1, 3, 2. Code that depends on stacking order must not expect the
    // old position.
    void deleted_record_comes_back_last_even_across_a_rebuild() {
        const RecordPtr first = text_record(QStringLiteral("1"));
        const RecordPtr second = shape_record();
        const RecordPtr third = sampling_point(QStringLiteral("3"));
        load({first, second, third});
        item_of(second)->setSelected(true);
        history->execute(
            std::make_unique<DeleteItemsCommand>(*context, std::vector<QGraphicsItem*>{item_of(second)}));
        QCOMPARE(ids_of(project->annotations), (QStringList{first->id(), third->id()}));
        QVERIFY(!item_of(second));
        QVERIFY(scene->selectedItems().isEmpty());

        // Replaces the items that existed when the command ran, so undo and redo have to find
        // their way by record and not by a remembered item pointer.
        rebuild_scene();
        history->undo();
        QCOMPARE(ids_of(project->annotations), (QStringList{first->id(), third->id(), second->id()}));
        // Pointer equality: the very record that was deleted returns, so other holders of it stay
        // in step.
        QVERIFY(project->annotations.back() == second);
        QVERIFY(item_of(second));
        QCOMPARE(shown_ids().size(), 3);

        history->redo();
        QCOMPARE(ids_of(project->annotations), (QStringList{first->id(), third->id()}));
        QCOMPARE(shown_ids(), sorted({first->id(), third->id()}));
    }

    void delete_finds_a_record_the_item_holds_as_a_copy() {
        const RecordPtr record = shape_record();
        load({record});
        // The edit tool gives the item a copy of its record when it commits a drag.
        auto* annotation = as_annotation_item(item_of(record));
        // The copy keeps the id but is another object. A delete that searched the project for the
        // item's record pointer would find nothing and leave the record behind; matching by id
        // removes it.
        annotation->set_model(record->deep_copy());
        history->execute(
            std::make_unique<DeleteItemsCommand>(*context, std::vector<QGraphicsItem*>{item_of(record)}));
        QVERIFY(project->annotations.empty());
        QVERIFY(!item_of(record));
    }

    // The group goes to the end of the list and its members leave it: a, outside, b becomes
    // outside, group. Undo appends the members again, giving outside, a, b, which is not the
    // starting order.
    void group_holds_the_very_records_and_keeps_its_identity_across_redo() {
        const RecordPtr a = text_record(QStringLiteral("a"));
        const RecordPtr b = shape_record();
        const RecordPtr outside = sampling_point(QStringLiteral("1"));
        load({a, outside, b});
        auto command =
            std::make_unique<GroupCommand>(*context, std::vector<QGraphicsItem*>{item_of(a), item_of(b)});
        // Ownership moves into the history on the next line, so this plain pointer is kept to
        // query the command. It stays usable because the history still holds the command across
        // undo and redo.
        GroupCommand* group = command.get();
        history->execute(std::move(command));
        const RecordPtr first_group = group->group_record();
        QVERIFY(GroupModel::is(first_group));
        QCOMPARE(first_group->children().size(), std::size_t(2));
        // The children are the original objects in the order of the items passed in, not copies.
        QVERIFY(first_group->children()[0] == a && first_group->children()[1] == b);
        QCOMPARE(first_group->layer_id(), QStringLiteral("default"));
        QCOMPARE(first_group->real("scale"), 1.0);
        QCOMPARE(ids_of(project->annotations), (QStringList{outside->id(), first_group->id()}));
        QCOMPARE(shown_ids(), sorted({outside->id(), first_group->id()}));
        QCOMPARE(selected_ids(), QStringList{first_group->id()});

        rebuild_scene();
        history->undo();
        QCOMPARE(ids_of(project->annotations), (QStringList{outside->id(), a->id(), b->id()}));
        QCOMPARE(shown_ids(), sorted({outside->id(), a->id(), b->id()}));
        QCOMPARE(selected_ids(), sorted({a->id(), b->id()}));

        history->redo();
        // Commands executed after the grouping hold the group: a redo must bring back that very record.
        const RecordPtr second_group = group->group_record();
        QVERIFY(second_group == first_group);
        QVERIFY(second_group->children()[0] == a && second_group->children()[1] == b);
        QCOMPARE(shown_ids(), sorted({outside->id(), second_group->id()}));
    }

    // A ZPSO record in the selection is passed over, and a group needs at least two of the
    // remaining records. With two others the project becomes zpso, group; with one other the
    // command reports no effect and execute() changes nothing.
    void zpso_boxes_stay_out_of_a_group() {
        QFETCH(int, other_items);
        QFETCH(bool, groups);
        const RecordPtr zpso = ZPSOModel::create({{"position", point(300, 300)}});
        RecordList records{zpso};
        for (int i = 0; i < other_items; ++i) {
            records.push_back(text_record(QString::number(i)));
        }
        load(records);
        std::vector<QGraphicsItem*> selection;
        for (const RecordPtr& record : records) {
            selection.push_back(item_of(record));
        }
        // Taken as JSON before the command runs, so the comparison in the no-effect case covers
        // field values as well as which records exist and their order.
        const Json before = [&] {
            Json all = Json::array();
            for (const RecordPtr& record : project->annotations) {
                all.push_back(record->to_json());
            }
            return all;
        }();
        // Run directly and not through the history, because has_effect() has to be read before
        // execute().
        GroupCommand command(*context, selection);
        QCOMPARE(command.has_effect(), groups);
        command.execute();
        if (groups) {
            QCOMPARE(ids_of(project->annotations), (QStringList{zpso->id(), command.group_record()->id()}));
            QCOMPARE(command.group_record()->children().size(), std::size_t(other_items));
            QVERIFY(item_of(zpso));
        } else {
            Json after = Json::array();
            for (const RecordPtr& record : project->annotations) {
                after.push_back(record->to_json());
            }
            JSON_COMPARE(after, before);
            QCOMPARE(shown_ids().size(), records.size());
        }
    }
    void zpso_boxes_stay_out_of_a_group_data() {
        QTest::addColumn<int>("other_items");
        QTest::addColumn<bool>("groups");
        QTest::newRow("two others are grouped") << 2 << true;
        QTest::newRow("one other: nothing happens") << 1 << false;
    }

    // The group record gets the default layer even though both members sit on a hidden one, so
    // hiding has to come from each child's own layer.
    void grouping_hidden_items_keeps_them_hidden_by_their_own_layer() {
        project->layers = Json::array({Json{{"id", "default"}, {"name", "Calque 1"}, {"visible", true}},
                                       Json{{"id", "hidden"}, {"name", "Caché"}, {"visible", false}}});
        const RecordPtr a = text_record(QStringLiteral("a"), {{"layer_id", "hidden"}});
        const RecordPtr b = shape_record({{"layer_id", "hidden"}});
        load({a, b});
        GroupCommand command(*context, {item_of(a), item_of(b)});
        command.execute();
        QCOMPARE(command.group_record()->layer_id(), QStringLiteral("default"));
        // Checked before the children: Qt reports a child of an invisible parent as invisible, so
        // with a hidden group the next two checks would pass whatever the children's layers did.
        QVERIFY(find_top_level_group_visible());
        QVERIFY(!item_of(a)->isVisible());
        QVERIFY(!item_of(b)->isVisible());
    }

    // Returns the visibility of the first top-level group found, or false when there is none.
    // Although it stands among the slots, Qt Test does not run it as a test, since it returns a
    // value. It expects every top-level item in the scene to be an annotation item.
    bool find_top_level_group_visible() const {
        for (QGraphicsItem* item : scene->items()) {
            if (!item->parentItem() && GroupModel::is(as_annotation_item(item)->model())) {
                return item->isVisible();
            }
        }
        return false;
    }

    // Same list rule as grouping, in reverse: group, other becomes other, a, b, and undo gives
    // other, group. The selection follows, going to the freed children first and back to the group
    // on undo.
    void ungroup_shows_the_children_and_undo_brings_the_group_back() {
        const RecordPtr a = text_record(QStringLiteral("a"));
        const RecordPtr b = shape_record();
        const RecordPtr group = GroupModel::create({{"child_models", Json::array()}});
        // Assigned as record pointers and not given as JSON, so that the check after the undo can
        // compare the children with a and b by identity.
        group->children() = {a, b};
        const RecordPtr other = sampling_point(QStringLiteral("1"));
        load({group, other});
        history->execute(std::make_unique<UngroupCommand>(*context, item_of(group)));
        QCOMPARE(ids_of(project->annotations), (QStringList{other->id(), a->id(), b->id()}));
        QCOMPARE(shown_ids(), sorted({other->id(), a->id(), b->id()}));
        QCOMPARE(selected_ids(), sorted({a->id(), b->id()}));

        rebuild_scene();
        history->undo();
        QCOMPARE(ids_of(project->annotations), (QStringList{other->id(), group->id()}));
        QCOMPARE(shown_ids(), sorted({other->id(), group->id()}));
        QCOMPARE(selected_ids(), QStringList{group->id()});
        QVERIFY(group->children()[0] == a && group->children()[1] == b);

        history->redo();
        QCOMPARE(shown_ids(), sorted({other->id(), a->id(), b->id()}));
    }

    // Items and value sets are paired by index. A key the record does not have is skipped: the
    // text record gets its new text but no number field.
    void update_properties_sets_named_fields_and_undo_restores_exactly() {
        const RecordPtr text = text_record(QStringLiteral("avant"));
        const RecordPtr probe = sampling_point(QStringLiteral("4"));
        load({text, probe});
        const Json text_before = text->to_json();
        const Json probe_before = probe->to_json();
        auto command = std::make_unique<UpdatePropertiesCommand>(
            *context, std::vector<QGraphicsItem*>{item_of(text), item_of(probe)},
            std::vector<Json>{Json{{"number", "9"}, {"text", "après"}},
                              Json{{"number", "12"}, {"color_hex", "#123456"}}});
        UpdatePropertiesCommand* update = command.get();
        history->execute(std::move(command));
        QCOMPARE(text->text("text"), QStringLiteral("après"));
        QVERIFY(!text->has_field("number"));
        // The remembered old values hold only what was really written, so number is absent. Undo
        // therefore has nothing to add to a record that lacked the field.
        JSON_COMPARE(update->old_props_list()[0], (Json{{"text", "avant"}}));
        QCOMPARE(probe->text("number"), QStringLiteral("12"));
        QCOMPARE(probe->text("color_hex"), QStringLiteral("#123456"));

        rebuild_scene();
        history->undo();
        // Comparing the whole record also catches a field that undo left behind or altered by
        // mistake, which a check of the named fields would miss.
        JSON_COMPARE(text->to_json(), text_before);
        JSON_COMPARE(probe->to_json(), probe_before);
        history->redo();
        QCOMPARE(probe->text("number"), QStringLiteral("12"));
    }

    // Once an item holds a copy, two objects share one id and both must change. Here size goes
    // from 50 to 80 in each and back to 50 on undo; writing only one would let scene and project
    // drift apart.
    void update_properties_writes_the_item_copy_and_the_project_record() {
        const RecordPtr record = shape_record();
        load({record});
        auto* annotation = as_annotation_item(item_of(record));
        const RecordPtr copy = record->deep_copy();
        annotation->set_model(copy);
        UpdatePropertiesCommand command(*context, {item_of(record)}, {Json{{"size", 80}}});
        command.execute();
        QCOMPARE(copy->integer("size"), 80);
        QCOMPARE(record->integer("size"), 80);
        command.undo();
        QCOMPARE(copy->integer("size"), 50);
        QCOMPARE(record->integer("size"), 50);
    }

    // The child is reachable only through its group, not through the project's top-level list. The
    // neighbour is there to show that a record missing from that list does not cause another one
    // to be written instead.
    void update_properties_of_a_group_child_writes_only_its_own_record() {
        const RecordPtr child = text_record(QStringLiteral("enfant"));
        const RecordPtr group = GroupModel::create({{"child_models", Json::array()}});
        group->children() = {child};
        const RecordPtr neighbour = text_record(QStringLiteral("voisin"));
        load({group, neighbour});
        const Json neighbour_before = neighbour->to_json();
        QGraphicsItem* child_item = find_item_by_model_id(*scene, child->id());
        // A parent item proves that the lookup returned the item nested in the group, which is the
        // case being tested.
        QVERIFY(child_item && child_item->parentItem());
        UpdatePropertiesCommand command(*context, {child_item}, {Json{{"text", "changé"}}});
        command.execute();
        QCOMPARE(child->text("text"), QStringLiteral("changé"));
        // The group still holds the same child object after the write, so the change was made in
        // place and not by swapping in a new record.
        QVERIFY(group->children()[0] == child);
        JSON_COMPARE(neighbour->to_json(), neighbour_before);
        command.undo();
        QCOMPARE(child->text("text"), QStringLiteral("enfant"));
    }

    // Merges layer B into A. The layer list goes from default, A, B, C to default, A, C, and undo
    // puts B back at index 2 with its name and hidden state.
    void merging_layers_moves_exactly_the_collected_records_and_undo_restores_the_layer_position() {
        project->layers = Json::array({Json{{"id", "default"}, {"name", "Calque 1"}, {"visible", true}},
                                       Json{{"id", "A"}, {"name", "A"}, {"visible", true}},
                                       Json{{"id", "B"}, {"name", "B"}, {"visible", false}},
                                       Json{{"id", "C"}, {"name", "C"}, {"visible", true}}});
        const RecordPtr on_b = text_record(QStringLiteral("b"), {{"layer_id", "B"}});
        const RecordPtr on_a = shape_record({{"layer_id", "A"}});
        const RecordPtr child_on_b = text_record(QStringLiteral("enfant"), {{"layer_id", "B"}});
        const RecordPtr group = GroupModel::create({{"child_models", Json::array()}});
        group->children() = {child_on_b};
        load({on_b, on_a, group});
        // Applies the layers to the items explicitly, so that the record on hidden layer B is
        // known to be invisible before the merge and its later appearance can be credited to the
        // command.
        for (QGraphicsItem* item : scene->items()) {
            as_annotation_item(item)->update_visibility(project->layers);
        }
        QVERIFY(!item_of(on_b)->isVisible());
        int repopulated = 0;
        const Json layers_before = project->layers;
        auto command = std::make_unique<MergeLayersCommand>(
            *context, QStringLiteral("B"), QStringLiteral("A"), [&repopulated] { ++repopulated; });
        // Added after the command was built, which is when the records to move are collected. It
        // keeps layer B through the merge, as does the child inside the group, so a command should
        // be built right before it is executed.
        const RecordPtr late = text_record(QStringLiteral("tard"), {{"layer_id", "B"}});
        project->annotations.push_back(late);
        // Set again just before execution, so the cleared flag checked below can only come from
        // running the command.
        project->work_is_saved = true;
        history->execute(std::move(command));
        QCOMPARE(on_b->layer_id(), QStringLiteral("A"));
        QCOMPARE(late->layer_id(), QStringLiteral("B"));
        QCOMPARE(child_on_b->layer_id(), QStringLiteral("B"));
        QCOMPARE(project->layers.size(), std::size_t(3));
        // C moves from index 3 to 2, which shows that B was removed and the order of the others
        // kept.
        JSON_COMPARE(project->layers[2]["id"], Json("C"));
        QVERIFY(item_of(on_b)->isVisible());
        QCOMPARE(repopulated, 1);
        QVERIFY(!project->work_is_saved);

        history->undo();
        JSON_COMPARE(project->layers, layers_before);
        QCOMPARE(on_b->layer_id(), QStringLiteral("B"));
        QVERIFY(!item_of(on_b)->isVisible());
        // The callback runs once for the merge and once more for its undo, so whatever displays
        // the layers is refreshed both ways.
        QCOMPARE(repopulated, 2);
    }

    // The expected sizes fit a factor of shorter side / 1000, rounded, with the defaults as lower
    // bound and a cap per size. For 4960 x 3508 the factor is 3.508: 25 gives 87.7, so 88, and 3
    // gives 10.5, so 11. At 1600 x 900 the factor would shrink the sizes, so the defaults stand;
    // at 40000 x 30000 every size reaches its cap.
    void default_sizes_grow_with_the_picture_until_the_user_sets_one_data() {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("font");
        QTest::addColumn<int>("name");
        QTest::addColumn<int>("symbol");
        QTest::newRow("no picture") << QSizeF() << 25 << 3 << 32 << 12 << 50;
        QTest::newRow("photo, never below the defaults") << QSizeF(1600, 900) << 25 << 3 << 32 << 12 << 50;
        QTest::newRow("A4 at 600 dpi") << QSizeF(4960, 3508) << 88 << 11 << 112 << 42 << 175;
        QTest::newRow("portrait, shorter side counts") << QSizeF(3508, 4960) << 88 << 11 << 112 << 42 << 175;
        QTest::newRow("beyond what the panels offer")
            << QSizeF(40000, 30000) << 150 << 20 << 200 << 200 << 1000;
    }

    void default_sizes_grow_with_the_picture_until_the_user_sets_one() {
        QFETCH(QSizeF, picture);
        QFETCH(int, box);
        QFETCH(int, line);
        QFETCH(int, font);
        QFETCH(int, name);
        QFETCH(int, symbol);
        QSizeF shown = picture;
        AnnotatorStyles styles;
        // Captures shown by reference, so assigning to it later acts like opening another picture
        // without rebuilding the styles.
        styles.picture_size = [&shown] { return shown; };
        QCOMPARE(styles.effective(MarkerKind::SamplingPoint)["box_size"].get<int>(), box);
        QCOMPARE(styles.effective(MarkerKind::SD)["line_width"].get<int>(), line);
        QCOMPARE(styles.effective(MarkerKind::Zpso)["box_size"].get<int>(), box);
        QCOMPARE(styles.effective(MarkerKind::Text)["font_size"].get<int>(), font);
        QCOMPARE(styles.effective(MarkerKind::Zone)["name_size"].get<int>(), name);
        QCOMPARE(styles.effective(MarkerKind::Shape)["size"].get<int>(), symbol);

        // A panel handing back the sizes it shows chooses nothing.
        styles.record(MarkerKind::SamplingPoint, styles.effective(MarkerKind::SamplingPoint));
        QVERIFY(!styles.sizes_chosen(MarkerKind::SamplingPoint));
        // A size the user sets makes the kind's sizes theirs, on any picture after.
        styles.record(MarkerKind::SamplingPoint, Json{{"box_size", 60}, {"color_hex", "#ff0000"}});
        shown = QSizeF(10000, 10000);
        const Json chosen = styles.effective(MarkerKind::SamplingPoint);
        QCOMPARE(chosen["box_size"].get<int>(), 60);
        QCOMPARE(chosen["line_width"].get<int>(), line);
        // The other kinds go on following the picture.
        QCOMPARE(styles.effective(MarkerKind::SV)["box_size"].get<int>(), 150);
    }

    void styles_are_kept_in_the_settings_and_checked_when_read() {
        QTemporaryDir folder;
        // The settings file lives in a temporary folder that is removed when the test ends, so the
        // user's own settings are not involved.
        AppSettingsManager settings(folder.filePath(QStringLiteral("settings.json")));
        {
            // The inner scope destroys this object before the next one is built on the same
            // settings, so what second knows can only have come through the store.
            AnnotatorStyles first(&settings);
            first.record(MarkerKind::SamplingPoint, Json{{"box_size", 40}, {"color_hex", "#123456"}});
            first.record(MarkerKind::Zone, "name_size", 30);
        }
        AnnotatorStyles second(&settings);
        QCOMPARE(second.style(MarkerKind::SamplingPoint)["box_size"].get<int>(), 40);
        QVERIFY(second.sizes_chosen(MarkerKind::SamplingPoint));
        // A kind that was not recorded comes back as not chosen, so its sizes go on following the
        // picture.
        QVERIFY(!second.sizes_chosen(MarkerKind::Text));
        QCOMPARE(second.style(MarkerKind::Zone)["name_size"].get<int>(), 30);
        // Older releases read the sampling point's colour from its former key.
        QCOMPARE(settings.get_string(QStringLiteral("probe_last_color")), QStringLiteral("#123456"));

        // Values a panel could not show are left at their defaults; the others are kept.
        settings.set(
            QLatin1String(AnnotatorStyles::SETTINGS_KEY),
            Json{{"text", {{"font_size", 5000}, {"color_hex", "pas une couleur"}, {"is_bold", true}}},
                 {"zpso", {{"line_style", "Zigzag"}, {"box_size", "grand"}}},
                 {"zone", "pas un style"}});
        AnnotatorStyles edited(&settings);
        QCOMPARE(edited.style(MarkerKind::Text)["font_size"].get<int>(), 32);
        QCOMPARE(edited.style(MarkerKind::Text)["color_hex"].get<std::string>(), std::string("#000000"));
        QVERIFY(edited.style(MarkerKind::Text)["is_bold"].get<bool>());
        QCOMPARE(edited.style(MarkerKind::Zpso)["line_style"].get<std::string>(), std::string("Plein"));
        QCOMPARE(edited.style(MarkerKind::Zpso)["box_size"].get<int>(), 25);

        // Settings of a release that kept only the colour.
        settings.set(QLatin1String(AnnotatorStyles::SETTINGS_KEY), Json::object());
        settings.set(QStringLiteral("probe_last_color"), "#00ff00");
        AnnotatorStyles former(&settings);
        QCOMPARE(former.style(MarkerKind::SamplingPoint)["color_hex"].get<std::string>(),
                 std::string("#00ff00"));
    }

    // A style's set of keys is fixed by its defaults: recording updates keys that are already
    // there and ignores the rest. This keeps a record's own data, such as its number or angle,
    // from being carried over to the next one added.
    void last_used_styles_record_only_their_own_keys() {
        AnnotatorStyles styles;
        // Compares the dumped text, so the order of the keys is checked along with their values;
        // adding or moving a default means changing this string too.
        QCOMPARE(
            styles.last_used_probe_style.dump(),
            std::string(
                R"({"color_hex":"#000000","box_size":25,"line_width":3,"font_family":"Arial",)"
                R"("line_style":"Plein","arrowhead_style":"Plein","has_box_background":true,"show_number":true})"));
        QCOMPARE(
            styles.last_used_shape_style.dump(),
            std::string(
                R"({"color_hex":"#000000","size":50,"line_width":3,"is_filled":true,"shape_type":"cercle"})"));
        QCOMPARE(styles.highlight_shape_mode, QStringLiteral("polygon"));
        // number is not a style key and is dropped, while box_size in the same call goes from 25
        // to 30, so an unknown key does not make the whole update fail.
        AnnotatorStyles::record_into(styles.last_used_probe_style, {{"number", "7"}, {"box_size", 30}});
        QVERIFY(!styles.last_used_probe_style.contains("number"));
        JSON_COMPARE(styles.last_used_probe_style["box_size"], Json(30));
        AnnotatorStyles::record_value(styles.last_used_shape_style, "angle", 45);
        QVERIFY(!styles.last_used_shape_style.contains("angle"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included here,
// after the class; without it the meta-object code that Qt Test uses to find the slots would not
// be linked.
RELEVIO_TEST_MAIN(TestAnnotatorCommands)
#include "test_annotator_commands.moc"
