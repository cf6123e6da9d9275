/*
 * Drives the plan tab's property panels through a real window, checking what a user's typing,
 * clicks and selection changes do to the plan records and to the undo history. A test usually adds
 * records, selects one, acts on the panel's controls and then compares the record, the item in the
 * scene, the panel and the number of undo steps. Lengths are stored in plan units of 2 cm while
 * the fields show centimetres, so a typed 30 is stored as 15.0. Setup goes through add(), which
 * empties the plan history, so the counts that follow cover the edits alone. The plan tab and the
 * annotator keep separate histories, and some tests watch both.
 */
#include "support/plan_view_driver.h"
#include "support/test_support.h"

#include "app/app_context.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "base/widgets/centimetre_spin_box.h"
#include "base/widgets/dock_widgets.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/records/plan_models.h"
#include "panels/door_properties_panel.h"
#include "panels/furniture_properties_panel.h"
#include "panels/plan_text_properties_panel.h"
#include "panels/properties_manager.h"
#include "panels/room_properties_panel.h"
#include "panels/stairs_properties_panel.h"
#include "panels/wall_properties_panel.h"
#include "plan/commands/add_plan_item_command.h"
#include "plan/commands/plan_command_support.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/items/room_item.h"
#include "plan/plan_tab_event_handler.h"
#include "plan/tools/plan_tool_manager.h"
#include "project/project_manager.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

using namespace relevio;
using namespace relevio::tests;

namespace {

// A point is stored in the records as a two-number array, x first, so (200, 0) becomes [200.0,
// 0.0].
Json point(QPointF p) {
    return Json::array({p.x(), p.y()});
}

// The default thickness of 8.0 plan units reads as 16 cm in the panel. Tests that type 16 or
// expect 8.0 after an undo rely on it.
RecordPtr wall(const char* id, QPointF p1, QPointF p2, double thickness = 8.0) {
    return WallModel::create({{"id", id}, {"p1", point(p1)}, {"p2", point(p2)}, {"thickness", thickness}});
}
RecordPtr door(const char* id, const char* style = "classic") {
    return DoorModel::create({{"id", id}, {"x", 300}, {"y", 100}, {"door_style", style}});
}
// No width is given, so the record carries the model's default. The window width row below depends
// on that being 80.0: one step down has to give 79.5.
RecordPtr window_record(const char* id) {
    return WindowModel::create({{"id", id}, {"x", 500}, {"y", 100}});
}
RecordPtr furniture(const char* id) {
    return FurnitureModel::create({{"id", id}, {"symbol_type", "wc"}, {"x", 200}, {"y", 300}});
}
RecordPtr plan_text(const char* id) {
    return PlanTextModel::create({{"id", id}, {"x", 400}, {"y", 300}, {"text", "Cuisine"}});
}
RecordPtr stairs(const char* id) {
    return StairsModel::create({{"id", id}, {"p1", point({100, 500})}, {"p2", point({300, 500})}});
}
// A square of 200 by 200 plan units, given by its four corners in order around the outline,
// without repeating the first.
RecordPtr room(const char* id) {
    return RoomModel::create({{"id", id},
                              {"points", Json::array({point({600, 400}), point({800, 400}), point({800, 600}),
                                                      point({600, 600})})}});
}
RecordPtr dimension_line(const char* id) {
    return DimensionLineModel::create({{"id", id}, {"p1", point({100, 700})}, {"p2", point({300, 700})}});
}

// Comparing the dumped text checks the kind of number as well as its value: a real width reads
// 60.0 and a whole font size reads 36. Strings keep their JSON quotes, which is why the expected
// values below carry escaped ones.
QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}

// The value a user types into a field, confirmed with Return.
void type_and_return(QWidget* field, const QString& text) {
    // Focus comes first because committing a value is tied to the field having and losing it.
    // Selecting the content then makes the first key replace the old value; without that, the
    // digits would be inserted beside those already shown. In a spin box selectAll leaves out the
    // suffix, so the unit stays in place.
    field->setFocus();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        spin->selectAll();
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    }
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Typed, not confirmed: no Return, the focus stays in the field.
void type_only(QWidget* field, const QString& text) {
    field->setFocus();
    // Tests of half-typed values mean nothing unless the field really holds the focus, so this is
    // checked before a key is sent. The check expands to a plain return, so the helper must stay
    // void, and a failure leaves the helper but not the calling test.
    QVERIFY(field->hasFocus());
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        spin->selectAll();
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->selectAll();
    }
    QTest::keyClicks(field, text);
}

void choose(QComboBox* combo, const QString& text) {
    // findText gives -1 for a text the list lacks, and setCurrentIndex(-1) would silently clear
    // the choice. The check stops before that and prints the text that was looked for.
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

using Gesture = std::function<void(PropertiesManager&)>;

} // namespace

// Lets a std::function travel through the test data table as a column. The macro must stand at
// global scope, after the alias and before the table functions that use it.
Q_DECLARE_METATYPE(Gesture)

class TestPlanPanels : public QObject {
    Q_OBJECT

    ScriptedUserDialogs* dialogs = nullptr;
    // Owns the window and gives access to the plan tab, and also sends tool choices, clicks,
    // hovers and releases in scene coordinates. It is opened afresh for each test and each data
    // row, so nothing selected or typed carries over.
    PlanViewDriver ui;
    // Counts calls of the tab's overlay hook. Adding a record may raise it too, so a test sets it
    // back to zero just before the gesture it measures.
    int overlay_marks = 0;

    PlanDrawerTab& tab() const { return *ui.tab; }
    PropertiesManager& manager() const { return *ui.window->properties_manager; }
    // This is the plan tab's own history. The annotator's is reached through the window's context,
    // and the two must not be mixed up when counting steps.
    HistoryManager& history() const { return *tab().history_manager; }
    // Looks the record up by id on each call and gives a null pointer once it has left the plan,
    // which the deletion test relies on. Asking again after each command avoids reading a record
    // that the command has replaced.
    RecordPtr record(const QString& id) const { return find_plan_record(tab().project_items(), id); }

    void add(const RecordPtr& plan_record) {
        // The record goes in through a command, as in the application, so the scene gets its item
        // too. The history is then cleared so that the addition is no undo step. Add all records
        // before the first edit of a test, because a later add() would also wipe the steps made so
        // far.
        tab().history_service->execute(std::make_unique<AddPlanItemCommand>(tab(), plan_record));
        history().clear();
    }
    void select_only(const QString& id) {
        // Clearing first means the panel passes through an empty selection before the new item is
        // chosen. Tests with a half-typed value depend on that value being committed to the old
        // record on the way. The id must belong to an item in the scene, as the result of the
        // lookup is used unchecked.
        tab().plan_scene->clearSelection();
        tab().find_item_by_model_id(id)->setSelected(true);
    }
    int undo_all() {
        // Leaves the plan fully undone, unlike recorded() below, so that redo_all() can follow and
        // be counted in turn.
        int count = 0;
        while (history().can_undo()) {
            history().undo();
            ++count;
        }
        return count;
    }
    // How many steps a history holds: undone all, then redone all.
    static int recorded(HistoryManager& stack) {
        // The steps are really undone and redone, so the panel and the items pass through each
        // earlier state before coming back. Only as many steps are redone as were undone: with two
        // commands made and one already undone, the result is 1 and that undone command stays
        // undone.
        int count = 0;
        while (stack.can_undo()) {
            stack.undo();
            ++count;
        }
        for (int step = 0; step < count; ++step) {
            stack.redo();
        }
        return count;
    }
    int redo_all() {
        int count = 0;
        while (history().can_redo()) {
            history().redo();
            ++count;
        }
        return count;
    }

private Q_SLOTS:
    void init() {
        // Qt Test runs init() before each test and each data row. The raw pointer is taken before
        // the ownership moves away, so that a test can queue answers later. The scripted dialogs
        // are installed before the window opens, so nothing in the test waits for a person.
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        ui.open();
        ui.window->activateWindow();
        // A widget reports keyboard focus only in the active window. Without this wait the focus
        // checks and the commits on leaving a field would depend on the desktop's timing.
        QVERIFY(QTest::qWaitForWindowActive(ui.window.get()));
        overlay_marks = 0;
        // The hook is set on the tab that was just opened and captures this object. As init()
        // opens a new window each time, it has to be set again each time.
        tab().hooks().mark_plan_overlay_dirty = [this] { ++overlay_marks; };
    }

    void cleanup() {
        // The flag is reached through the window, so it has to be set before the window is
        // destroyed. The scripted dialogs are replaced only after that, so they can still answer
        // while the window closes. The dialogs pointer must not be used again until init() has set
        // it.
        ui.window->context->project_manager->work_is_saved = true;
        ui.window.reset();
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
    }

    // ---- Which panel the plan tab shows ------------------------------------------------------

    void the_plan_selection_chooses_the_panel_data() {
        // A window shares the door panel but has a title of its own, so the panel and the title
        // are separate columns. The dimension line has no panel of its own and falls back to the
        // default one, hence its empty title.
        QTest::addColumn<RecordPtr>("plan_record");
        QTest::addColumn<PanelId>("panel");
        QTest::addColumn<QString>("panel_title");
        QTest::newRow("wall") << wall("w", {0, 0}, {200, 0}) << PanelId::Wall << "Propriétés du Mur";
        QTest::newRow("door") << door("d") << PanelId::Door << "Propriétés de la Porte";
        QTest::newRow("window") << window_record("f") << PanelId::Door << "Propriétés de la Fenêtre";
        QTest::newRow("furniture") << furniture("m") << PanelId::Furniture << "Propriétés du Mobilier";
        QTest::newRow("plan text") << plan_text("t") << PanelId::PlanText << "Propriétés du Texte";
        QTest::newRow("stairs") << stairs("s") << PanelId::Stairs << "Propriétés de l'Escalier";
        QTest::newRow("room") << room("r") << PanelId::Room << "Propriétés de la Pièce";
        QTest::newRow("dimension line") << dimension_line("c") << PanelId::Default << "";
    }
    void the_plan_selection_chooses_the_panel() {
        QFETCH(RecordPtr, plan_record);
        QFETCH(PanelId, panel);
        QFETCH(QString, panel_title);
        add(plan_record);
        select_only(plan_record->id());
        QCOMPARE(manager().current_panel(), manager().panel(panel));
        // The dock title follows the panel, not the kind of record, so a door and a window give
        // the same one. Only the title inside the panel tells them apart.
        const QString dock_title = PropertiesManager::panel_title(panel);
        QCOMPARE(ui.window->properties_dock->windowTitle(), dock_title);
        QCOMPARE(manager().context_label->text(), dock_title + QStringLiteral(" — sélection active"));
        // The default panel is not expected to be a tool panel, in which case the cast gives null
        // and the inner title is not compared.
        if (auto* plan_panel = qobject_cast<BaseToolPanel*>(manager().current_panel())) {
            QCOMPARE(plan_panel->title_label()->text(), panel_title);
        }
        QVERIFY(!history().can_undo()); // showing a record records nothing
    }

    void a_plan_tool_with_nothing_selected_shows_its_panel() {
        // Nothing is selected here, so the tool alone decides. The dimension and edit tools have
        // no panel and lead back to the default one; going from wall to dimension to window also
        // shows that an earlier panel does not stay behind.
        ui.use("tool_wall");
        QCOMPARE(manager().current_panel(), manager().wall_panel());
        QCOMPARE(ui.window->properties_dock->windowTitle(), QStringLiteral("Propriétés - Mur"));
        ui.use("tool_dimension");
        QCOMPARE(manager().current_panel(), manager().default_panel);
        ui.use("tool_window");
        QCOMPARE(manager().current_panel(), manager().door_panel());
        ui.use("tool_edit");
        QCOMPARE(manager().current_panel(), manager().default_panel);
        QCOMPARE(manager().context_label->text(),
                 QStringLiteral(
                     "Astuce : utilisez l'outil Sélection pour déplacer ou modifier les objets existants."));
    }

    // ---- Every control: one command per change, undo gives the record back exactly -----------

    void each_control_is_one_undo_step_data() {
        // Each row holds a record, a gesture on its panel, the field that should change, its
        // dumped value afterwards and the number of undo steps the gesture should leave.
        QTest::addColumn<RecordPtr>("plan_record");
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("commands");
        // Each arrow step is 1 cm, which is half a plan unit, and is recorded separately: 8.0 + 3
        // × 0.5 = 9.5 in three commands.
        QTest::newRow("wall thickness, three arrow steps")
            << wall("w", {0, 0}, {200, 0}) << Gesture([](PropertiesManager& m) {
                   for (int step = 0; step < 3; ++step) {
                       m.wall_panel()->thickness_spin->stepBy(1);
                   }
               })
            << "thickness"
            << "9.5" << 3;
        // Two digits and Return make a single command, so the half-typed value 2 is never
        // recorded. The 25 cm are stored as 12.5 units.
        QTest::newRow("wall thickness typed")
            << wall("w", {0, 0}, {200, 0})
            << Gesture([](PropertiesManager& m) { type_and_return(m.wall_panel()->thickness_spin, "25"); })
            << "thickness"
            << "12.5" << 1;
        // The queued answer is written in upper case but the record gets the lower-case form,
        // since QColor gives its name in lower case.
        QTest::newRow("wall colour") << wall("w", {0, 0}, {200, 0}) << Gesture([](PropertiesManager& m) {
            m.wall_panel()->color_button->click();
        }) << "color_hex"
                                     << "\"#a9a9a9\"" << 1;
        QTest::newRow("door style") << door("d") << Gesture([](PropertiesManager& m) {
            choose(m.door_panel()->style_combo, QStringLiteral("Garage"));
        }) << "door_style"
                                    << "\"garage\"" << 1;
        QTest::newRow("door width typed")
            << door("d")
            << Gesture([](PropertiesManager& m) { type_and_return(m.door_panel()->width_spin, "120"); })
            << "width"
            << "60.0" << 1;
        // One press turns the side to -1, so the hinge starts at 1. The swing row presses its
        // button twice and ends at -1, so the swing starts there, and both presses stay in the
        // history even though they cancel out.
        QTest::newRow("door hinge mirror")
            << door("d") << Gesture([](PropertiesManager& m) { m.door_panel()->h_mirror_button->click(); })
            << "hinge_side"
            << "-1" << 1;
        QTest::newRow("door swing mirror, twice") << door("d") << Gesture([](PropertiesManager& m) {
            m.door_panel()->v_mirror_button->click();
            m.door_panel()->v_mirror_button->click();
        }) << "swing_side"
                                                  << "-1" << 2;
        QTest::newRow("door colour") << door("d") << Gesture([](PropertiesManager& m) {
            m.door_panel()->color_button->click();
        }) << "color_hex"
                                     << "\"#a9a9a9\"" << 1;
        QTest::newRow("window width step")
            << window_record("f")
            << Gesture([](PropertiesManager& m) { m.door_panel()->width_spin->stepBy(-1); }) << "width"
            << "79.5" << 1;
        QTest::newRow("furniture width step")
            << furniture("m")
            << Gesture([](PropertiesManager& m) { m.furniture_panel()->width_spin->stepBy(1); }) << "width"
            << "50.5" << 1;
        // The decimal sign comes from the current locale so that the field accepts it as typed.
        // 75.5 cm are stored as 37.75 units.
        QTest::newRow("furniture height typed") << furniture("m") << Gesture([](PropertiesManager& m) {
            type_and_return(m.furniture_panel()->height_spin,
                            QStringLiteral("75") + QLocale().decimalPoint() + QStringLiteral("5"));
        }) << "height"
                                                << "37.75" << 1;
        QTest::newRow("furniture colour")
            << furniture("m")
            << Gesture([](PropertiesManager& m) { m.furniture_panel()->color_button->click(); }) << "color_hex"
            << "\"#a9a9a9\"" << 1;
        // The angle brackets check that the content is stored as plain characters and not read as
        // markup.
        QTest::newRow("plan text content") << plan_text("t") << Gesture([](PropertiesManager& m) {
            type_and_return(m.plantext_panel()->content_edit, "Sejour <b>");
        }) << "text"
                                           << "\"Sejour <b>\"" << 1;
        // A font size is not a length: the 36 is stored as it is, as a whole number, without being
        // halved.
        QTest::newRow("plan text size typed")
            << plan_text("t")
            << Gesture([](PropertiesManager& m) { type_and_return(m.plantext_panel()->size_spin, "36"); })
            << "font_size"
            << "36" << 1;
        QTest::newRow("plan text colour")
            << plan_text("t")
            << Gesture([](PropertiesManager& m) { m.plantext_panel()->color_button->click(); }) << "color_hex"
            << "\"#a9a9a9\"" << 1;
        // A single call of five steps is one change of value and so one command, unlike three
        // separate calls on the wall. The width goes from 70.0 to 72.5.
        QTest::newRow("stairs width step")
            << stairs("s") << Gesture([](PropertiesManager& m) { m.stairs_panel()->width_spin->stepBy(5); })
            << "width"
            << "72.5" << 1;
        QTest::newRow("stairs colour")
            << stairs("s") << Gesture([](PropertiesManager& m) { m.stairs_panel()->color_button->click(); })
            << "color_hex"
            << "\"#a9a9a9\"" << 1;
        QTest::newRow("room name") << room("r") << Gesture([](PropertiesManager& m) {
            type_and_return(m.room_panel()->name_edit, "Salle de bain");
        }) << "name"
                                   << "\"Salle de bain\"" << 1;
        QTest::newRow("room colour") << room("r") << Gesture([](PropertiesManager& m) {
            m.room_panel()->color_button->click();
        }) << "color_hex"
                                     << "\"#a9a9a9\"" << 1;
    }
    void each_control_is_one_undo_step() {
        QFETCH(RecordPtr, plan_record);
        QFETCH(Gesture, gesture);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, commands);
        // One colour is queued for every row, though only the colour rows open the dialog. An
        // unused answer cannot leak into the next row, because init() installs new dialogs.
        dialogs->color_answers.push_back(QColor(QStringLiteral("#A9A9A9")));
        add(plan_record);
        const QString id = plan_record->id();
        select_only(id);
        // The whole record is kept, not just the field under test, so an undo that left some other
        // field changed would be noticed.
        const QString before = dumped(record(id)->to_json());
        overlay_marks = 0;

        gesture(manager());
        QCOMPARE(dumped(record(id)->get(field.toStdString())), expected);
        const QString after = dumped(record(id)->to_json());
        // The item shows the record of the plan sequence, and the overlay is to be drawn again.
        QCOMPARE(as_plan_item(tab().find_item_by_model_id(id))->model(), record(id));
        // A lower bound is enough here: a command may mark the overlay more than once, but fewer
        // marks than commands would mean that one of them left it stale.
        QVERIFY(overlay_marks >= commands);

        // The order matters: undo first gives the count and the way back to the old record, and
        // only then is there something to redo. Comparing full dumps at both ends shows that the
        // commands work exactly in both directions.
        QCOMPARE(undo_all(), commands);
        QCOMPARE(dumped(record(id)->to_json()), before);
        QCOMPARE(redo_all(), commands);
        QCOMPARE(dumped(record(id)->to_json()), after);
    }

    void the_panel_follows_undo_and_redo() {
        add(wall("w", {0, 0}, {200, 0}));
        select_only("w");
        type_and_return(manager().wall_panel()->thickness_spin, "30");
        // 30 cm typed is 15.0 units. The field must then follow the history without the item being
        // selected again, back to 8.0 and forward to 15.0.
        QCOMPARE(manager().wall_panel()->thickness_spin->value(), 15.0);
        history().undo();
        QCOMPARE(manager().wall_panel()->thickness_spin->value(), 8.0);
        history().redo();
        QCOMPARE(manager().wall_panel()->thickness_spin->value(), 15.0);
        QCOMPARE(recorded(history()), 1);
    }

    void a_colour_dialog_cancelled_or_unchanged_records_nothing() {
        add(room("r"));
        select_only("r");
        // An invalid QColor is how the dialog reports that it was dismissed, and the record must
        // stay as it was.
        dialogs->color_answers.push_back(QColor()); // cancelled
        manager().room_panel()->color_button->click();
        dialogs->color_answers.push_back(QColor(QStringLiteral("#2ecc71"))); // the same colour
        // The stored default is upper case: the lower-case text differs and is recorded.
        manager().room_panel()->color_button->click();
        QCOMPARE(record("r")->text("color_hex"), QStringLiteral("#2ecc71"));
        dialogs->color_answers.push_back(QColor(QStringLiteral("#2ecc71")));
        manager().room_panel()->color_button->click();
        // Three dialogs leave one step: the first was cancelled, the second changed the text from
        // upper to lower case, and the third gave exactly the stored text. Undoing that step
        // brings the upper-case default back, which the button's style then shows.
        QCOMPARE(undo_all(), 1);
        QCOMPARE(manager().room_panel()->color_button->styleSheet(),
                 QStringLiteral("background-color: #2ECC71;"));
    }

    // ---- The door panel: doors, windows and their styles -------------------------------------

    void a_window_hides_the_door_rows() {
        add(door("d"));
        add(window_record("f"));
        // One panel object serves both kinds of record, so the rows hidden for the window must be
        // decided anew at each selection.
        DoorPropertiesPanel& panel = *manager().door_panel();
        select_only("d");
        // isHidden() tells whether the widget itself was hidden. It does not depend on its parents
        // being on screen, as isVisible() would.
        QVERIFY(!panel.style_combo->isHidden());
        QVERIFY(!panel.style_label->isHidden());
        QVERIFY(!panel.h_mirror_button->isHidden());
        select_only("f");
        QCOMPARE(panel.title_label()->text(), QStringLiteral("Propriétés de la Fenêtre"));
        QVERIFY(panel.style_combo->isHidden());
        QVERIFY(panel.style_label->isHidden());
        QVERIFY(panel.h_mirror_button->isHidden());
        QVERIFY(panel.v_mirror_button->isHidden());
        // The hidden style and mirror controls must not count as differences, or a window would be
        // given door fields.
        QCOMPARE(dumped(panel.get_changes(record("f").get())), QStringLiteral("{}"));
        // The style list comes first in the panel but is hidden here, so the focus has to go to
        // the width instead.
        panel.focus_first_field();
        QVERIFY(panel.width_spin->hasFocus());
        // The mirrors of a window do nothing even when reached.
        tab().on_horizontal_mirror_door();
        QVERIFY(!history().can_undo());
    }

    void a_pocket_door_has_no_mirrors_until_it_is_classic() {
        add(door("d", "pocket"));
        DoorPropertiesPanel& panel = *manager().door_panel();
        select_only("d");
        QCOMPARE(panel.style_combo->currentText(), QStringLiteral("À Galandage"));
        QVERIFY(!panel.style_combo->isHidden());
        QVERIFY(panel.h_mirror_button->isHidden());
        QVERIFY(panel.v_mirror_button->isHidden());
        choose(panel.style_combo, QStringLiteral("Classique"));
        // Counting the steps undoes and redoes the change of style, so the checks below also show
        // that the mirrors come back when it is redone.
        QCOMPARE(recorded(history()), 1);
        QCOMPARE(record("d")->text("door_style"), QStringLiteral("classic"));
        QVERIFY(!panel.h_mirror_button->isHidden());
        QVERIFY(!panel.v_mirror_button->isHidden());
        history().undo();
        QCOMPARE(panel.style_combo->currentText(), QStringLiteral("À Galandage"));
        QVERIFY(panel.h_mirror_button->isHidden());
    }

    void get_changes_names_the_fields_that_differ() {
        add(door("d"));
        DoorPropertiesPanel& panel = *manager().door_panel();
        select_only("d");
        QCOMPARE(dumped(panel.get_changes(record("d").get())), QStringLiteral("{}"));
        {
            // With its signals blocked, the field changes without the panel committing it. The
            // panel and the record then differ, which is the state get_changes() has to describe.
            // setValue() takes plan units, so this is 95.0 and not 95 cm.
            const QSignalBlocker blocker(panel.width_spin);
            panel.width_spin->setValue(95);
        }
        {
            const QSignalBlocker blocker(panel.style_combo);
            panel.style_combo->setCurrentIndex(2);
        }
        QCOMPARE(dumped(panel.get_changes(record("d").get())),
                 QStringLiteral("{\"door_style\":\"garage\",\"width\":95.0}"));
        // The plan tab's own route: one command from the panel's differences.
        tab().on_property_changed();
        // Two fields differed, yet one command carries both, so a single undo would restore them
        // together.
        QCOMPARE(recorded(history()), 1);
        QCOMPARE(record("d")->text("door_style"), QStringLiteral("garage"));
        QCOMPARE(record("d")->real("width"), 95.0);
    }

    // ---- Lengths in real centimetres over plan units ------------------------------------------

    void lengths_are_typed_and_shown_in_centimetres_data() {
        // The typed text, the stored plan units and the text shown afterwards. At 2 cm per unit,
        // 30,5 cm gives 15.25. For 999 the third digit would pass the maximum of 200 cm and is
        // refused, leaving 99 cm, or 49.5. In 1,255 the last digit is a third decimal and is
        // dropped, so 1,25 cm gives 0.625.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("units");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "30" << 15.0 << "30 cm";
        QTest::newRow("comma") << "30,5" << 15.25 << "30,5 cm";
        QTest::newRow("point taken as comma") << "12.25" << 6.125 << "12,25 cm";
        QTest::newRow("the digit past the maximum refused") << "999" << 49.5 << "99 cm";
        QTest::newRow("three decimals, refused past the second") << "1,255" << 0.625 << "1,25 cm";
    }
    void lengths_are_typed_and_shown_in_centimetres() {
        QFETCH(QString, typed);
        QFETCH(double, units);
        QFETCH(QString, shown);
        CentimetreSpinBox spin;
        // The range is given in centimetres, whereas setValue() and value() work in plan units.
        // The starting 8.0 is 16 cm, which is none of the typed values, so each row really changes
        // the field.
        spin.set_centimetre_range(1, 200);
        spin.setValue(8.0);
        spin.show();
        type_and_return(&spin, typed);
        QCOMPARE(spin.value(), units);
        QCOMPARE(spin.text(), shown);
        // An arrow step is one centimetre.
        spin.stepBy(1);
        QCOMPARE(spin.value(), units + 0.5);
    }

    // ---- Values out of the fields' ranges ----------------------------------------------------

    void a_thin_wall_from_a_file_is_shown_at_the_lower_bound_and_left_alone() {
        add(wall("w", {0, 0}, {200, 0}, 0.2));
        select_only("w");
        // 0.2 units are 0.4 cm, below the field's minimum of 1 cm. The field can show only its
        // lower bound, and that must not be written back as 0.5 units.
        QCOMPARE(manager().wall_panel()->thickness_spin->text(), QStringLiteral("1 cm"));
        QVERIFY(!history().can_undo());
        QCOMPARE(record("w")->real("thickness"), 0.2);
        // Leaving the field untouched records nothing either.
        manager().wall_panel()->thickness_spin->setFocus();
        // Moving the focus and clearing the selection are both moments when a typed value is
        // committed. Here nothing was typed, so the gap between the shown and the stored thickness
        // must not count as an edit.
        ui.window->properties_dock->setFocus();
        tab().plan_scene->clearSelection();
        QVERIFY(!history().can_undo());
        QCOMPARE(record("w")->real("thickness"), 0.2);
    }

    // ---- Furniture: the size of the next symbol ----------------------------------------------

    void the_wc_tool_sets_the_size_of_the_next_symbol() {
        ui.use("tool_toilet");
        FurniturePropertiesPanel& panel = *manager().furniture_panel();
        QCOMPARE(manager().current_panel(), &panel);
        // A WC of 40 × 70 cm, in plan units of 2 cm.
        QCOMPARE(panel.width_spin->value(), 20.0);
        QCOMPARE(panel.height_spin->value(), 35.0);
        QCOMPARE(panel.width_spin->text(), QStringLiteral("40 cm"));
        // 50 cm becomes 25.0 units and is held for the next symbol. The height was not touched, so
        // the symbol placed below combines the new width with the 35.0 shown before.
        type_and_return(panel.width_spin, "50");
        QVERIFY(!history().can_undo()); // no selected record
        ui.click({400, 400});
        QCOMPARE(tab().project_items().size(), std::size_t{1});
        const RecordPtr placed = tab().project_items().front();
        QCOMPARE(placed->text("symbol_type"), QStringLiteral("wc"));
        QCOMPARE(placed->real("width"), 25.0);
        QCOMPARE(placed->real("height"), 35.0);
        // Each symbol keeps its own size; the typed one stays with the WC.
        ui.use("tool_shower");
        QCOMPARE(panel.width_spin->value(), 45.0);
        QCOMPARE(panel.height_spin->value(), 45.0);
        ui.use("tool_toilet");
        QCOMPARE(panel.width_spin->value(), 25.0);
    }

    // A value half typed for one tool stays that tool's when another tool is chosen.
    void a_value_half_typed_for_a_tool_stays_with_that_tool() {
        add(wall("w", {100, 100}, {500, 100}, 10));
        ui.use("tool_door");
        // 90 cm, or 45.0 units, is still unconfirmed when the tool changes. Door and window use
        // the same field, so the value has to be stored for the door before the field is filled
        // for the window.
        type_only(manager().door_panel()->width_spin, "90");
        ui.use("tool_window");
        QCOMPARE(manager().door_panel()->width_spin->value(), 50.0); // the window's 1 m
        // The hover puts the opening on the wall, which runs along y = 100, and the release places
        // it there.
        ui.hover({300, 100});
        ui.release({300, 100});
        QCOMPARE(tab().project_items().back()->real("width"), 50.0);
        ui.use("tool_door");
        // The value typed before the change of tool is back, and the door placed next uses it.
        QCOMPARE(manager().door_panel()->width_spin->value(), 45.0);
        ui.hover({200, 100});
        ui.release({200, 100});
        QCOMPARE(tab().project_items().back()->real("width"), 45.0);
        QCOMPARE(tab().project_items().back()->real("thickness"), 10.0); // the wall's
    }

    // Return in a panel field is the field's: it does not also end a length typed for the wall tool.
    void return_in_a_panel_field_does_not_reach_the_wall_tool() {
        ui.use("tool_wall");
        // Starts a wall, and the 3 typed on the canvas begins its length. The wall is now waiting
        // for Return, so a Return that escaped from the panel field would complete it and the plan
        // would no longer be empty.
        ui.click({100, 300});
        QTest::keyClicks(tab().plan_view, QStringLiteral("3"));
        type_and_return(manager().wall_panel()->thickness_spin, "30");
        QVERIFY(tab().project_items().empty());
        QCOMPARE(manager().wall_panel()->thickness_spin->value(), 15.0);
    }

    // A thickness the shown text rounds (a dragged 7,8125) is not rewritten by Return on it.
    void return_on_a_rounded_length_records_nothing() {
        add(wall("w", {0, 0}, {200, 0}, 7.8125));
        select_only("w");
        // 7.8125 units are 15.625 cm, shown with two decimals as 15,63. Reading that text back
        // would give 7.815 units, so a commit based on the text alone would change the wall.
        QCOMPARE(manager().wall_panel()->thickness_spin->text(), QStringLiteral("15,63 cm"));
        manager().wall_panel()->thickness_spin->setFocus();
        QTest::keyClick(manager().wall_panel()->thickness_spin, Qt::Key_Return);
        // Leaving the field is a second chance to commit the rounded text, and it must also record
        // nothing.
        tab().plan_view->setFocus();
        QCOMPARE(recorded(history()), 0);
        QCOMPARE(record("w")->real("thickness"), 7.8125);
    }

    void a_plan_panel_shown_for_a_tool_edits_no_record() {
        add(wall("w", {0, 0}, {200, 0}));
        select_only("w");
        type_and_return(manager().wall_panel()->thickness_spin, "20");
        QCOMPARE(recorded(history()), 1);
        ui.use("tool_wall");
        tab().plan_scene->clearSelection();
        QCOMPARE(manager().current_panel(), manager().wall_panel());
        // The panel shows the next wall, not the one last selected; its edits reach no wall but
        // the next ones.
        QCOMPARE(manager().wall_panel()->thickness_spin->value(), 8.0);
        // The field edits the settings of the next wall here, so the history stays at one step and
        // the selected wall keeps the 10.0 it got from the 20 cm typed earlier.
        type_and_return(manager().wall_panel()->thickness_spin, "30");
        QCOMPARE(recorded(history()), 1);
        QCOMPARE(record("w")->real("thickness"), 10.0);
        // Three clicks make two walls, because each one starts where the previous one ended. With
        // the first wall the plan holds three records, and the loop starts at index 1 to skip it.
        ui.click({0, 400});
        ui.click({200, 400});
        ui.click({200, 600});
        QCOMPARE(tab().project_items().size(), std::size_t{3});
        for (std::size_t index = 1; index < 3; ++index) {
            QCOMPARE(tab().project_items()[index]->real("thickness"), 15.0);
        }
        QCOMPARE(manager().wall_panel()->thickness_spin->text(), QStringLiteral("30 cm"));
        // The colour too, chosen with nothing selected.
        tab().plan_scene->clearSelection();
        // The assignment replaces the whole queue, so this colour is the next answer whatever was
        // left in it.
        dialogs->color_answers = {QColor(QStringLiteral("#8b4513"))};
        manager().wall_panel()->color_button->click();
        QVERIFY(manager().wall_panel()->color_button->styleSheet().contains(QStringLiteral("#8b4513")));
        // The chain is still open at (200, 600), so this click already ends a wall and the next
        // one ends another. The final count is the thickness edit, two walls from before and two
        // from here: 5.
        ui.click({0, 800});
        ui.click({200, 800});
        QCOMPARE(tab().project_items().back()->text("color_hex"), QStringLiteral("#8b4513"));
        QCOMPARE(tab().project_items().back()->real("thickness"), 15.0);
        // The chain went on: two more walls, one step each.
        QCOMPARE(recorded(history()), 5);
    }

    // ---- Rooms and their label ---------------------------------------------------------------

    void a_room_name_confirmed_with_return_is_one_command_and_shows_at_once() {
        add(room("r"));
        select_only("r");
        RoomPropertiesPanel& panel = *manager().room_panel();
        // Return commits the name while the focus stays in the field. A line edit can report the
        // end of editing again when it loses the focus, and that second report must not become
        // another command.
        type_and_return(panel.name_edit, "Cellier");
        // Leaving the field after Return adds nothing.
        ui.window->properties_dock->setFocus();
        tab().plan_view->setFocus();
        QCOMPARE(recorded(history()), 1);
        auto* item = dynamic_cast<RoomItem*>(tab().find_item_by_model_id("r"));
        QVERIFY(item);
        QVERIFY(item->label().toPlainText().startsWith(QStringLiteral("Cellier")));
        history().undo();
        // The item is looked up again because the pointer from before the undo need not be the one
        // in the scene now.
        item = dynamic_cast<RoomItem*>(tab().find_item_by_model_id("r"));
        QVERIFY(item->label().toPlainText().startsWith(QStringLiteral("Pièce")));
        QCOMPARE(panel.name_edit->text(), QStringLiteral("Pièce"));
    }

    void return_on_an_unchanged_value_records_nothing() {
        const RecordPtr cellar = room("r");
        // The name is set on the record before it is added, so it belongs to the starting state
        // and not to an edit.
        cellar->set_text("name", QStringLiteral("Cave"));
        add(cellar);
        add(wall("a", {0, 0}, {200, 0}));
        select_only("r");
        type_and_return(manager().room_panel()->name_edit, "Cave");
        select_only("a");
        // 16 cm is exactly the stored 8.0 units. Typing the same value is still typing, so this
        // checks that the comparison is made on the value and not on whether keys were pressed.
        type_only(manager().wall_panel()->thickness_spin, "16");
        QTest::keyClick(manager().wall_panel()->thickness_spin, Qt::Key_Return);
        tab().plan_view->setFocus();
        QCOMPARE(recorded(history()), 0);
    }

    // ---- Sequences: the selection moves while a field is being edited ------------------------

    void a_typed_value_goes_to_the_wall_it_was_typed_for() {
        add(wall("a", {0, 0}, {200, 0}));
        add(wall("b", {0, 200}, {200, 200}, 12));
        select_only("a");
        type_only(manager().wall_panel()->thickness_spin, "42");
        QVERIFY(!history().can_undo());
        // The selection moves without the field losing the focus (a menu, a shortcut, a tool).
        select_only("b");
        // 42 cm is 21.0 units, and it belongs to a because the commit comes before the panel is
        // filled from b. In the reverse order the typed value would land on b or be lost.
        QCOMPARE(record("a")->real("thickness"), 21.0);
        QCOMPARE(record("b")->real("thickness"), 12.0);
        QCOMPARE(manager().wall_panel()->thickness_spin->value(), 12.0);
        QCOMPARE(manager().wall_panel()->shown_record_id(), QStringLiteral("b"));
        // Leaving the field now that it shows b changes nothing more.
        tab().plan_view->setFocus();
        QCOMPARE(recorded(history()), 1);
        history().undo();
        QCOMPARE(record("a")->real("thickness"), 8.0);
        QCOMPARE(record("b")->real("thickness"), 12.0);
    }

    void a_typed_width_never_reaches_an_item_of_another_kind() {
        add(door("d"));
        add(stairs("s"));
        select_only("d");
        type_only(manager().door_panel()->width_spin, "150");
        select_only("s");
        QCOMPARE(manager().current_panel(), manager().stairs_panel());
        // Doors and stairs both have a field called width, so a value sent to whatever is selected
        // now would be accepted by the stairs. The 150 cm must arrive at the door as 75.0 while
        // the stairs keep their 70.0.
        QCOMPARE(record("d")->real("width"), 75.0);
        QCOMPARE(record("s")->real("width"), 70.0);
        QCOMPARE(recorded(history()), 1);
    }

    void a_click_on_another_wall_confirms_the_edit_for_the_first() {
        add(wall("a", {100, 100}, {300, 100}));
        add(wall("b", {100, 300}, {300, 300}));
        select_only("a");
        type_only(manager().wall_panel()->thickness_spin, "32");
        // A click on the canvas takes the focus before the scene sees the press.
        ui.click({200, 300});
        // The point clicked lies on the middle of b. The press must still do its ordinary work and
        // select that wall after the focus change has committed 32 cm, or 16.0 units, to a.
        QCOMPARE(tab().selection.size(), 1);
        QCOMPARE(as_plan_item(tab().selection.front())->model()->id(), QStringLiteral("b"));
        QCOMPARE(record("a")->real("thickness"), 16.0);
        QCOMPARE(record("b")->real("thickness"), 8.0);
        QCOMPARE(recorded(history()), 1);
    }

    void a_room_name_being_typed_when_the_room_is_deleted_goes_with_it() {
        add(room("r"));
        select_only("r");
        type_only(manager().room_panel()->name_edit, "Garage");
        // Deleted with the focus still in the field (the Plan menu's action): the name is
        // confirmed first, then the room goes, and the dock stops showing it.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        // The key goes straight to the tab's handler. Sent to the widget with the focus, Delete
        // would only edit the text of the name.
        QVERIFY(tab().event_handler->handle_key_press(&del));
        QVERIFY(!record("r"));
        QCOMPARE(manager().current_panel(), manager().default_panel);
        // The field loses the focus after its room is gone, so there is no record left to commit
        // to and the count stays at two: the name and the deletion.
        tab().plan_view->setFocus();
        QCOMPARE(recorded(history()), 2);
        history().undo();
        // The first undo brings the room back with the name typed just before it was deleted, and
        // the second one takes back the name.
        QCOMPARE(record("r")->text("name"), QStringLiteral("Garage"));
        QVERIFY(tab().find_item_by_model_id("r"));
        history().undo();
        QCOMPARE(record("r")->text("name"), QStringLiteral("Pièce"));
    }

    void undo_with_a_value_still_being_typed_undoes_that_value() {
        add(wall("w", {0, 0}, {200, 0}));
        select_only("w");
        manager().wall_panel()->thickness_spin->stepBy(2); // 16 cm + 2 cm
        type_only(manager().wall_panel()->thickness_spin, "50");
        // The unified undo action, reached from the menu: the field keeps the focus.
        history().undo();
        // The pending 50 cm is committed first as a step of its own and then undone, so the wall
        // returns to 9.0, the result of the two arrow steps, and not to 8.0. Redo can then bring
        // the typed value back as 25.0.
        QCOMPARE(record("w")->real("thickness"), 9.0);
        QCOMPARE(manager().wall_panel()->thickness_spin->value(), 9.0);
        history().redo();
        QCOMPARE(record("w")->real("thickness"), 25.0);
        QCOMPARE(recorded(history()), 2);
    }

    void several_plan_items_show_an_inert_bulk_panel() {
        add(wall("a", {0, 0}, {200, 0}));
        add(wall("b", {0, 200}, {200, 200}));
        // The items are selected directly because select_only() would drop the first one when
        // choosing the second.
        tab().find_item_by_model_id("a")->setSelected(true);
        tab().find_item_by_model_id("b")->setSelected(true);
        QCOMPARE(manager().current_panel(), manager().panel(PanelId::Bulk));
        QCOMPARE(manager().context_label->text(), QStringLiteral("2 objets sélectionnés"));
        // Its edits are the annotator's: they must not reach what is selected on the other tab.
        QVERIFY(!manager().panel(PanelId::Bulk)->isEnabled());
        const int annotator_steps = recorded(*ui.window->context->history_manager);
        // A disabled panel takes no input, but its signal can still be emitted from code. Sending
        // it by hand checks that the receiving side ignores it too, in the annotator's history and
        // in the plan's.
        Q_EMIT manager().panel(PanelId::Bulk)->property_changed();
        QCOMPARE(recorded(*ui.window->context->history_manager), annotator_steps);
        QVERIFY(!history().can_undo());
    }

    void a_field_half_edited_when_the_tab_changes_goes_to_its_plan_record() {
        add(stairs("s"));
        select_only("s");
        type_only(manager().stairs_panel()->width_spin, "33");
        // The annotator's steps are counted before the change of tab, to show afterwards that the
        // commit went to the plan's history alone.
        const int annotator_steps = recorded(*ui.window->context->history_manager);
        ui.window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        QVERIFY(manager().current_panel() != manager().stairs_panel());
        // 33 cm is 16.5 units. The value must be committed while the stairs are still the record
        // shown, before the other tab brings up its own panel.
        QCOMPARE(record("s")->real("width"), 16.5);
        QCOMPARE(recorded(history()), 1);
        QCOMPARE(recorded(*ui.window->context->history_manager), annotator_steps);
        // Back on the plan (the scene is rebuilt), undo acts on the stairs shown.
        ui.window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        history().undo();
        // The record and the item's own view of it are both checked, because an item built with
        // the tab could otherwise keep pointing at an outdated record.
        QCOMPARE(record("s")->real("width"), 70.0);
        QCOMPARE(as_plan_item(tab().find_item_by_model_id("s"))->model()->real("width"), 70.0);
    }

    void edits_after_a_rebuild_reach_the_new_item() {
        add(furniture("m"));
        // Leaving the plan and coming back rebuilds its scene, so the item made by add() is
        // replaced. The edit must reach the new one: two steps of 1 cm raise the height from 50.0
        // to 51.0.
        ui.window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        ui.window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        select_only("m");
        manager().furniture_panel()->height_spin->stepBy(2);
        QCOMPARE(as_plan_item(tab().find_item_by_model_id("m"))->model()->real("height"), 51.0);
        QCOMPARE(recorded(history()), 1);
    }

    // ---- Texts, accessible names and keyboard order ------------------------------------------

    void fields_carry_their_texts_and_focus_order_data() {
        // The order column holds object names in Tab order, and accessible holds the matching
        // names position by position, so the two lists need the same length. Labels are listed
        // separately, since some panels have a colour button without a label beside it.
        QTest::addColumn<PanelId>("panel");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("accessible");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("wall") << PanelId::Wall << QStringList{"thickness_spin", "color_button"}
                              << QStringList{"Épaisseur du mur", "Choisir la couleur du mur"}
                              << QStringList{"Épaisseur :", "Couleur :"};
        QTest::newRow("door") << PanelId::Door
                              << QStringList{"style_combo", "width_spin", "color_button", "h_mirror_button",
                                             "v_mirror_button"}
                              << QStringList{"Style de porte", "Largeur de l'ouverture",
                                             "Choisir la couleur de l'ouverture",
                                             "Inverser la charnière de la porte",
                                             "Inverser le sens d'ouverture"}
                              << QStringList{"Style :", "Largeur :", "Couleur :"};
        QTest::newRow("furniture") << PanelId::Furniture
                                   << QStringList{"width_spin", "height_spin", "color_button"}
                                   << QStringList{"Largeur du mobilier", "Hauteur du mobilier",
                                                  "Choisir la couleur du mobilier"}
                                   << QStringList{"Largeur :", "Hauteur :", "Couleur :"};
        QTest::newRow("plan text") << PanelId::PlanText
                                   << QStringList{"content_edit", "size_spin", "color_button"}
                                   << QStringList{"Contenu du texte de plan", "Taille du texte de plan",
                                                  "Choisir la couleur du texte de plan"}
                                   << QStringList{"Contenu :", "Taille :"};
        QTest::newRow("stairs") << PanelId::Stairs << QStringList{"width_spin", "color_button"}
                                << QStringList{"Largeur de l'escalier", "Choisir la couleur de l'escalier"}
                                << QStringList{"Largeur :"};
        QTest::newRow("room") << PanelId::Room << QStringList{"name_edit", "color_button"}
                              << QStringList{"Nom de la pièce", "Choisir la couleur de la pièce"}
                              << QStringList{"Nom :"};
    }
    void fields_carry_their_texts_and_focus_order() {
        QFETCH(PanelId, panel);
        QFETCH(QStringList, order);
        QFETCH(QStringList, accessible);
        QFETCH(QStringList, labels);
        PropertyPanel* shown = manager().panel(panel);
        // The panel is brought to the front directly, with no record selected, because a widget
        // that is not on screen cannot take the focus.
        manager().property_stack->setCurrentWidget(shown);
        QStringList label_texts;
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            // The title changes with the record shown, so it is left out and only the row labels
            // are compared, in the order in which findChildren gives them.
            if (label->objectName() != QLatin1String("panelTitle")) {
                label_texts << label->text();
            }
        }
        QCOMPARE(label_texts, labels);
        auto* first = shown->findChild<QWidget*>(order.front());
        QVERIFY(first);
        // The cast is unchecked, so each row must name a panel derived from BaseToolPanel.
        static_cast<BaseToolPanel*>(shown)->focus_first_field();
        QVERIFY(first->hasFocus());
        QWidget* widget = first;
        for (int index = 0; index < order.size(); ++index) {
            QCOMPARE(widget->objectName(), order[index]);
            QCOMPARE(widget->accessibleName(), accessible[index]);
            QVERIFY(!widget->toolTip().isEmpty());
            // Walks on to the next place where Tab would stop. The chain also contains widgets
            // that pass their focus on, such as the line edit inside a spin box, widgets that do
            // not take Tab, and widgets outside this panel. The chain is a ring, so after the last
            // field the walk ends at the first one again instead of running off the end.
            do {
                widget = widget->nextInFocusChain();
            } while (widget->focusProxy() || !(widget->focusPolicy() & Qt::TabFocus) ||
                     !shown->isAncestorOf(widget));
        }
    }

    // Not a check: with RELEVIO_PANEL_SHOTS=folder it writes a picture of the dock for every plan
    // panel, in both themes, for a person to look at.
    void screenshots_of_every_plan_panel() {
        const QString folder = qEnvironmentVariable("RELEVIO_PANEL_SHOTS");
        // Without the variable the test is reported as skipped rather than passed, so an ordinary
        // run writes nothing.
        if (folder.isEmpty()) {
            QSKIP("set RELEVIO_PANEL_SHOTS to a folder to take the pictures");
        }
        QDir().mkpath(folder);
        // One record for each kind with a panel, plus a pocket door, since the door panel hides
        // its mirrors for that style.
        for (const RecordPtr& shown :
             {wall("w", {0, 0}, {200, 0}), door("d"), door("p", "pocket"), window_record("f"), furniture("m"),
              plan_text("t"), stairs("s"), room("r")}) {
            add(shown);
        }
        ui.window->resize(1400, 900);
        for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            ui.window->context->current_theme = theme;
            ui.window->context->settings_manager->set(QStringLiteral("theme"), theme.toStdString());
            ui.window->apply_theme();
            // Two themes, two dock widths and eight records give 32 pictures. The narrower width
            // is there to show whether the rows still fit.
            for (int width : {230, 190}) {
                ui.window->resizeDocks({ui.window->properties_dock}, {width}, Qt::Horizontal);
                for (const char* id : {"w", "d", "p", "f", "m", "t", "s", "r"}) {
                    select_only(QLatin1String(id));
                    // Gives the event loop time to finish the layout and painting after the change
                    // of selection, theme or width, so that the picture does not show a state in
                    // between.
                    QTest::qWait(400);
                    // The folder and the theme fill the first two markers together, then the width
                    // and the id take the remaining ones, giving names such as
                    // plan-dark-230-w.png.
                    ui.window->properties_dock->grab().save(QStringLiteral("%1/plan-%2-%3-%4.png")
                                                                .arg(folder, theme)
                                                                .arg(width)
                                                                .arg(QLatin1String(id)));
                }
            }
        }
    }
};

// The test class is declared with Q_OBJECT inside a .cpp file, so the code that moc generates for
// it has to be included here, after the class is complete. Without that include the program would
// not link.
RELEVIO_TEST_MAIN(TestPlanPanels)
#include "test_plan_panels.moc"
