// Sequences a user performs and a unit test of one piece rarely does: a keyboard command in the
// middle of a drag, an in-place edit still open when the window closes or a save starts, long undo
// and redo chains across transforms, groups, moves and deletions. Everything goes through the real
// window, its canvas, its actions and its history.

#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/annotator_tab.h"
#include "annotator/items/group_item.h"
#include "annotator/items/text_item.h"
#include "annotator/tools/edit_tool.h"
#include "annotator/tools/tool_manager.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/interactive_graphics_view.h"
#include "core/transforms/transform_service.h"
#include "panels/probe_properties_panel.h"
#include "panels/properties_manager.h"
#include "panels/text_properties_panel.h"
#include "project/project_file.h"
#include "project/zip_archive.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSet>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

// Drives one real main window with synthetic mouse events, key clicks and triggered actions, then
// checks the project records, the JSON a save would write, the scene items and the undo history.
// init() builds a fresh window before each test slot and cleanup() destroys it, so the accessors
// below are valid between those two calls. Tests usually load() records first, which leaves an
// empty history and a project marked as saved; step counts and "unsaved" checks start from that
// state. Records and items are mostly looked up again by id after a command, so that the checks
// follow what the project and scene hold at that moment. Answers to dialogs must be queued before
// the action that opens them.
class TestUserSequences : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // Not owned: init() hands the object over through install_user_dialogs() and keeps this
    // pointer to queue answers and read the questions asked.
    ScriptedUserDialogs* dialogs = nullptr;

    AppContext& context() { return *window->context; }
    ProjectManager& project() { return *context().project_manager; }
    InteractiveGraphicsView* view() { return window->canvas_view; }
    QGraphicsScene& scene() { return *context().scene; }
    HistoryManager& history() { return *context().history_manager; }

    // Maps the scene point to viewport pixels with the transform in force at the time of the call,
    // then delivers the event synchronously: when this returns, the handlers have run. `button` is
    // the one that changed and `buttons` the ones held afterwards, so a move passes NoButton with
    // LeftButton held, and a release passes LeftButton with none held.
    void send(QEvent::Type type, QPointF scene_point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* viewport = view()->viewport();
        const QPointF local = view()->viewportTransform().map(scene_point);
        QMouseEvent event(type, local, viewport->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(viewport, &event);
    }
    void press(QPointF p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); }
    void move_to(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); }
    void click(QPointF p) {
        press(p);
        release(p);
    }
    // Follows the order Qt delivers on a desktop: press, release, then a double-click event in
    // place of the second press, then the last release.
    void double_click(QPointF p) {
        click(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    // Two moves while the button is held, so the gesture has an intermediate position: from (300,
    // 300) to (350, 300) it passes through (325, 300). A test that must act in the middle of a
    // drag calls press() and move_to() itself.
    void drag(QPointF from, QPointF to) {
        press(from);
        move_to((from + to) / 2);
        move_to(to);
        release(to);
    }
    // Typed as on a keyboard: shortcuts (the tools' single letters) get their chance first.
    void type_into_view(const QString& text) { QTest::keyClicks(view(), text); }

    // A 1000 x 800 background holding these records, shown and saved, with empty histories.
    void load(const RecordList& records) {
        // Record positions in the tests are chosen to lie inside this 1000 x 800 area.
        QImage background(1000, 800, QImage::Format_ARGB32);
        background.fill(Qt::white);
        window->load_new_image_into_project(background, records);
        // Comes after the image is loaded, so that nothing done by loading can be undone and a
        // test can end by checking that no step is left.
        history().clear();
        project().work_is_saved = true;
        // One scene unit is one viewport pixel again, and the middle of the image is centred, so
        // the points the tests click on are reached at a known scale.
        view()->resetTransform();
        view()->centerOn(500, 400);
    }

    // Returns null when no annotation item carries the id. Call it again after an undo, a redo or
    // a rebuild rather than keeping the pointer, since the item may have been replaced.
    QGraphicsItem* item_of(const QString& id) {
        for (QGraphicsItem* item : scene().items()) {
            const AnnotationItemProtocol* annotation = as_annotation_item(item);
            if (annotation && annotation->model() && annotation->model()->id() == id) {
                return item;
            }
        }
        return nullptr;
    }
    // Searches the top level of the project only: a deleted record gives null, and so does one
    // that now sits inside a group.
    RecordPtr current(const QString& id) {
        for (const RecordPtr& record : project().annotations) {
            if (record->id() == id) {
                return record;
            }
        }
        return nullptr;
    }

    // Every id in the project, group children included, once per occurrence.
    static void collect_ids(const RecordList& records, QStringList& ids) {
        // Depth first, a parent before its children: a group g holding a and b gives g, a, b.
        // Duplicates are kept on purpose, because unique() relies on them.
        for (const RecordPtr& record : records) {
            ids << record->id();
            if (record->has_children()) {
                collect_ids(record->children(), ids);
            }
        }
    }
    QStringList all_ids() {
        QStringList ids;
        collect_ids(project().annotations, ids);
        return ids;
    }
    // A set drops repeats, so the sizes differ as soon as one id occurs twice: g, a, a gives 2
    // against 3. An empty list counts as unique.
    static bool unique(const QStringList& ids) {
        return QSet<QString>(ids.begin(), ids.end()).size() == ids.size();
    }

    // "project.json" exactly as a save writes it now.
    Json saved_json() {
        // Built from the live project state without writing a file; two calls can be compared to
        // prove that a chain of undo and redo came back to the same content.
        return build_project_json(QString(), window->image_adjustments(), project().layers,
                                  project().plan_objects, project().annotations);
    }

    // The scene shows exactly what the records say: every top-level record has its item, and every
    // item sits where its record puts it after a fresh rebuild.
    void verify_scene_matches_records() {
        // Bounds are copied by value before the rebuild, because the items that gave them may not
        // survive it. An item left at a stale place while its record moved shows up as a
        // difference between the two passes.
        QMap<QString, QRectF> before;
        for (const RecordPtr& record : project().annotations) {
            QGraphicsItem* item = item_of(record->id());
            QVERIFY2(item, qPrintable(QStringLiteral("no item for %1").arg(record->id())));
            before.insert(record->id(), item->sceneBoundingRect());
        }
        window->rebuild_scene_from_models();
        for (const RecordPtr& record : project().annotations) {
            QCOMPARE(item_of(record->id())->sceneBoundingRect(), before.value(record->id()));
        }
    }

    // `count` is the number of history steps expected, so a command that recorded two steps
    // instead of one leaves the project short of the state the caller checks.
    void undo_all(int count) {
        for (int i = 0; i < count; ++i) {
            window->unified_undo();
        }
    }
    void redo_all(int count) {
        for (int i = 0; i < count; ++i) {
            window->unified_redo();
        }
    }

private Q_SLOTS:
    void init() {
        // Settings are wiped before the window is built, so that nothing stored by an earlier test
        // or run can reach its constructor.
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
        QFile::remove(AppSettingsManager::default_file_path());
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        dialogs = scripted.get();
        // Installed before the window exists; the raw pointer is taken just above because the
        // unique_ptr is empty after the move.
        install_user_dialogs(std::move(scripted));
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        window->resize(1200, 900);
        window->show();
        // Text edited in place takes the keyboard focus only in an active window, as on a desktop.
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        view()->setFocus();
        // The tab is chosen before the tool is activated. The assertion below guards the gestures
        // of all the tests: selecting, dragging and double-clicking are done with the edit tool.
        window->tab_bar->setCurrentIndex(1);
        window->annotator_tab_widget->activate_default_tool();
        QVERIFY(dynamic_cast<EditTool*>(context().tool_manager->get_active_tool()));
    }
    void cleanup() {
        // Must precede the reset, since project() goes through the window. Several tests end with
        // unsaved changes; the flag is set back so that teardown starts from a saved project.
        project().work_is_saved = true;
        window.reset();
    }

    // ---- In-place text editing ----------------------------------------------------------------

    void clicking_another_item_ends_a_text_edit_as_one_undo_step() {
        // The edit must end through the click on the shape alone: no key confirms it. The checks
        // use endsWith(), so they hold whether the typing was added to "Salle" or replaced it.
        const RecordPtr text = make_text({300, 300}, {{"text", "Salle"}});
        const RecordPtr shape = make_shape({700, 500});
        load({text, shape});
        double_click({300, 300});
        auto* text_item = dynamic_cast<TextItem*>(item_of(text->id()));
        QVERIFY(text_item && text_item->is_editing());
        type_into_view(QStringLiteral(" 12"));
        QCOMPARE(text->text("text"), QStringLiteral("Salle")); // still being typed

        // One click has two effects to check: the open edit is written to the record, and the
        // shape under the pointer becomes the selection that the delete action works on.
        click({700, 500});
        QVERIFY(!text_item->is_editing());
        QVERIFY(current(text->id())->text("text").endsWith(QStringLiteral(" 12")));
        QVERIFY(!project().work_is_saved);
        QVERIFY(item_of(shape->id())->isSelected());
        // The Delete key now deletes the clicked shape, not letters of the text.
        window->delete_action->trigger();
        QVERIFY(!current(shape->id()));
        QVERIFY(current(text->id())->text("text").endsWith(QStringLiteral(" 12")));

        // Steps come back in reverse order. The redo further down replays just the text edit, the
        // older of the two, and leaves the deletion undone.
        window->unified_undo(); // the deletion
        window->unified_undo(); // the text edit
        QCOMPARE(current(text->id())->text("text"), QStringLiteral("Salle"));
        QVERIFY(current(shape->id()));
        window->unified_redo();
        QVERIFY(current(text->id())->text("text").endsWith(QStringLiteral(" 12")));
    }

    // Cancelling refuses the close but does not throw the edit away: the typed letter is already
    // in the record when the question is asked, which is also why there is a change to ask about.
    void closing_during_a_text_edit_asks_and_keeps_the_text() {
        const RecordPtr text = make_text({300, 300}, {{"text", "Salle"}});
        load({text});
        double_click({300, 300});
        type_into_view(QStringLiteral("X"));
        dialogs->choice_answers.push_back(2); // "Annuler"
        QVERIFY(!window->close());
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Modifications non enregistrées"));
        QVERIFY(current(text->id())->text("text").contains(QLatin1Char('X')));
        QVERIFY(window->isVisible());
    }

    // The edit is still open when the save starts, so the text has to reach the record before the
    // JSON is built. The check reads the file back instead of the project in memory.
    void saving_during_a_text_edit_writes_the_typed_text() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("edit.rvproj"));
        const RecordPtr text = make_text({300, 300}, {{"text", "Salle"}});
        load({text});
        double_click({300, 300});
        type_into_view(QStringLiteral("Z"));
        dialogs->file_answers.push_back(path);
        QVERIFY(project().save_project_as());
        const Json stored =
            parse_json_text(ZipReader(path).read_entry(QStringLiteral("project.json"), 1 << 20));
        QVERIFY(QString::fromStdString(stored["annotations"][0]["text"].get<std::string>()).contains(u'Z'));
        QVERIFY(project().work_is_saved);
    }

    // ---- A value typed in a panel and not confirmed ---------------------------------------------

    void closing_with_a_number_half_typed_asks_and_keeps_it() {
        const RecordPtr probe = make_probe({300, 300}, {340, 340}, {{"number", "4"}});
        load({probe});
        // Selecting the item brings the probe into the panel whose field is used next.
        item_of(probe->id())->setSelected(true);
        QLineEdit* number = window->properties_manager->probe_panel()->number_edit;
        number->setFocus();
        // Without the selection, the keys would be added to the existing "4" instead of replacing
        // it.
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("99"));
        // Typing alone has changed nothing in the project yet. The close must therefore take in
        // the pending value first and look at the saved flag afterwards; in the other order it
        // would close without asking and lose "99".
        QVERIFY(project().work_is_saved);
        dialogs->choice_answers.push_back(2); // "Annuler"
        QVERIFY(!window->close());
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Modifications non enregistrées"));
        QCOMPARE(current(probe->id())->text("number"), QStringLiteral("99"));
    }

    // Same rule as for the in-place edit, but the pending text sits in a panel widget. Everything
    // is selected before typing, so the stored text can be compared exactly.
    void saving_with_text_typed_in_the_panel_writes_it() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("panneau.rvproj"));
        const RecordPtr text = make_text({300, 300}, {{"text", "Salle"}});
        load({text});
        item_of(text->id())->setSelected(true);
        QPlainTextEdit* content = window->properties_manager->text_panel()->content_edit;
        content->setFocus();
        content->selectAll();
        QTest::keyClicks(content, QStringLiteral("Cuisine"));
        dialogs->file_answers.push_back(path);
        QVERIFY(project().save_project_as());
        const Json stored =
            parse_json_text(ZipReader(path).read_entry(QStringLiteral("project.json"), 1 << 20));
        QCOMPARE(QString::fromStdString(stored["annotations"][0]["text"].get<std::string>()),
                 QStringLiteral("Cuisine"));
    }

    // Matches the full visible text of the action and returns null if there is none. Although it
    // stands among the slots, Qt Test does not run it as a test, because it takes an argument and
    // returns a value.
    QAction* edit_menu_action(const QString& text) {
        for (QAction* action : window->ann_edit_menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    void a_command_from_a_menu_keeps_the_number_typed_before_it_as_its_own_step() {
        const RecordPtr probe = make_probe({300, 300}, {340, 340}, {{"number", "4"}});
        load({probe});
        item_of(probe->id())->setSelected(true);
        QLineEdit* number = window->properties_manager->probe_panel()->number_edit;
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("99"));
        QAction* legend = edit_menu_action(QStringLiteral("Insérer la légende des résultats"));
        QVERIFY(legend);
        // trigger() does not move the keyboard focus, so the pending number cannot rely on the
        // field losing focus: the command itself has to bring it in, before its own step.
        legend->trigger();
        QCOMPARE(current(probe->id())->text("number"), QStringLiteral("99"));
        QCOMPARE(project().annotations.size(), std::size_t(2));

        window->unified_undo(); // the legend
        QCOMPARE(project().annotations.size(), std::size_t(1));
        QCOMPARE(current(probe->id())->text("number"), QStringLiteral("99"));
        window->unified_undo(); // the number
        QCOMPARE(current(probe->id())->text("number"), QStringLiteral("4"));
        // Two undos emptied the history, so the number and the legend made exactly one step each.
        QVERIFY(!context().history_service->can_undo());
    }

    // Return already records the value; the command that follows must not record it a second time.
    // Both kinds of field are tried, a line edit and a spin box.
    void a_value_confirmed_with_return_then_a_command_make_two_steps() {
        const RecordPtr probe = make_probe({300, 300}, {340, 340}, {{"number", "4"}, {"box_size", 25}});
        load({probe});
        ProbePropertiesPanel* panel = window->properties_manager->probe_panel();
        for (QWidget* field :
             {static_cast<QWidget*>(panel->number_edit), static_cast<QWidget*>(panel->box_size_spin)}) {
            // The inserted legend takes the selection: the probe is selected again for the next field.
            context().scene->clearSelection();
            item_of(probe->id())->setSelected(true);
            field->setFocus();
            // Ctrl+A works in both fields through the common QWidget pointer, so the new value
            // replaces the old one: "50" instead of digits mixed with 25.
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, field == panel->number_edit ? QStringLiteral("7") : QStringLiteral("50"));
            QTest::keyClick(field, Qt::Key_Return);
            edit_menu_action(QStringLiteral("Insérer la légende des résultats"))->trigger();
        }
        QCOMPARE(current(probe->id())->text("number"), QStringLiteral("7"));
        QCOMPARE(current(probe->id())->integer("box_size"), 50);
        // Counting until the history is empty catches an extra step as well as a missing one: two
        // fields, each with one value and one legend, give 4.
        int steps = 0;
        while (context().history_service->can_undo()) {
            window->unified_undo();
            ++steps;
        }
        QCOMPARE(steps, 4);
        QCOMPARE(current(probe->id())->text("number"), QStringLiteral("4"));
        QCOMPARE(current(probe->id())->integer("box_size"), 25);
    }

    // Neither way out sends a confirming key or a click in the scene, so the switch itself must
    // write the text to the record.
    void switching_tool_or_tab_ends_a_text_edit() {
        const RecordPtr text = make_text({300, 300}, {{"text", "Salle"}});
        load({text});
        double_click({300, 300});
        type_into_view(QStringLiteral("A"));
        context().tool_manager->activate_tool(QStringLiteral("tool_shape"));
        QVERIFY(current(text->id())->text("text").contains(u'A'));

        // The shape tool is still active here, and a double click opens the text only with the
        // edit tool.
        window->annotator_tab_widget->activate_default_tool();
        double_click({300, 300});
        type_into_view(QStringLiteral("B"));
        window->tab_bar->setCurrentIndex(0);
        QVERIFY(current(text->id())->text("text").contains(u'B'));
    }

    // ---- Keyboard commands during a drag --------------------------------------------------------

    void delete_during_a_drag_removes_the_item_and_the_drag_ends() {
        const RecordPtr shape = make_shape({300, 300});
        load({shape});
        press({300, 300});
        move_to({340, 320});
        // The button is still held: the item disappears while the gesture that refers to it is
        // open.
        window->delete_action->trigger();
        QVERIFY(!current(shape->id()));
        move_to({380, 340}); // once read a destroyed item
        release({380, 340});
        QCOMPARE(history().can_undo(), true);
        // A single undo must restore the shape and empty the history. If the release had recorded
        // a move, a second step would remain.
        window->unified_undo();
        // Back where it was before the drag: the abandoned drag moved nothing.
        QCOMPARE(current(shape->id())->point("position"), QPointF(300, 300));
        QVERIFY(!history().can_undo());
    }

    void undo_during_a_drag_abandons_the_drag() {
        const RecordPtr first = make_shape({300, 300});
        load({first});
        drag({300, 300}, {350, 300}); // one step to undo
        QCOMPARE(current(first->id())->point("position"), QPointF(350, 300));
        press({350, 300});
        move_to({400, 400});
        // Takes back the finished first drag, from (350, 300) to (300, 300). The unfinished one,
        // already at (400, 400), has no step of its own and must vanish with it.
        window->unified_undo();
        move_to({420, 420});
        release({420, 420});
        QCOMPARE(current(first->id())->point("position"), QPointF(300, 300));
        // The later move and release added no step, and the undone drag can still be redone.
        QVERIFY(!history().can_undo());
        QVERIFY(history().can_redo());
        verify_scene_matches_records();
    }

    void rotation_during_a_drag_leaves_no_dangling_gesture() {
        const RecordPtr shape = make_shape({300, 300});
        load({shape});
        press({300, 300});
        move_to({330, 330});
        // The rotation changes the geometry under an open gesture. One undo then has to give (300,
        // 300) exactly: neither the offset of (30, 30) dragged so far nor a step from the release
        // may remain.
        QVERIFY(context().transform_service->rotate(90));
        move_to({360, 360});
        release({360, 360});
        window->unified_undo();
        QCOMPARE(current(shape->id())->point("position"), QPointF(300, 300));
    }

    // ---- Groups selected with the rubber band ---------------------------------------------------

    void a_rubber_banded_group_moves_once_and_can_be_ungrouped() {
        const RecordPtr a = make_shape({300, 300});
        const RecordPtr b = make_shape({400, 300});
        load({make_group({a, b})});
        // Starts on an empty spot, so it draws a band instead of moving something.
        drag({150, 150}, {550, 450}); // the band covers the group and its children
        QVERIFY(window->ungroup_action->isEnabled());
        drag({300, 300}, {350, 320});
        // The offset is (50, 20), so (300, 300) becomes (350, 320). If the group and its selected
        // children were each moved, the shape would end at (400, 340).
        QCOMPARE(a->point("position"), QPointF(350, 320));
        QCOMPARE(b->point("position"), QPointF(450, 320));
        verify_scene_matches_records();
        window->unified_undo();
        QCOMPARE(a->point("position"), QPointF(300, 300));
    }

    // ---- Identity across long undo and redo chains ----------------------------------------------

    void rotate_move_delete_undone_and_redone_leaves_the_shape_deleted() {
        const RecordPtr shape = make_shape({300, 300});
        const RecordPtr other = make_shape({700, 500});
        load({shape, other});
        QVERIFY(context().transform_service->rotate(90));
        // Read from the record because the rotation has moved the shape; the drag has to start
        // where it now stands.
        const QPointF rotated = current(shape->id())->point("position");
        drag(rotated, rotated + QPointF(40, 0));
        // The delete action works on the selection, so this must hold for the third step to exist.
        QVERIFY(item_of(shape->id())->isSelected());
        window->delete_action->trigger();
        const Json after = saved_json();
        // The second round starts from a project already rebuilt by undo and redo, so a difference
        // that appears only after one full cycle is caught too. On a mismatch the whole JSON is
        // printed.
        for (int round = 0; round < 2; ++round) {
            undo_all(3);
            QCOMPARE(current(shape->id())->point("position"), QPointF(300, 300));
            redo_all(3);
            QVERIFY2(saved_json() == after, saved_json().dump(1).c_str());
            QVERIFY(!current(shape->id()));
            verify_scene_matches_records();
        }
    }

    void rotate_move_group_undone_and_redone_keeps_ids_unique() {
        const RecordPtr a = make_shape({300, 300});
        const RecordPtr b = make_shape({500, 300});
        load({a, b});
        QVERIFY(context().transform_service->flip(QStringLiteral("horizontal")));
        const QPointF where = current(a->id())->point("position");
        drag(where, where + QPointF(0, 30));
        // Both are selected explicitly, whatever the drag left selected, because grouping needs
        // the two shapes.
        item_of(b->id())->setSelected(true);
        item_of(a->id())->setSelected(true);
        window->group_action->trigger();
        QCOMPARE(project().annotations.size(), std::size_t(1));
        const Json after = saved_json();
        for (int round = 0; round < 2; ++round) {
            undo_all(3);
            // Checked on both sides of the chain: a shape left at the top level while the group
            // also holds it would make its id appear twice.
            QVERIFY(unique(all_ids()));
            QCOMPARE(project().annotations.size(), std::size_t(2));
            redo_all(3);
            QVERIFY(unique(all_ids()));
            QVERIFY2(saved_json() == after, saved_json().dump(1).c_str());
            verify_scene_matches_records();
        }
    }

    void a_move_after_a_redone_grouping_moves_the_group_it_shows() {
        const RecordPtr a = make_shape({300, 300});
        const RecordPtr b = make_shape({500, 300});
        load({a, b});
        item_of(a->id())->setSelected(true);
        item_of(b->id())->setSelected(true);
        window->group_action->trigger();
        // Starts on one child but must move the whole group: both shapes go from y = 300 to 360.
        drag({300, 300}, {300, 360});
        const Json after = saved_json();
        undo_all(2);
        redo_all(2);
        QVERIFY2(saved_json() == after, saved_json().dump(1).c_str());
        verify_scene_matches_records();
        // The record is fetched again from the project after the redo, so the check reads the
        // group now in use and not one remembered from before the undo.
        const RecordPtr group = project().annotations.front();
        for (const RecordPtr& child : group->children()) {
            QCOMPARE(child->point("position").y(), 360.0);
        }
    }

    void crop_merge_and_ungroup_chain_round_trips() {
        const RecordPtr a = make_shape({300, 300}, {{"layer_id", "second"}});
        const RecordPtr b = make_shape({500, 300}, {{"layer_id", "second"}});
        const RecordPtr group = make_group({a, make_text({600, 400})});
        load({group, b});
        // Set after load() and before the first command, so the layers two of the records name by
        // id are part of the state that the chain has to restore.
        project().layers = Json::array({{{"id", "default"}, {"name", "Calque 1"}, {"visible", true}},
                                        {{"id", "second"}, {"name", "Calque 2"}, {"visible", true}}});
        // The crop keeps x from 100 to 800 and y from 100 to 700, which contains the positions of
        // all three objects.
        QVERIFY(context().transform_service->crop(QRectF(100, 100, 700, 600)));
        item_of(group->id())->setSelected(true);
        window->ungroup_action->trigger();
        QVERIFY(context().transform_service->rotate(-90));
        const Json after = saved_json();
        undo_all(3);
        QVERIFY(unique(all_ids()));
        // Crop, ungroup and rotation undone leave the group and b at the top level: 2 entries.
        // While ungrouped there are 3.
        QCOMPARE(saved_json()["annotations"].size(), std::size_t(2));
        redo_all(3);
        QVERIFY2(saved_json() == after, saved_json().dump(1).c_str());
        QVERIFY(unique(all_ids()));
        verify_scene_matches_records();
    }
};

// Q_OBJECT is used in a .cpp file here, so the matching .moc file has to be included after the
// class for its meta-object code to be built.
RELEVIO_TEST_MAIN(TestUserSequences)
#include "test_user_sequences.moc"
