/*
 * Drives the plan tab through a real window and checks that three things stay in step: the list of
 * plan records, the items in the scene and the undo history. Edits go in as commands, key presses
 * or calls on the tab, and the results are read back from both the records and the scene. Several
 * tests switch tabs in between, so that an undo or redo has to work on a scene built after the
 * command ran. Dialog answers are queued before the call that asks for them, and the questions
 * asked are checked afterwards. The later tests take plans through files and project archives and
 * compare the bytes.
 */
#include "support/plan_view_driver.h"
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "app/app_context.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "base/theme.h"
#include "core/command.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/records/plan_models.h"
#include "plan/commands/add_plan_item_command.h"
#include "plan/commands/delete_plan_items_command.h"
#include "plan/commands/update_plan_item_command.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/items/room_item.h"
#include "plan/plan_tab_event_handler.h"
#include "plan/tools/plan_tool_manager.h"
#include "project/project_file.h"
#include "project/project_manager.h"

#include <QAction>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

namespace {

// A point is stored as a two-number array: QPointF(300, 100) becomes [300, 100].
Json point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

// Gives only the id and the two ends, so the other fields take the model's defaults. Tests rely on
// that: the thickness they expect before any edit is 8.
RecordPtr wall_record(const char* id, QPointF p1, QPointF p2) {
    return WallModel::create({{"id", id}, {"p1", point(p1)}, {"p2", point(p2)}});
}

// Stands in for an annotator edit: its undo only raises the caller's counter. The pointer is
// borrowed, so the counter must still exist whenever the command can be undone.
struct Counting : Command {
    int* undone;
    explicit Counting(int* counter) : undone(counter) {}
    void execute() override {}
    void undo() override { ++*undone; }
};

} // namespace

// QtTest runs each private slot as a test, with init and cleanup around each one and around each
// data row. Slots ending in _data only supply rows. Helpers must stay above the slots section, or
// they would be run as tests too.
class TestPlanTab : public QObject {
    Q_OBJECT

    ScriptedUserDialogs* dialogs = nullptr;
    PlanViewDriver ui;
    // Lives as long as the test object, so all the tests share it. Give each test its own file
    // names; the rows of a data test overwrite the same file.
    QTemporaryDir dir;

    // These accessors look through ui at each call and so follow the window of the current test.
    // They are valid only between ui.open() in init and the reset in cleanup.
    PlanDrawerTab& tab() const { return *ui.tab; }
    RecordList& plan() const { return tab().project_items(); }
    ProjectManager& project() const { return *ui.window->context->project_manager; }

    // Goes through the history, so each call is one undo step and leaves the work unsaved. Tests
    // that count steps include these additions.
    void add(const RecordPtr& record) {
        tab().history_service->execute(std::make_unique<AddPlanItemCommand>(tab(), record));
    }
    // Gives the ids in record order, to be compared with shown_ids, which reads the scene instead.
    QStringList plan_ids() const {
        QStringList ids;
        for (const RecordPtr& record : plan()) {
            ids << record->id();
        }
        return ids;
    }
    // The ids the scene shows, in the order the items were added.
    QStringList shown_ids() const {
        QStringList ids;
        // Ascending order runs from the bottom of the stack up; items at the same height come in
        // insertion order.
        for (QGraphicsItem* item : tab().plan_scene->items(Qt::AscendingOrder)) {
            // Both conditions must hold: a plan item that cannot be selected is left out, as is
            // any item that is not a plan item.
            if (const PlanItemProtocol* plan_item = as_plan_item(item);
                plan_item && item->flags() & QGraphicsItem::ItemIsSelectable) {
                ids << plan_item->model()->id();
            }
        }
        return ids;
    }
    // Looks the item up afresh at each call. Don't keep the result across a tab change, since the
    // scene is then rebuilt.
    PlanItemProtocol* shown(const QString& id) const { return as_plan_item(tab().find_item_by_model_id(id)); }
    // Returns the first record with this id, or null if there is none. The tests use the result
    // unchecked, so they must pass an id that is in the plan.
    RecordPtr plan_record(const QString& id) const {
        for (const RecordPtr& record : plan()) {
            if (record->id() == id) {
                return record;
            }
        }
        return nullptr;
    }
    // The id must be on the scene, as the item found is used unchecked. With nothing selected
    // beforehand, clearing emits no signal, so the whole call makes a single selection change.
    void select_only(const QString& id) {
        tab().plan_scene->clearSelection();
        tab().find_item_by_model_id(id)->setSelected(true);
    }
    // A tab change rebuilds the plan scene from the records.
    void round_trip_through_the_annotator() {
        // Both steps are needed: setting the index a tab bar already has changes nothing, so
        // asking for the plan tab alone would rebuild nothing.
        ui.window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        ui.window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
    }

private Q_SLOTS:
    void init() {
        // The raw pointer is taken before ownership moves to install_user_dialogs, so tests can go
        // on queueing answers and reading questions. The scripted dialogs are in place before the
        // window opens, so a question asked during opening would reach them too.
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        ui.open();
    }

    void cleanup() {
        // Set before the window goes, so that teardown has no unsaved work to ask about.
        project().work_is_saved = true;
        ui.window.reset();
        // Replaces the dialogs of the finished test. The dialogs member must not be used after
        // this until init sets it again.
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
    }

    void the_grid_can_be_seen_on_either_canvas() {
        for (const char* theme : {"dark", "light"}) {
            // Only the context's theme changes here, so grid_color must follow the context at each
            // call and not keep a colour from when the window opened.
            ui.window->context->current_theme = QString::fromLatin1(theme);
            const QColor canvas(base_palette(QString::fromLatin1(theme)).at("bg_canvas"));
            QVERIFY2(contrast_ratio(QColor(tab().grid_color()), canvas) >= 3.0, theme);
        }
    }

    void a_plan_drawn_for_white_paper_stands_out_on_either_canvas() {
        add(wall_record("w", {100, 100}, {300, 100}));
        add(DoorModel::create({{"id", "d"}, {"x", 200}, {"y", 100}}));
        add(PlanTextModel::create({{"id", "t"}, {"x", 150}, {"y", 200}, {"text", "Séjour"}}));
        for (const char* theme : {"dark", "light"}) {
            ui.window->context->current_theme = QString::fromLatin1(theme);
            tab().draw_grid();
            const QColor canvas(base_palette(QString::fromLatin1(theme)).at("bg_canvas"));
            for (const char* id : {"d", "t"}) {
                const QGraphicsItem& item = shown(id)->graphics_item();
                // The stored colour goes in and the colour to paint comes out. The contrast is
                // measured on the second, while the record keeps the first.
                const QColor drawn = plan_display_color(item, QColor(plan_record(id)->text("color_hex")));
                QVERIFY2(contrast_ratio(drawn, canvas) >= 3.0,
                         qPrintable(QStringLiteral("%1 %2").arg(theme, id)));
            }
        }
        // The records keep their colours: the door is still the grey of a plan printed on white.
        QCOMPARE(plan_record("d")->text("color_hex"), QStringLiteral("#808080"));
        // Laid over the annotator's picture, the plan is drawn as on white paper.
        QGraphicsScene& scene = *tab().plan_scene;
        // With the scene marked as white paper, the adjustment for the canvas is off: #808080 goes
        // in and comes out unchanged, whatever the theme.
        scene.setProperty(PLAN_PAPER_PROPERTY, QColor(Qt::white));
        QCOMPARE(plan_display_color(shown("d")->graphics_item(), QColor(QStringLiteral("#808080"))),
                 QColor(QStringLiteral("#808080")));
    }

    void grid_has_four_hundred_lines_in_the_theme_colour() {
        ui.window->context->current_theme = QStringLiteral("dark");
        tab().draw_grid();
        int lines = 0, major = 0;
        for (QGraphicsItem* item : tab().plan_scene->items()) {
            // Grid lines are recognised by their height of -10, which keeps other line items out
            // of the count.
            if (auto* line = dynamic_cast<QGraphicsLineItem*>(item); line && line->zValue() == -10) {
                ++lines;
                // Major lines are told apart by a pen exactly 1.0 wide; the others share the
                // colour but are drawn at alpha 115.
                const bool is_major = line->pen().widthF() == 1.0;
                QCOMPARE(line->pen().color().rgb(), QColor(QStringLiteral("#9A9A9A")).rgb());
                QCOMPARE(line->pen().color().alpha(), is_major ? 255 : 115);
                major += is_major ? 1 : 0;
            }
        }
        // Split evenly between the two directions, 400 lines over a 4000 by 4000 scene make 200
        // each way, 20 units apart. The 80 major ones are then every fifth line, 100 units apart.
        QCOMPARE(lines, 400);
        QCOMPARE(major, 80);
        QCOMPARE(tab().plan_scene->sceneRect(), QRectF(0, 0, 4000, 4000));
        ui.window->context->current_theme = QStringLiteral("light");
        // A grid colour set in the preferences wins over the theme's own, and is picked up at the
        // next draw_grid.
        ui.window->context->settings_manager->set(QStringLiteral("preferences.general.grid_color_light"),
                                                  "#123456");
        tab().draw_grid();
        // This test adds no record and no picture, so the bottom item of the stack is taken to be
        // a grid line.
        const auto* any =
            dynamic_cast<QGraphicsLineItem*>(tab().plan_scene->items(Qt::AscendingOrder).front());
        QCOMPARE(any->pen().color(), QColor(QStringLiteral("#123456")));
    }

    void add_undo_redo_and_later_edits_survive_rebuilds() {
        add(wall_record("a", {100, 100}, {300, 100}));
        // One addition marks both the project and the tab as unsaved; the two flags are separate
        // and are checked separately.
        QVERIFY(!project().work_is_saved);
        QVERIFY(!tab().work_is_saved);
        QCOMPARE(shown_ids(), QStringList{"a"});
        select_only("a");
        tab().on_property_value_changed(QStringLiteral("thickness"), 20.0);
        QCOMPARE(shown("a")->model()->real("thickness"), 20.0);
        QCOMPARE(plan()[0]->real("thickness"), 20.0);
        // Compares pointers, not values: the scene item and the plan list must share one record,
        // or an edit made through one would be missing from the other.
        QVERIFY(shown("a")->model() == plan()[0]);

        // The rebuild comes between the edit and its undo, so the command cannot rely on an item
        // it held when it ran.
        round_trip_through_the_annotator();
        tab().history_service->undo(); // the thickness, on the item shown now
        QCOMPARE(shown("a")->model()->real("thickness"), 8.0);
        tab().history_service->undo(); // the addition: gone from the records and the view
        QVERIFY(plan().empty());
        QVERIFY(shown_ids().isEmpty());
        tab().history_service->redo();
        QCOMPARE(shown_ids(), QStringList{"a"});
        // Redoing the addition restores the wall as it was added, at thickness 8. The 20 comes
        // back only with the next redo, after one more rebuild.
        QCOMPARE(plan()[0]->real("thickness"), 8.0);
        round_trip_through_the_annotator();
        tab().history_service->redo();
        QCOMPARE(shown("a")->model()->real("thickness"), 20.0);
        QVERIFY(shown("a")->model() == plan()[0]);
    }

    void undo_brings_back_what_was_recorded_not_what_the_record_became() {
        const RecordPtr wall = wall_record("a", {100, 100}, {300, 100});
        add(wall);
        select_only("a");
        tab().on_property_value_changed(QStringLiteral("thickness"), 12.0);
        // A live edit of the shown record (as a handle drag does) before its own command.
        shown("a")->model()->set_point("p2", QPointF(500, 100));
        tab().history_service->undo();
        tab().history_service->undo();
        // Changes the test's own pointer while the wall is out of the plan. The redo must still
        // give p1 = (100, 100), so the command has to keep its own copy of the values instead of
        // trusting the shared record.
        wall->set_point("p1", QPointF(-1, -1));
        tab().history_service->redo();
        QCOMPARE(plan()[0]->point("p1"), QPointF(100, 100));
        QCOMPARE(plan()[0]->point("p2"), QPointF(300, 100));
        tab().history_service->redo();
        QCOMPARE(plan()[0]->real("thickness"), 12.0);
        // The live move of p2 to (500, 100) was never a command, so redoing the thickness must not
        // bring it back.
        QCOMPARE(plan()[0]->point("p2"), QPointF(300, 100));
    }

    void delete_key_removes_the_selection_and_undo_appends_at_the_end() {
        for (const char* id : {"a", "b", "c"}) {
            // The plan grows with each pass, so the walls lie at y = 100, 150 and 200.
            add(wall_record(id, {100, 100.0 + 50 * plan().size()}, {300, 100.0 + 50 * plan().size()}));
        }
        // Drops the three additions, so that can_undo below speaks only of the Delete key.
        tab().history_manager->clear();
        ui.key(Qt::Key_Delete); // nothing selected: consumed, nothing recorded
        QVERIFY(!tab().history_manager->can_undo());
        select_only("b");
        ui.key(Qt::Key_Delete);
        QCOMPARE(plan_ids(), QStringList({"a", "c"}));
        QCOMPARE(shown_ids(), QStringList({"a", "c"}));
        QVERIFY(tab().selection.isEmpty());
        round_trip_through_the_annotator();
        tab().history_service->undo();
        QCOMPARE(plan_ids(), QStringList({"a", "c", "b"}));
        QCOMPARE(shown_ids(), QStringList({"a", "c", "b"}));
        // After the undo, b is at index 2 instead of 1. A redo that removed by the remembered
        // index would take c, so the record has to be found by its identity.
        tab().history_service->redo();
        QCOMPARE(plan_ids(), QStringList({"a", "c"}));
        QCOMPARE(shown_ids(), QStringList({"a", "c"}));
    }

    void colour_and_door_mirrors_are_single_item_updates() {
        add(wall_record("w", {100, 100}, {300, 100}));
        add(DoorModel::create({{"id", "d"}, {"x", 200}, {"y", 100}}));
        select_only("w");
        dialogs->color_answers = {QColor(QStringLiteral("#A9A9A9"))};
        tab().change_item_color();
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Choisir une couleur"));
        // The colour picked in capitals is stored in lower case.
        QCOMPARE(plan()[0]->text("color_hex"), QStringLiteral("#a9a9a9"));
        // Picking the colour the wall already has must record no step, or undo would seem to do
        // nothing.
        dialogs->color_answers = {QColor(QStringLiteral("#a9a9a9"))};
        tab().change_item_color();
        tab().on_horizontal_mirror_door(); // a wall: nothing
        int steps = 0;
        while (tab().history_manager->can_undo()) {
            tab().history_service->undo();
            ++steps;
        }
        // Two additions and one colour change. The repeated colour and the mirror on a wall add
        // nothing.
        QCOMPARE(steps, 3);
        for (int i = 0; i < 3; ++i) {
            tab().history_service->redo();
        }
        select_only("d");
        tab().on_horizontal_mirror_door();
        // The horizontal mirror flips hinge_side and the vertical one flips swing_side, each as
        // its own step: the single undo below takes swing_side from 1 back to -1.
        QCOMPARE(plan()[1]->integer("hinge_side"), -1);
        tab().on_vertical_mirror_door();
        QCOMPARE(plan()[1]->integer("swing_side"), 1);
        tab().history_service->undo();
        QCOMPARE(plan()[1]->integer("swing_side"), -1);
        QCOMPARE(shown("d")->model()->integer("swing_side"), -1);
        // Two items selected: no single record to change.
        tab().find_item_by_model_id(QStringLiteral("w"))->setSelected(true);
        tab().on_property_value_changed(QStringLiteral("width"), 120.0);
        QCOMPARE(plan()[1]->real("width"), 80.0);
    }

    void ctrl_z_undoes_the_history_of_the_tab_shown() {
        ui.window->activateWindow();
        // Keyboard shortcuts need an active window, so the key presses must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
        int annotator_undone = 0;
        // The annotator's history belongs to the context and is separate from the tab's, so each
        // holds its own steps here: one against two.
        ui.window->context->history_manager->execute(std::make_unique<Counting>(&annotator_undone));
        add(wall_record("a", {100, 100}, {300, 100}));
        add(wall_record("b", {100, 200}, {300, 200}));
        QVERIFY(ui.window->plan_undo_action->isEnabled());
        QTest::keyClick(ui.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(plan_ids(), QStringList{"a"});
        QCOMPARE(annotator_undone, 0);
        ui.window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        QTest::keyClick(ui.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(annotator_undone, 1);
        QCOMPARE(plan_ids(), QStringList{"a"});
        // The annotator's history is empty now: the key goes to the plan, on its tab.
        QTest::keyClick(ui.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(ui.window->tab_bar->currentIndex(), PLAN_TAB_INDEX);
        QVERIFY(plan().empty());
        QTest::keyClick(ui.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(plan_ids(), QStringList{"a"});
        QCOMPARE(shown_ids(), QStringList{"a"});
    }

    void plan_file_saves_and_opens() {
        add(wall_record("a", {100, 100}, {300, 100}));
        add(PlanTextModel::create({{"id", "t"}, {"x", 10}, {"y", 20}, {"text", "Séjour"}}));
        const QString path = dir.filePath(QStringLiteral("appartement.plan"));
        dialogs->file_answers = {path};
        QVERIFY(tab().save_plan());
        QCOMPARE(dialogs->message_titles().back(), QStringLiteral("Succès"));
        QVERIFY(tab().work_is_saved);
        QCOMPARE(tab().current_plan_path, path);
        const QByteArray bytes = read_file(path);
        QVERIFY(
            bytes.startsWith("{\n  \"objects\": [\n    {\n      \"type\": \"wall\",\n      \"id\": \"a\""));
        QVERIFY(bytes.contains("S\\u00e9jour"));

        // Passing false skips the confirmation, so no answer is queued for it.
        tab().clear_plan(false);
        QVERIFY(plan().empty());
        QVERIFY(!tab().history_manager->can_undo());
        dialogs->yes_no_answers = {true};
        dialogs->file_answers = {path};
        QVERIFY(tab().open_plan());
        // The question about unsaved work is the last entry but one: one more dialog follows it
        // before the plan is open.
        QCOMPARE(dialogs->asked[dialogs->asked.size() - 2].title, QStringLiteral("Projet non sauvegardé"));
        QCOMPARE(plan_ids(), QStringList({"a", "t"}));
        QCOMPARE(shown_ids(), QStringList({"a", "t"}));
        // Writing the reopened plan again must give the same bytes, so nothing is lost or
        // reordered in the round trip.
        QCOMPARE(PlanTabEventHandler::plan_file_bytes(plan()), bytes);
        QVERIFY(tab().work_is_saved);
        // The project's own file does not hold this plan: closing must still offer to save it.
        QVERIFY(!project().work_is_saved);
        QVERIFY(!tab().history_manager->can_undo());
    }

    void plan_file_with_an_invalid_record_loads_the_others() {
        const QString path = dir.filePath(QStringLiteral("partiel.plan"));
        write_file(path, R"({"objects": [{"type": "wall", "id": "w", "p1": [0, 0], "p2": [100, 0]},
                                          {"type": "door", "id": "d", "x": "far"}]})");
        // With the project marked saved, open_plan has no unsaved work to ask about, and only the
        // file answer is queued.
        project().work_is_saved = true;
        dialogs->file_answers = {path};
        QVERIFY(tab().open_plan());
        // The door's x is text where a number belongs, so that record is dropped, yet the file
        // still opens with the wall.
        QCOMPARE(plan_ids(), QStringList{"w"});
    }

    void broken_plan_files_leave_the_plan_alone_data() {
        // The reason column holds a fragment that must appear in the error message, not the whole
        // text.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("cut short") << QByteArray("{\"objects\": [") << QStringLiteral("texte tronqué");
        // The byte is counted from 1: the opening brace is 1, the bracket is 13 and the stray
        // closing brace is 14.
        QTest::newRow("malformed") << QByteArray("{\"objects\": [}]}")
                                   << QStringLiteral("mal formé près de l'octet 14");
        QTest::newRow("not an object") << QByteArray("[1, 2]") << QStringLiteral("pas un objet JSON");
        QTest::newRow("objects not a list")
            << QByteArray("{\"objects\": 3}") << QStringLiteral("n'est pas une liste");
        // 200 KB of nested lists: read with a plain parser, this took the stack down.
        QTest::newRow("nested 100 000 deep")
            << QByteArray("{\"objects\": ") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}"
            << QStringLiteral("structure trop profonde");
        QTest::newRow("not UTF-8") << QByteArray("{\"objects\": [\"\xff\"]}") << QStringLiteral("UTF-8");
    }
    void broken_plan_files_leave_the_plan_alone() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        add(wall_record("a", {100, 100}, {300, 100}));
        const QString path = dir.filePath(QStringLiteral("casse.plan"));
        write_file(path, content);
        // The added wall leaves the project unsaved, so the question has to be answered yes before
        // the file is read at all.
        dialogs->yes_no_answers = {true};
        dialogs->file_answers = {path};
        QVERIFY(!tab().open_plan());
        QCOMPARE(dialogs->message_titles().back(), QStringLiteral("Erreur"));
        QVERIFY(dialogs->asked.back().text.startsWith(
            QStringLiteral("Impossible de charger le plan. Le fichier est peut-être corrompu.\n")));
        QVERIFY2(dialogs->asked.back().text.contains(reason), qPrintable(dialogs->asked.back().text));
        // The reason is given in the program's own words; the JSON library's exception name must
        // not reach the user.
        QVERIFY(!dialogs->asked.back().text.contains(QStringLiteral("json.exception")));
        QCOMPARE(plan_ids(), QStringList{"a"});
        // The file has to be read and accepted before the current plan is touched: on failure both
        // the wall and its undo step remain.
        QVERIFY(tab().history_manager->can_undo());
    }

    void a_plan_file_of_empty_lists_is_read_one_element_at_a_time() {
        // Each empty list is read, found to be no record and dropped before the next: the file's
        // millions of values never stand in memory at once.
        QByteArray content =
            "{\"objects\": [{\"type\": \"wall\", \"id\": \"w\", \"p1\": [0, 0], \"p2\": [100, 0]}";
        // Each pass adds three bytes, so the text grows to about 6 MB. The wall at the front is
        // the one record to be kept, and the two million empty lists are counted as skipped.
        for (int i = 0; i < 2'000'000; ++i) {
            content += ",[]";
        }
        content += "]}";
        const PlanFileText plan = read_plan_file_text(content);
        QCOMPARE(plan.plan_objects.size(), std::size_t(1));
        QCOMPARE(plan.skipped_records, 2'000'000);
    }

    void open_plan_stops_when_the_user_keeps_the_project() {
        add(wall_record("a", {100, 100}, {300, 100}));
        dialogs->yes_no_answers = {false};
        QVERIFY(!tab().open_plan());
        // The last dialog is the question itself, so refusing it ends the call before a file is
        // asked for.
        QCOMPARE(dialogs->asked.back().kind, QStringLiteral("yes_no"));
        QCOMPARE(plan_ids(), QStringList{"a"});
    }

    void clear_asks_and_forgets_the_reference_picture() {
        add(wall_record("a", {100, 100}, {300, 100}));
        QImage picture(200, 100, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        tab().set_reference_background(picture);
        // The picture is centred on the 4000 by 4000 scene: (4000 - 200) / 2 = 1900 across and
        // (4000 - 100) / 2 = 1950 down.
        QCOMPARE(tab().reference_bg_offset, QPointF(1900, 1950));
        // Far below the grid at -10, so the picture is drawn under the grid lines.
        QCOMPARE(tab().reference_bg_item->zValue(), -1000.0);
        dialogs->yes_no_answers = {false};
        QVERIFY(!tab().clear_plan(true));
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Effacer le plan"));
        QCOMPARE(plan_ids(), QStringList{"a"});
        dialogs->yes_no_answers = {true};
        QVERIFY(tab().clear_plan(true));
        QVERIFY(plan().empty());
        QVERIFY(!tab().reference_bg_item);
        QVERIFY(!tab().history_manager->can_undo());
        // Clearing is itself an unsaved change, and since the history is emptied with it, it
        // cannot be undone.
        QVERIFY(!tab().work_is_saved);
        // The menu entry asks the same question.
        dialogs->yes_no_answers = {false};
        ui.window->plan_file_actions.value(QStringLiteral("plan_clear"))->trigger();
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Effacer le plan"));
    }

    void new_blank_project_empties_the_plan_and_its_history() {
        add(wall_record("a", {100, 100}, {300, 100}));
        tab().current_plan_path = QStringLiteral("/tmp/ancien.plan");
        dialogs->choice_answers = {1}; // "Quitter sans sauvegarder"
        QVERIFY(project().new_blank_project());
        QVERIFY(plan().empty());
        QVERIFY(shown_ids().isEmpty());
        QVERIFY(!tab().history_manager->can_undo());
        QVERIFY(tab().current_plan_path.isEmpty());
        // Unlike clear_plan, which leaves the tab unsaved, a new project starts with both flags
        // saved.
        QVERIFY(tab().work_is_saved);
        QVERIFY(project().work_is_saved);
        QVERIFY(!ui.window->plan_undo_action->isEnabled());
    }

    // Every plan kind opens, shows on the plan tab, and saves to the same bytes after reopening.
    void project_with_every_plan_kind_round_trips() {
        const QString original = dir.filePath(QStringLiteral("tous.rvproj"));
        write_archive(original, read_fixture_json("all_kinds_project.json"), "background_image.png",
                      png_bytes(40, 30));
        QVERIFY(ui.window->open_project_path(original));
        QCOMPARE(plan().size(), std::size_t(8));
        QCOMPARE(shown_ids().size(), 8);
        // Before the first tab change the picture may not be there yet, but if it is, it must be
        // in the plan scene. After the round trip it is required.
        QVERIFY(tab().reference_bg_item == nullptr || tab().reference_bg_item->scene() == tab().plan_scene);
        round_trip_through_the_annotator();
        QCOMPARE(shown_ids().size(), 8);
        QVERIFY(tab().reference_bg_item);
        QVERIFY(project().work_is_saved); // switching tabs changes nothing

        const QString first = dir.filePath(QStringLiteral("premier.rvproj"));
        QVERIFY(project()._perform_save(first));
        QVERIFY(ui.window->open_project_path(first));
        QCOMPARE(shown_ids().size(), 8);
        const QString second = dir.filePath(QStringLiteral("second.rvproj"));
        QVERIFY(project()._perform_save(second));
        const QByteArray first_json = archive_entry(first, QStringLiteral("project.json"));
        QVERIFY(first_json.contains("\"dimensionline\""));
        // The second save is compared with the first, not with the fixture: what must hold is that
        // a file the program wrote comes back unchanged after being opened and saved again.
        QCOMPARE(archive_entry(second, QStringLiteral("project.json")), first_json);

        QStringList infos;
        for (const QString& archive : {first, second}) {
            QProcess process;
            // Runs the built program itself on both archives, so the saved files are also read by
            // a separate process, and its reports must match.
            process.start(QStringLiteral(RELEVIO_BINARY), {QStringLiteral("--info"), archive});
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
            infos << QString::fromUtf8(process.readAllStandardOutput());
        }
        QCOMPARE(infos[0], infos[1]);
        QVERIFY(infos[0].contains(QStringLiteral("\"dimensionline\": 1")));
    }

    void selection_changes_are_announced_once() {
        add(wall_record("a", {100, 100}, {300, 100}));
        int announced = 0;
        connect(&tab(), &PlanDrawerTab::selection_or_tool_changed, this, [&announced] { ++announced; });
        select_only("a");
        QCOMPARE(announced, 1);
        QCOMPARE(tab().selection.size(), 1);
        // Calling the handler again with the same selection announces nothing, so listeners are
        // not refreshed without reason.
        tab().on_selection_changed();
        QCOMPARE(announced, 1);
        // Taking a tool uses the same signal and must raise it once only.
        ui.use("tool_wall");
        QCOMPARE(announced, 2);
    }
};

// The moc include that follows is needed because a class with Q_OBJECT is defined in this .cpp and
// not in a header.
RELEVIO_TEST_MAIN(TestPlanTab)
#include "test_plan_tab.moc"
