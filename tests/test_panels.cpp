/*
 * Works the properties panels through the widgets a user touches and checks what reaches the
 * selected record, the undo history and the tools' styles. Selecting an item makes the manager
 * show its panel; an edit then goes to the record as undoable commands, while with nothing
 * selected the same widgets change the style of the tool and leave the history empty. Edit tests
 * mostly run as a table: a slot ending in _data supplies a gesture, a field, the expected JSON and
 * the number of undo steps, and check_gesture does the rest. Panels are built on first use, so
 * asking the manager for one can create it.
 */
#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/tools/tool_manager.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "base/widgets/dock_widgets.h"
#include "core/history_manager.h"
#include "core/interactive_graphics_view.h"
#include "plan/plan_drawer_tab.h"
#include "panels/bulk_properties_panel.h"
#include "panels/furniture_properties_panel.h"
#include "panels/highlight_properties_panel.h"
#include "panels/legend_properties_panel.h"
#include "panels/logo_properties_panel.h"
#include "panels/multi_select_panel.h"
#include "panels/probe_properties_panel.h"
#include "panels/properties_manager.h"
#include "panels/shape_properties_panel.h"
#include "panels/text_properties_panel.h"
#include "panels/zone_properties_panel.h"
#include "panels/zpso_properties_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>

using namespace relevio;
using namespace relevio::tests;

// Lets PanelId be stored in a QVariant, as the test table columns below require. The macro has to
// stand outside any namespace.
Q_DECLARE_METATYPE(relevio::PanelId)

namespace {

// What a user does to one control of the panel shown for a record.
using Gesture = std::function<void(PropertiesManager&)>;

// Replaces the content of a line edit and confirms it with Return.
void type_and_return(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // Without this the typed text would join the old one: "12b" typed into a field that holds "3"
    // would not give "12b".
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Steps a spin box as its arrows do. Each step is a change of its own, so callers expect as many
// undo steps as there are steps here.
void spin_up(QAbstractSpinBox* spin, int steps = 1) {
    for (int i = 0; i < steps; ++i) {
        spin->stepUp();
    }
}

// Types a number and confirms it. The digits arrive one key at a time, yet callers expect a single
// undo step: typing 250 must not record 2, then 25, then 250.
void type_in_spin(QSpinBox* spin, const QString& text) {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

// Picks a combo entry by its text. Choosing the entry that is already current emits no change, so
// a gesture has to name another one.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    // A failed check here marks the test as failed and leaves this helper, but the caller carries
    // on.
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Clicks any button, check box or radio button. On a check box this flips the state, so a box that
// starts ticked ends unticked, which is why several rows below expect false. A disabled button
// ignores the click.
void tick(QAbstractButton* button) {
    button->click();
}

} // namespace

// Fixture shared by the panel tests. Each slot, and each row of a table, gets its own window from
// init and loses it in cleanup.
class TestPanels : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;
    // Owns the window. The plain pointers after it lead into objects that belong to the window and
    // mean nothing once it is reset.
    std::unique_ptr<MainWindow> window;
    AnnotatorTab* tab = nullptr;
    AppContext* context = nullptr;
    PropertiesManager* manager = nullptr;

    // Read through context at each call, so it follows the window that init has just built.
    HistoryManager& history() { return *context->history_manager; }

    // Puts a record in the scene and returns its item, without selecting it.
    QGraphicsItem* add(const RecordPtr& record) { return show_in_scene(*window, record); }

    // Makes the given items the whole selection; an empty list leaves nothing selected. Items are
    // selected one after the other, so with several of them the manager may pass through a
    // single-item state before the final one.
    void select_only(const QList<QGraphicsItem*>& items) {
        context->scene->clearSelection();
        for (QGraphicsItem* item : items) {
            item->setSelected(true);
        }
    }

    // Undoes everything and says how many undo steps there were.
    int undo_all() {
        // Counting doubles as cleaning up: when it returns, nothing is left to undo, so a test can
        // run several gestures in a row and count each on its own. An empty history gives 0.
        int count = 0;
        while (history().can_undo()) {
            history().undo();
            ++count;
        }
        return count;
    }

    // Expects an annotation item: the result of as_annotation_item is used without a null check.
    RecordPtr record_of(QGraphicsItem* item) { return as_annotation_item(item)->model(); }

    // A user gesture on the panel of the selected item reaches the record as `expected` in
    // `commands` undo steps, and undoing them gives the record back exactly.
    void check_gesture(QGraphicsItem* item, const Gesture& gesture, const char* field, const Json& expected,
                       int commands) {
        // Needs an empty history on entry, or the next check stops it. Since it undoes what the
        // gesture did, calls can follow one another on the same item.
        select_only({item});
        QVERIFY(!history().can_undo()); // showing a record records nothing
        // Keeps the whole record and not just the edited field, so that a side effect on another
        // field that undo does not restore is caught at the end.
        const Json before = record_of(item)->to_json();
        gesture(*manager);
        // Comparing dumped text keeps number types apart, 90 being different from 90.0, and makes
        // a failure readable.
        QCOMPARE(QString::fromStdString(record_of(item)->get(field).dump()),
                 QString::fromStdString(expected.dump()));
        QCOMPARE(undo_all(), commands);
        QCOMPARE(QString::fromStdString(record_of(item)->to_json().dump()),
                 QString::fromStdString(before.dump()));
    }

private Q_SLOTS:
    // Runs before each test and each table row. Leftover settings would change results: a probe
    // colour picked in one row is stored as probe_last_color and could come back as a default in
    // the next.
    void init() {
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
        QFile::remove(AppSettingsManager::default_file_path());
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        dialogs = scripted.get();
        // Installed before the window is built, so that any question, even an early one, goes to
        // the script and no real dialog can block the run.
        install_user_dialogs(std::move(scripted));
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        // Tab 1 is the annotator, where the items and tools of these tests live.
        window->tab_bar->setCurrentIndex(1);
        tab = window->annotator_tab_widget;
        context = window->context;
        manager = window->properties_manager;
        // A failed check in init makes Qt Test skip the test itself, so the slots can use manager
        // without checking it.
        QVERIFY(manager);
    }
    // Qt Test calls this after a failed test too, so an aborted slot still releases its window.
    // The work is marked as saved before the window goes.
    void cleanup() {
        context->project_manager->work_is_saved = true;
        window.reset();
    }

    // ---- The manager: which panel, which title, which hint ----------------------------------

    void stack_holds_the_panels_in_their_order() {
        // Index 0 first: the default, the annotator panels, then the six plan panels.
        for (int index = 0; index < PANEL_COUNT; ++index) {
            // The enum value is the index in the stack. Asking for a panel builds it, so this loop
            // also shows that building one leaves the others in their places.
            QCOMPARE(manager->property_stack->indexOf(manager->panel(static_cast<PanelId>(index))), index);
        }
        // ZPSO closes the annotator panels at 10; the six plan places run from Wall at 11 to Room
        // at 16.
        QCOMPARE(manager->property_stack->indexOf(manager->zpso_panel()), 10);
        QCOMPARE(manager->property_stack->count(), PANEL_COUNT);
        // A panel installed in a held place takes it, whatever the installation order.
        auto* room = new PropertyPanel;
        auto* wall = new PropertyPanel;
        // Room, the later place, is filled before Wall on purpose of the check: neither
        // installation may shift the other.
        manager->install_plan_panel(PanelId::Room, room);
        manager->install_plan_panel(PanelId::Wall, wall);
        QCOMPARE(manager->property_stack->indexOf(wall), 11);
        QCOMPARE(manager->property_stack->indexOf(room), 16);
        QCOMPARE(manager->panel(PanelId::Room), room);
        // The typed accessor gives null here, since a plain PropertyPanel and not a real room
        // panel was put in that place.
        QVERIFY(!manager->room_panel());
    }

    // One row for each kind of item. The sampling point and the SV probe differ by probe_type but
    // share a panel and a title.
    void panel_title_and_hint_follow_the_selected_item_data() {
        QTest::addColumn<RecordPtr>("record");
        QTest::addColumn<PanelId>("panel");
        QTest::addColumn<QString>("title");
        QTest::newRow("sampling point")
            << make_probe({10, 10}, {60, 60}) << PanelId::Probe << QStringLiteral("Propriétés - Sondage");
        QTest::newRow("SV probe") << make_probe({10, 10}, {60, 60}, {{"probe_type", "sv"}}) << PanelId::Probe
                                  << QStringLiteral("Propriétés - Sondage");
        QTest::newRow("text") << make_text({40, 40}) << PanelId::Text << QStringLiteral("Propriétés - Texte");
        QTest::newRow("logo") << make_logo({40, 40}) << PanelId::Logo << QStringLiteral("Propriétés - Logo");
        QTest::newRow("highlight") << make_highlight({{0, 0}, {50, 0}, {50, 50}}) << PanelId::Highlight
                                   << QStringLiteral("Propriétés - Surbrillance");
        QTest::newRow("zone") << make_zone({{0, 0}, {80, 0}, {80, 80}}) << PanelId::Zone
                              << QStringLiteral("Propriétés - Zone");
        QTest::newRow("shape") << make_shape({40, 40}) << PanelId::Shape
                               << QStringLiteral("Propriétés - Forme");
        QTest::newRow("legend") << make_legend({40, 40}) << PanelId::Legend
                                << QStringLiteral("Propriétés - Légende");
        QTest::newRow("ZPSO") << make_zpso({40, 40}, {90, 40}) << PanelId::Zpso
                              << QStringLiteral("Propriétés - ZPSO");
        // A group is one selected item, yet it has the multiple-selection panel; the bulk panel is
        // for several separate items.
        QTest::newRow("group") << make_group({make_shape({10, 10}), make_text({30, 30})}) << PanelId::Multi
                               << QStringLiteral("Propriétés - Sélection Multiple");
    }
    void panel_title_and_hint_follow_the_selected_item() {
        QFETCH(RecordPtr, record);
        QFETCH(PanelId, panel);
        QFETCH(QString, title);
        QGraphicsItem* item = add(record);
        select_only({item});
        // Selecting the item is enough: the manager reacts to the scene's selection with no
        // further call.
        QCOMPARE(manager->current_panel(), manager->panel(panel));
        QCOMPARE(window->properties_dock->windowTitle(), title);
        QCOMPARE(manager->context_label->text(), title + QStringLiteral(" — sélection active"));
        // The window is not shown in this test, so isVisible would be false for any widget;
        // isHidden tells whether the label itself was hidden.
        QVERIFY(!manager->context_label->isHidden());
        // Filling the widgets from a record changes their values, and those changes must not be
        // taken for user edits.
        QVERIFY(!history().can_undo());
    }

    void several_items_show_the_bulk_panel_and_a_group_its_count() {
        QGraphicsItem* probe = add(make_probe({10, 10}, {60, 60}));
        QGraphicsItem* text = add(make_text({200, 200}));
        select_only({probe, text});
        // Two unrelated kinds selected together go to the bulk panel, with the count in both the
        // hint and the panel's own title.
        QCOMPARE(manager->current_panel(), manager->panel(PanelId::Bulk));
        QCOMPARE(window->properties_dock->windowTitle(), QStringLiteral("Propriétés - Édition en Masse"));
        QCOMPARE(manager->context_label->text(), QStringLiteral("2 objets sélectionnés"));
        QCOMPARE(manager->bulk_edit_panel()->title_label->text(), QStringLiteral("2 objets sélectionnés"));

        QGraphicsItem* group =
            add(make_group({make_shape({10, 10}), make_text({30, 30}), make_shape({90, 90})}));
        select_only({group});
        // For a group the count is that of its members, 3, although the scene has one selected
        // item.
        QCOMPARE(manager->multi_panel()->title_label->text(), QStringLiteral("3 objets sélectionnés"));
    }

    // Typing a value then Return is one step; Return on a value the record already holds, or
    // leaving the field, adds none.
    void a_typed_value_confirmed_with_return_is_one_undo_step() {
        QGraphicsItem* probe = add(make_probe({10, 10}, {60, 60}, {{"number", "4"}}));
        select_only({probe});
        ProbePropertiesPanel* panel = manager->probe_panel();
        type_in_spin(panel->box_size_spin, QStringLiteral("50"));
        // Confirms 50 a second time. With the unchanged number retyped below and the focus moved
        // away, that makes three chances to record an empty step.
        QTest::keyClick(panel->box_size_spin, Qt::Key_Return);
        type_and_return(panel->number_edit, QStringLiteral("4"));
        panel->font_family_combo->setFocus();
        QCOMPARE(record_of(probe)->integer("box_size"), 50);
        // One step for the whole sequence, and undoing it brings the box back from 50 to its
        // default of 25.
        QCOMPARE(undo_all(), 1);
        QCOMPARE(record_of(probe)->integer("box_size"), 25);
    }

    void one_probe_after_another_refills_without_switching() {
        QGraphicsItem* first = add(make_probe({10, 10}, {60, 60}, {{"number", "4"}}));
        QGraphicsItem* second = add(make_probe({300, 10}, {360, 60}, {{"number", "7"}}));
        select_only({first});
        // The spy is created after the first selection, so the switch to the probe panel is not
        // counted.
        QSignalSpy switches(manager, &PropertiesManager::panel_switched);
        // Hands the second probe straight to the manager. The panel type is the same, so the
        // fields are refilled, number 7 replacing 4, and no switch is announced.
        manager->update_for_context({second}, QStringLiteral("tool_edit"));
        QCOMPARE(switches.count(), 0);
        QCOMPARE(manager->probe_panel()->number_edit->text(), QStringLiteral("7"));
        QCOMPARE(window->properties_dock->windowTitle(), QStringLiteral("Propriétés - Sondage"));
    }

    // One row for each tool, with the panel and the hint it brings up. via_button tells whether
    // the tool can be chosen by its button in this test or has to be named to the manager.
    void panel_and_hint_follow_the_active_tool_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<PanelId>("panel");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("via_button");
        // The hint for a tool that has no text of its own, such as ZPSO, amiante or crop.
        const QString fallback = PropertiesManager::DEFAULT_HINT;
        QTest::newRow("edit")
            << "tool_edit" << PanelId::Default
            << "Astuce : utilisez l'outil Sélection pour déplacer ou modifier les objets existants." << true;
        QTest::newRow("prelevement")
            << "tool_prelevement" << PanelId::Probe
            << "Outil Prélèvement prêt : cliquez pour placer un nouveau point de prélèvement." << true;
        QTest::newRow("sv") << "tool_sv" << PanelId::Probe
                            << "Outil Sondage vertical prêt : cliquez pour ajouter une nouvelle sondage."
                            << true;
        QTest::newRow("sd") << "tool_sd" << PanelId::Probe
                            << "Outil Sondage diagonal prêt : cliquez pour ajouter une nouvelle sondage."
                            << true;
        // The tool shows the default panel although a placed ZPSO has a panel of its own; the logo
        // tool below does the same.
        QTest::newRow("zpso") << "tool_zpso" << PanelId::Default << fallback << false;
        QTest::newRow("text") << "tool_text" << PanelId::Text
                              << "Outil Texte prêt : cliquez sur le plan pour ajouter un bloc texte." << true;
        QTest::newRow("zone") << "tool_zone" << PanelId::Zone
                              << "Outil Zone prêt : définissez des zones nommées pour votre plan." << true;
        QTest::newRow("logo") << "tool_logo" << PanelId::Default
                              << "Outil Logo prêt : importez et positionnez un logo sur le plan." << true;
        QTest::newRow("amiante") << "tool_amiante" << PanelId::Default << fallback << true;
        QTest::newRow("shape")
            << "tool_shape" << PanelId::Shape
            << "Outil Forme prêt : cliquez-glissez pour dessiner un rectangle ou une ellipse." << true;
        QTest::newRow("highlight") << "tool_highlight" << PanelId::Highlight
                                   << "Outil Surbrillance prêt : surlignez une zone pour attirer l'attention."
                                   << true;
        QTest::newRow("crop") << "tool_crop" << PanelId::Default << fallback << false;
    }
    void panel_and_hint_follow_the_active_tool() {
        QFETCH(QString, tool);
        QFETCH(PanelId, panel);
        QFETCH(QString, hint);
        QFETCH(bool, via_button);
        // Leave the default panel first, so that every row shows a real switch.
        tab->tool_buttons.value(QStringLiteral("tool_text"))->click();
        // The text tool was chosen just before, so even the rows that expect the default panel
        // have to leave another one.
        if (via_button) {
            tab->tool_buttons.value(tool)->click();
        } else {
            // These tools hand over to the edit tool at once (a dialog, a crop frame): the manager
            // is asked directly what it shows for them.
            manager->update_for_context({}, tool);
        }
        QCOMPARE(manager->current_panel(), manager->panel(panel));
        QCOMPARE(manager->context_label->text(), hint);
        // The dock title comes from the same static table that panel_title reads, so it is
        // compared with that and not spelt out in each row.
        QCOMPARE(window->properties_dock->windowTitle(), PropertiesManager::panel_title(panel));
    }

    void plan_tools_and_items_map_to_their_held_places() {
        // Several plan tools share a place: the window tool uses the door panel and the kitchen
        // sink the furniture panel. The dimension line has none and falls back to the default.
        QCOMPARE(PropertiesManager::panel_for_tool("tool_wall"), PanelId::Wall);
        QCOMPARE(PropertiesManager::panel_for_tool("tool_window"), PanelId::Door);
        QCOMPARE(PropertiesManager::panel_for_tool("tool_kitchen_sink"), PanelId::Furniture);
        QCOMPARE(PropertiesManager::panel_for_tool("tool_dimension_line"), PanelId::Default);
        QCOMPARE(PropertiesManager::panel_title(PanelId::PlanText),
                 QStringLiteral("Propriétés - Texte de Plan"));
        // Compared with whatever widget holds the Wall place, so the check is about the mapping
        // and not about the type of panel found there.
        manager->update_for_context({}, QStringLiteral("tool_wall"));
        QCOMPARE(manager->current_panel(), manager->panel(PanelId::Wall));
    }

    // The compact state has to reach panels that exist when the dock narrows as well as those
    // built later; the two rows cover both orders.
    void narrow_dock_switches_six_panels_to_compact_mode_data() {
        QTest::addColumn<bool>("built_before");
        QTest::newRow("panels built before the dock narrows") << true;
        QTest::newRow("panels built once it is narrow") << false;
    }
    void narrow_dock_switches_six_panels_to_compact_mode() {
        QFETCH(bool, built_before);
        if (built_before) {
            manager->apply_dock_width(230);
            // Asking for each panel builds it while the dock is still wide. In the other row the
            // accessors further down build them after the narrowing.
            for (int index = 0; index < PANEL_COUNT; ++index) {
                QVERIFY(manager->panel(static_cast<PanelId>(index)));
            }
            QCOMPARE(manager->text_panel()->color_button->text(), QStringLiteral("Couleur…"));
        }
        // The limit lies between the two widths: 230 is the smallest wide dock and 229 the largest
        // compact one.
        manager->apply_dock_width(229);
        QVERIFY(manager->is_compact());
        QCOMPARE(manager->text_panel()->color_button->text(), QStringLiteral("Couleur"));
        QCOMPARE(manager->zone_panel()->color_button->text(), QStringLiteral("Couleur"));
        QCOMPARE(manager->shape_panel()->color_button->text(), QStringLiteral("Couleur"));
        QCOMPARE(manager->logo_panel()->replace_button->text(), QStringLiteral("Remplacer…"));
        // The probe and ZPSO panels are checked by their flag; the other four show the change in a
        // button's text.
        QVERIFY(manager->probe_panel()->is_compact());
        QVERIFY(manager->zpso_panel()->is_compact());
        // Back at 230 the full texts have to return, so a panel must be able to restore them and
        // not just shorten them.
        manager->apply_dock_width(230);
        QVERIFY(!manager->is_compact());
        QCOMPARE(manager->text_panel()->color_button->text(), QStringLiteral("Couleur…"));
        QCOMPARE(manager->logo_panel()->replace_button->text(), QStringLiteral("Remplacer l'image..."));
        QVERIFY(!manager->probe_panel()->is_compact());
    }

    // A fresh window builds no panel until one is shown; what reached the manager before (the
    // font list, a narrow dock) is in the panel when it is built, and its edits reach the record.
    void panels_built_on_first_use_take_what_came_before() {
        // Starts at 1, leaving out the default panel, which is the one shown in a fresh window.
        for (int index = 1; index < PANEL_COUNT; ++index) {
            const auto id = static_cast<PanelId>(index);
            QVERIFY2(!manager->is_built(id), qPrintable(PropertiesManager::panel_title(id)));
        }
        // An invented family name: finding it in a combo proves that it came through
        // update_font_list and not from the fonts of the machine.
        const QString family = QStringLiteral("Famille Reçue Avant");
        manager->update_font_list({QStringLiteral("Arial"), family});
        manager->apply_dock_width(200);
        QGraphicsItem* text = add(make_text({40, 40}));
        select_only({text});
        // Asked before text_panel() is called, because that accessor would build the panel itself
        // and hide a failure of the selection to do so.
        QVERIFY(manager->is_built(PanelId::Text));
        QCOMPARE(manager->current_panel(), manager->panel(PanelId::Text));
        QVERIFY(manager->text_panel()->font_family_combo->findText(family) >= 0);
        QCOMPARE(manager->text_panel()->color_button->text(), QStringLiteral("Couleur"));
        // The order matters here too: the panel must be seen unbuilt before the next line builds
        // it and finds the font received earlier.
        QVERIFY(!manager->is_built(PanelId::Zpso));
        QVERIFY(manager->zpso_panel()->font_family_combo->findText(family) >= 0);
        // A panel built late must be wired like the others, so an edit has to reach the record and
        // the history.
        choose(manager->text_panel()->font_family_combo, family);
        QCOMPARE(QString::fromStdString(record_of(text)->get("font_family").get<std::string>()), family);
        QVERIFY(history().can_undo());
    }

    // The tools read their values from panels the user may never have opened.
    void tools_read_panels_never_shown() {
        QVERIFY(!manager->is_built(PanelId::Highlight));
        // Goes through the hook the tools use. The answer has to hold the panel's tool defaults
        // even though the panel did not exist a moment ago.
        const Json values = tab->tool_manager->hooks().highlight_values();
        QCOMPARE(QString::fromStdString(values.value("color_hex", std::string())),
                 QString::fromLatin1(HighlightPropertiesPanel::TOOL_COLOR));
        QCOMPARE(values.value("alpha", 0), HighlightPropertiesPanel::TOOL_OPACITY);
        QVERIFY(!manager->is_built(PanelId::Furniture));
        // Called for its effect: it builds the panel without showing it.
        manager->furniture_panel();
        // Built without being shown, a panel takes no room in the dock.
        QCOMPARE(manager->furniture_panel()->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        QCOMPARE(manager->current_panel(), manager->default_panel);
    }

    // ---- Each panel driven as a user would -------------------------------------------------

    void probe_panel_edits_reach_the_record_and_undo_data() {
        // A gesture is a function kept in the table, run later against the manager of that row's
        // own window. The expected value is JSON text, so a row also states its type: "\"12b\"" is
        // a string and "30" an integer.
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("commands");
        QTest::newRow("number") << Gesture([](PropertiesManager& m) {
            type_and_return(m.probe_panel()->number_edit, QStringLiteral("12b"));
        }) << "number"
                                << "\"12b\"" << 1;
        // Five steps from the default of 25 give 30, and each step can be undone on its own.
        QTest::newRow("box size by five arrow steps")
            << Gesture([](PropertiesManager& m) { spin_up(m.probe_panel()->box_size_spin, 5); }) << "box_size"
            << "30" << 5;
        QTest::newRow("line width") << Gesture([](PropertiesManager& m) {
            spin_up(m.probe_panel()->line_width_spin);
        }) << "line_width"
                                    << "4" << 1;
        QTest::newRow("line style") << Gesture([](PropertiesManager& m) {
            choose(m.probe_panel()->linestyle_combo, QStringLiteral("Pointillés"));
        }) << "line_style"
                                    << "\"Pointillés\"" << 1;
        QTest::newRow("arrowhead") << Gesture([](PropertiesManager& m) {
            choose(m.probe_panel()->arrowhead_combo, QStringLiteral("Point"));
        }) << "arrowhead_style"
                                   << "\"Point\"" << 1;
        // The background is on by default, so one click turns it off.
        QTest::newRow("background") << Gesture([](PropertiesManager& m) { tick(m.probe_panel()->bg_check); })
                                    << "has_box_background"
                                    << "false" << 1;
        QTest::newRow("show number") << Gesture([](PropertiesManager& m) {
            tick(m.probe_panel()->shownum_check);
        }) << "show_number"
                                     << "false" << 1;
        // The combo can offer only families it was given, so the list is sent first. Sending it
        // must record nothing, since one command is expected for the whole gesture.
        QTest::newRow("font") << Gesture([](PropertiesManager& m) {
            m.update_font_list({QStringLiteral("Arial"), QStringLiteral("Lexend")});
            choose(m.probe_panel()->font_family_combo, QStringLiteral("Lexend"));
        }) << "font_family"
                              << "\"Lexend\"" << 1;
    }
    void probe_panel_edits_reach_the_record_and_undo() {
        QFETCH(Gesture, gesture);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, commands);
        QGraphicsItem* probe = add(make_probe({10, 10}, {60, 60}, {{"number", "3"}}));
        // A second numbered probe stays in the scene, unselected, while the first is edited; the
        // gesture must still take just the expected number of undo steps.
        add(make_probe({300, 10}, {360, 60}, {{"number", "4"}}));
        // The byte array behind constData is a temporary that lives until the end of this call,
        // which is as long as the pointer is used.
        check_gesture(probe, gesture, field.toUtf8().constData(), Json::parse(expected.toStdString()),
                      commands);
    }

    void probe_colour_is_chosen_in_the_palette_and_remembered() {
        QGraphicsItem* probe = add(make_probe({10, 10}, {60, 60}));
        select_only({probe});
        // Queues the colour that the palette will return. One answer serves one question.
        dialogs->color_answers.push_back(QColor(QStringLiteral("#12AB34")));
        tick(manager->probe_panel()->color_button);
        // Typed in capitals, stored in lower case: QColor::name writes its hexadecimal digits that
        // way.
        QCOMPARE(record_of(probe)->text("color_hex"), QStringLiteral("#12ab34"));
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Choisir une couleur pour le sondage"));
        // The choice is kept twice beyond the record: in the style for the next probe and, below,
        // in the settings.
        QCOMPARE(QString::fromStdString(tab->styles->last_used_probe_style["color_hex"].get<std::string>()),
                 QStringLiteral("#12ab34"));
        QCOMPARE(context->settings_manager->get_string("probe_last_color"), QStringLiteral("#12ab34"));
        QCOMPARE(undo_all(), 1);
        QCOMPARE(record_of(probe)->text("color_hex"), QStringLiteral("#000000"));
        // A cancelled palette changes nothing.
        select_only({probe});
        // No answer is left in the queue, which the scripted palette treats as the user
        // cancelling.
        tick(manager->probe_panel()->color_button);
        QVERIFY(!history().can_undo());
    }

    // Angles are shown as whole degrees but stored as reals, so the angle rows expect a decimal
    // point.
    void zpso_panel_edits_reach_the_record_and_undo_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("commands");
        QTest::newRow("text") << Gesture([](PropertiesManager& m) {
            type_and_return(m.zpso_panel()->text_edit, QStringLiteral("ZPSO-2"));
        }) << "text"
                              << "\"ZPSO-2\"" << 1;
        // Two steps from 25 make 27, in two commands.
        QTest::newRow("size") << Gesture([](PropertiesManager& m) {
            spin_up(m.zpso_panel()->box_size_spin, 2);
        }) << "box_size"
                              << "27" << 2;
        // The record holds 12.7 and the box shows 12. Confirming without typing writes what is
        // shown, 12.0, as one command, and undoing it restores 12.7. The signal is emitted
        // directly because no key changes the value.
        QTest::newRow("angle unchanged replaces 12.7 by 12.0")
            << Gesture([](PropertiesManager& m) { Q_EMIT m.zpso_panel()->angle_spin->editingFinished(); })
            << "angle"
            << "12.0" << 1;
        QTest::newRow("angle typed") << Gesture([](PropertiesManager& m) {
            type_in_spin(m.zpso_panel()->angle_spin, QStringLiteral("-45"));
        }) << "angle"
                                     << "-45.0" << 1;
        QTest::newRow("line width") << Gesture([](PropertiesManager& m) {
            spin_up(m.zpso_panel()->line_width_spin);
        }) << "line_width"
                                    << "4" << 1;
        QTest::newRow("line style") << Gesture([](PropertiesManager& m) {
            choose(m.zpso_panel()->linestyle_combo, QStringLiteral("Tirets"));
        }) << "line_style"
                                    << "\"Tirets\"" << 1;
        QTest::newRow("arrowhead") << Gesture([](PropertiesManager& m) {
            choose(m.zpso_panel()->arrowhead_combo, QStringLiteral("Ouvert"));
        }) << "arrowhead_style"
                                   << "\"Ouvert\"" << 1;
        QTest::newRow("background") << Gesture([](PropertiesManager& m) { tick(m.zpso_panel()->bg_check); })
                                    << "has_box_background"
                                    << "false" << 1;
    }
    void zpso_panel_edits_reach_the_record_and_undo() {
        QFETCH(Gesture, gesture);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, commands);
        QGraphicsItem* box = add(make_zpso({40, 40}, {90, 40}, {{"angle", 12.7}}));
        select_only({box});
        // The whole-number box shows 12.7 as 12, cut and not rounded to 13.
        QCOMPARE(manager->zpso_panel()->angle_spin->value(), 12);
        check_gesture(box, gesture, field.toUtf8().constData(), Json::parse(expected.toStdString()),
                      commands);
    }

    void text_panel_edits_reach_the_record_and_undo_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("commands");
        // The content field takes several lines, so leaving it is what confirms the text, not
        // Return. Moving the focus to the size box commits the eight typed characters as one
        // command.
        QTest::newRow("content on leaving") << Gesture([](PropertiesManager& m) {
            m.text_panel()->content_edit->setFocus();
            m.text_panel()->content_edit->selectAll();
            QTest::keyClicks(m.text_panel()->content_edit, QStringLiteral("Bureau 2"));
            m.text_panel()->font_size_spin->setFocus();
        }) << "text"
                                            << "\"Bureau 2\"" << 1;
        // Three steps from 32 give 35, each with a command of its own.
        QTest::newRow("size") << Gesture([](PropertiesManager& m) {
            spin_up(m.text_panel()->font_size_spin, 3);
        }) << "font_size"
                              << "35" << 3;
        QTest::newRow("bold") << Gesture([](PropertiesManager& m) { tick(m.text_panel()->bold_check); })
                              << "is_bold"
                              << "true" << 1;
        QTest::newRow("italic") << Gesture([](PropertiesManager& m) { tick(m.text_panel()->italic_check); })
                                << "is_italic"
                                << "true" << 1;
        QTest::newRow("background") << Gesture([](PropertiesManager& m) { tick(m.text_panel()->bg_check); })
                                    << "has_background"
                                    << "true" << 1;
        QTest::newRow("border") << Gesture([](PropertiesManager& m) { tick(m.text_panel()->border_check); })
                                << "has_border"
                                << "true" << 1;
        // The three colour rows share the single answer that the test slot queues; in the other
        // rows it stays unused.
        QTest::newRow("text colour") << Gesture([](PropertiesManager& m) {
            tick(m.text_panel()->color_button);
        }) << "color_hex"
                                     << "\"#336699\"" << 1;
        QTest::newRow("background colour")
            << Gesture([](PropertiesManager& m) { tick(m.text_panel()->bgcolor_button); }) << "background_color"
            << "\"#336699\"" << 1;
        QTest::newRow("border colour")
            << Gesture([](PropertiesManager& m) { tick(m.text_panel()->bordercolor_button); }) << "border_color"
            << "\"#336699\"" << 1;
    }
    void text_panel_edits_reach_the_record_and_undo() {
        QFETCH(Gesture, gesture);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, commands);
        window->show();
        // Focus changes reach widgets only in an active window, and the content row relies on the
        // field losing the focus.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        dialogs->color_answers.push_back(QColor(QStringLiteral("#336699")));
        QGraphicsItem* text = add(make_text({40, 40}));
        check_gesture(text, gesture, field.toUtf8().constData(), Json::parse(expected.toStdString()),
                      commands);
    }

    // The defaults behind these rows are a size of 50, a line width of 3 and a filled shape: two
    // steps give 52, one gives 4, and a click empties the shape.
    void shape_panel_edits_reach_the_record_and_undo_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("commands");
        // Radio buttons are looked up by the shape name stored in the record, accent included.
        QTest::newRow("star") << Gesture([](PropertiesManager& m) {
            tick(m.shape_panel()->radio_for(QStringLiteral("étoile")));
        }) << "shape_type"
                              << "\"étoile\"" << 1;
        QTest::newRow("size") << Gesture([](PropertiesManager& m) { spin_up(m.shape_panel()->size_spin, 2); })
                              << "size"
                              << "52" << 2;
        QTest::newRow("line width") << Gesture([](PropertiesManager& m) {
            spin_up(m.shape_panel()->linewidth_spin);
        }) << "line_width"
                                    << "4" << 1;
        // Typed as 30 and stored as the real 30.0; the integer 30 would fail the comparison.
        QTest::newRow("angle") << Gesture([](PropertiesManager& m) {
            type_in_spin(m.shape_panel()->angle_spin, QStringLiteral("30"));
        }) << "angle"
                               << "30.0" << 1;
        QTest::newRow("fill") << Gesture([](PropertiesManager& m) { tick(m.shape_panel()->filled_check); })
                              << "is_filled"
                              << "false" << 1;
        QTest::newRow("colour") << Gesture([](PropertiesManager& m) { tick(m.shape_panel()->color_button); })
                                << "color_hex"
                                << "\"#ff8800\"" << 1;
    }
    void shape_panel_edits_reach_the_record_and_undo() {
        QFETCH(Gesture, gesture);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, commands);
        dialogs->color_answers.push_back(QColor(QStringLiteral("#FF8800")));
        QGraphicsItem* shape = add(make_shape({40, 40}));
        check_gesture(shape, gesture, field.toUtf8().constData(), Json::parse(expected.toStdString()),
                      commands);
    }

    void zone_panel_edits_reach_the_record_and_undo_data() {
        QTest::addColumn<Gesture>("gesture");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("commands");
        QTest::newRow("name") << Gesture([](PropertiesManager& m) {
            type_and_return(m.zone_panel()->name_edit, QStringLiteral("Salle 3"));
        }) << "name"
                              << "\"Salle 3\"" << 1;
        // Each slider step is a command, and ten of them end at 190. The label gives the share of
        // 255: 190 / 255 is 74.5 percent, shown rounded as 75.
        QTest::newRow("opacity in ten slider steps") << Gesture([](PropertiesManager& m) {
            for (int i = 0; i < 10; ++i) {
                m.zone_panel()->opacity_slider->triggerAction(QAbstractSlider::SliderSingleStepSub);
            }
            // A failed check inside a gesture leaves the gesture only; check_gesture goes on to
            // compare the record.
            QCOMPARE(m.zone_panel()->opacity_label->text(), QStringLiteral("75 %"));
        }) << "line_opacity"
                                                     << "190" << 10;
        QTest::newRow("show name") << Gesture([](PropertiesManager& m) {
            tick(m.zone_panel()->showname_check);
        }) << "show_name"
                                   << "false" << 1;
        QTest::newRow("colour") << Gesture([](PropertiesManager& m) { tick(m.zone_panel()->color_button); })
                                << "color_hex"
                                << "\"#aa0000\"" << 1;
    }
    void zone_panel_edits_reach_the_record_and_undo() {
        QFETCH(Gesture, gesture);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(int, commands);
        dialogs->color_answers.push_back(QColor(QStringLiteral("#AA0000")));
        // The triangle comes from the builder with the name shown and a visible line, the starting
        // point for the rows above.
        QGraphicsItem* zone = add(make_zone({{0, 0}, {80, 0}, {80, 80}}));
        check_gesture(zone, gesture, field.toUtf8().constData(), Json::parse(expected.toStdString()),
                      commands);
    }

    void highlight_panel_edits_and_drives_the_tool_mode() {
        // Built as a rectangle on purpose of the mode check below, with an opacity of 100 so that
        // one slider step up gives 101.
        QGraphicsItem* highlight = add(make_highlight({{0, 0}, {50, 0}, {50, 50}, {0, 50}},
                                                      {{"shape_mode", "rectangle"}, {"alpha", 100}}));
        check_gesture(
            highlight,
            [](PropertiesManager& m) {
                m.highlight_panel()->opacity_slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            },
            "alpha", 101, 1);
        // Showing a rectangle highlight switched the highlight tool to rectangle mode.
        QCOMPARE(tab->styles->highlight_shape_mode, QStringLiteral("rectangle"));
        // The style and the radio button must agree, or the panel would show one mode while the
        // tool drew another.
        QVERIFY(manager->highlight_panel()->rect_rb->isChecked());
        // Picked for the record and not for the tool; the check on the tool's own colour further
        // down relies on the difference.
        dialogs->color_answers.push_back(QColor(QStringLiteral("#00FF00")));
        check_gesture(
            highlight, [](PropertiesManager& m) { tick(m.highlight_panel()->color_button); }, "color_hex",
            "#00ff00", 1);
        // The tool draws with what the panel shows.
        context->scene->clearSelection();
        // With the selection cleared, the tool button puts the panel in tool mode, where its
        // widgets act on the tool and on no record.
        tab->tool_buttons.value(QStringLiteral("tool_highlight"))->click();
        tick(manager->highlight_panel()->ellipse_rb);
        QCOMPARE(tab->styles->highlight_shape_mode, QStringLiteral("ellipse"));
        manager->highlight_panel()->opacity_slider->setValue(150);
        // Reads the values as the tool does, through the hooks, so the path from panel to tool is
        // covered and not just the widgets.
        const Json values = context->tool_manager->hooks().highlight_values();
        QCOMPARE(values["alpha"].get<int>(), 150);
        // The tool still has its own red: the green given to the record above did not spill over.
        QCOMPARE(QString::fromStdString(values["color_hex"].get<std::string>()), QStringLiteral("#FF0000"));
        QVERIFY(!history().can_undo());
    }

    void logo_panel_edits_reach_the_record_and_undo() {
        QGraphicsItem* logo = add(make_logo({40, 40}));
        // The keys of "250" add up to one command, and the record gets the full number.
        check_gesture(
            logo, [](PropertiesManager& m) { type_in_spin(m.logo_panel()->width_spin, QStringLiteral("250")); },
            "width", 250, 1);
        // check_gesture has undone the edit by now, so this looks at the restored width, which
        // must still be an integer. The angle below is stored as a real.
        QVERIFY(record_of(logo)->get("width").is_number_integer());
        check_gesture(
            logo, [](PropertiesManager& m) { type_in_spin(m.logo_panel()->angle_spin, QStringLiteral("90")); },
            "angle", 90.0, 1);
        // Replacing the picture asks for a file; cancelling changes nothing.
        select_only({logo});
        // No file answer is queued, so the question is asked, noted in asked and then taken as
        // cancelled.
        tick(manager->logo_panel()->replace_button);
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Choisir un nouveau logo"));
        QVERIFY(!history().can_undo());
    }

    // The slider works as a percentage of the present size and not as the scale itself.
    void legend_slider_scales_from_the_current_size() {
        RecordPtr record = make_legend({100, 100});
        record->set_real("scale", 1.5);
        QGraphicsItem* legend = add(record);
        select_only({legend});
        QSlider* slider = manager->legend_panel()->scale_slider;
        // The scale is 1.5, yet the slider stands at 100, meaning the size as it is now.
        QCOMPARE(slider->value(), 100);
        // Pressing, moving and releasing by hand plays a mouse drag; the release is what applies
        // the factor.
        slider->setSliderDown(true);
        slider->setValue(120);
        slider->setSliderDown(false);
        // The slider springs back to 100 after the release, ready for a further change relative to
        // the new size.
        QCOMPARE(slider->value(), 100);
        // 1.5 times 120 percent is 1.8. The whole drag is one undo step, and undoing it gives 1.5
        // again.
        QCOMPARE(record_of(legend)->real("scale"), 1.8);
        QCOMPARE(undo_all(), 1);
        QCOMPARE(record_of(legend)->real("scale"), 1.5);
    }

    void multi_selection_slider_ignores_a_release_at_100() {
        QGraphicsItem* group = add(make_group({make_shape({10, 10}), make_shape({90, 90})}));
        select_only({group});
        // Counts the factors the panel sends out, so a release that should be ignored is seen even
        // if it would leave the record unchanged.
        QSignalSpy scaled(manager->multi_panel(), &ScaleSliderPanel::scale_changed);
        QSlider* slider = manager->multi_panel()->scale_slider;
        // A release at 100 means a factor of 1 and sends nothing; 101 and 99 send 1.01 and 0.99,
        // which makes two signals and two undo steps.
        for (int value : {100, 101, 99}) {
            slider->setSliderDown(true);
            slider->setValue(value);
            slider->setSliderDown(false);
        }
        QCOMPARE(scaled.count(), 2);
        QCOMPARE(scaled.at(0).at(0).toDouble(), 1.01);
        QCOMPARE(scaled.at(1).at(0).toDouble(), 0.99);
        QCOMPARE(undo_all(), 2);
    }

    void bulk_panel_shows_the_shared_rows() {
        QGraphicsItem* probe = add(make_probe({10, 10}, {60, 60}));
        QGraphicsItem* logo = add(make_logo({200, 200}));
        QGraphicsItem* text = add(make_text({300, 300}));
        // Asking for the panel here builds it before the first selection, and the same pointer
        // serves to the end of the test.
        BulkPropertiesPanel* bulk = manager->bulk_edit_panel();
        // A row is shown if every selected item has that property. A probe and a logo share
        // neither a colour nor a line width, so both rows are hidden.
        select_only({probe, logo});
        QVERIFY(bulk->color_button->isHidden());
        QVERIFY(bulk->linewidth_spin->isHidden());
        select_only({probe, text});
        QVERIFY(!bulk->color_button->isHidden());
        // A probe and a text share a colour, but the text has no line width.
        QVERIFY(bulk->linewidth_spin->isHidden());
        QVERIFY(bulk->color_button->text().isEmpty()); // both black: the shared colour is shown
        // Same colour, different widths: the shared colour is shown, while the widths 3 and 5 have
        // no common value and appear as "---".
        QGraphicsItem* a = add(make_shape({400, 400}, {{"color_hex", "#123456"}, {"line_width", 3}}));
        QGraphicsItem* b = add(make_shape({500, 400}, {{"color_hex", "#123456"}, {"line_width", 5}}));
        select_only({a, b});
        QVERIFY(bulk->color_button->text().isEmpty());
        QCOMPARE(bulk->held_color(), QColor(QStringLiteral("#123456")));
        QCOMPARE(bulk->linewidth_spin->text(), QStringLiteral("---"));
        QVERIFY(!history().can_undo());

        // Ticking the width while it shows "---" applies 1 to both; spinning then goes on applying.
        tick(bulk->apply_linewidth_check);
        QCOMPARE(record_of(a)->integer("line_width"), 1);
        QCOMPARE(record_of(b)->integer("line_width"), 1);
        QVERIFY(bulk->apply_linewidth_check->isChecked());
        // Two steps from 1 give 3 for both shapes. With the tick before them that makes three
        // commands, each covering both shapes at once.
        spin_up(bulk->linewidth_spin, 2);
        QCOMPARE(record_of(a)->integer("line_width"), 3);
        QCOMPARE(record_of(b)->integer("line_width"), 3);
        QCOMPARE(undo_all(), 3);
        // Undo returns each shape to its own width, 3 and 5, and not to one common value.
        QCOMPARE(record_of(a)->integer("line_width"), 3);
        QCOMPARE(record_of(b)->integer("line_width"), 5);

        // A colour chosen with its box unticked ticks it and makes exactly one command.
        select_only({probe, text});
        // Selecting other items has left the colour box unticked, which is the starting point of
        // this case.
        QVERIFY(!bulk->apply_color_check->isChecked());
        dialogs->color_answers.push_back(QColor(QStringLiteral("#00AA00")));
        // The probe and the text change together, so a single undo has to bring both back.
        tick(bulk->color_button);
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Choisir une couleur pour la sélection"));
        QCOMPARE(record_of(probe)->text("color_hex"), QStringLiteral("#00aa00"));
        QCOMPARE(record_of(text)->text("color_hex"), QStringLiteral("#00aa00"));
        QCOMPARE(undo_all(), 1);
    }

    // ---- Tool mode --------------------------------------------------------------------------

    void probe_style_set_with_nothing_selected_reaches_the_next_sampling_point() {
        tab->tool_buttons.value(QStringLiteral("tool_sv"))->click();
        ProbePropertiesPanel* panel = manager->probe_panel();
        QCOMPARE(manager->current_panel(), panel);
        // The number belongs to a placed point, so with nothing selected the field is blank and
        // cannot be edited.
        QVERIFY(panel->number_edit->text().isEmpty());
        QVERIFY(!panel->number_edit->isEnabled());

        tab->tool_buttons.value(QStringLiteral("tool_prelevement"))->click();
        // Fifteen steps from 25 give 40, the size that both the stored style and the placed point
        // must show.
        spin_up(panel->box_size_spin, 15);
        choose(panel->linestyle_combo, QStringLiteral("Tirets"));
        tick(panel->bg_check);
        dialogs->color_answers.push_back(QColor(QStringLiteral("#0055FF")));
        tick(panel->color_button);
        QVERIFY(!history().can_undo());
        QCOMPARE(tab->styles->last_used_probe_style["box_size"].get<int>(), 40);
        // The style goes into new points, so it must not carry a number. The point placed below
        // gets "1" because it is the first.
        QVERIFY(!tab->styles->last_used_probe_style.contains("number"));

        // Place a sampling point with the probe tool on the canvas.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QWidget* viewport = window->canvas_view->viewport();
        // The view's mapping depends on its size, so the pixels are worked out after the window is
        // on screen.
        const QPoint from = window->canvas_view->mapFromScene(QPointF(100, 100));
        const QPoint to = window->canvas_view->mapFromScene(QPointF(160, 140));
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        // A move during a drag names no button as its cause but reports the left one as held;
        // building the event by hand sets both.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        // One drag makes one annotation, and it has to show the style chosen earlier in the panel.
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(1));
        const RecordPtr placed = context->project_manager->annotations.front();
        QCOMPARE(placed->integer("box_size"), 40);
        QCOMPARE(placed->text("line_style"), QStringLiteral("Tirets"));
        QCOMPARE(placed->boolean("has_box_background"), false);
        QCOMPARE(placed->text("color_hex"), QStringLiteral("#0055ff"));
        QCOMPARE(placed->text("number"), QStringLiteral("1"));
        QCOMPARE(context->settings_manager->get_string("probe_last_color"), QStringLiteral("#0055ff"));
    }

    // Same path as for probes: the panel edits go into the style that the next shape will use.
    void shape_style_set_with_nothing_selected_reaches_the_style() {
        tab->tool_buttons.value(QStringLiteral("tool_shape"))->click();
        QCOMPARE(manager->current_panel(), manager->shape_panel());
        tick(manager->shape_panel()->radio_for(QStringLiteral("étoile")));
        spin_up(manager->shape_panel()->size_spin, 10);
        QCOMPARE(
            QString::fromStdString(tab->styles->get_last_shape_settings()["shape_type"].get<std::string>()),
            QStringLiteral("étoile"));
        // Ten steps from the default of 50. The change is to the style, so nothing can be undone.
        QCOMPARE(tab->styles->last_used_shape_style["size"].get<int>(), 60);
        QVERIFY(!history().can_undo());
    }

    // Not a check: with RELEVIO_PANEL_SHOTS=folder it writes a picture of the dock for every panel,
    // in both themes, at the default and the narrowest dock width, for a person to look at.
    void screenshots_of_every_panel() {
        const QString folder = qEnvironmentVariable("RELEVIO_PANEL_SHOTS");
        if (folder.isEmpty()) {
            // Ends the slot as skipped and not as failed, so normal runs pass over it.
            QSKIP("set RELEVIO_PANEL_SHOTS to a folder to take the pictures");
        }
        QDir().mkpath(folder);
        // Some texts contain markup, so that the pictures show whether it appears as typed.
        QGraphicsItem* probe = add(make_probe({10, 10}, {60, 60}, {{"number", "<b>12</b>"}}));
        QGraphicsItem* text = add(make_text({40, 40}, {{"text", "<b>Salle & Co</b>"}, {"has_border", true}}));
        QGraphicsItem* zone = add(make_zone({{0, 0}, {80, 0}, {80, 80}}, {{"name", "<b>Salle & Co</b>"}}));
        QGraphicsItem* box = add(make_zpso({40, 40}, {90, 40}, {{"text", "ZPSO 1"}}));
        QGraphicsItem* shape = add(make_shape({40, 40}));
        QGraphicsItem* highlight = add(make_highlight({{0, 0}, {50, 0}, {50, 50}}));
        QGraphicsItem* logo = add(make_logo({40, 40}));
        QGraphicsItem* legend = add(make_legend({40, 40}));
        QGraphicsItem* group = add(make_group({make_shape({10, 10}), make_text({30, 30})}));
        // Name of the picture and what to select for it. "default" and "probe-tool" both select
        // nothing; the second is told apart by its name in the loop.
        const std::vector<std::pair<QString, QList<QGraphicsItem*>>> selections = {
            {"default", {}},  {"probe-tool", {}},   {"probe", {probe}}, {"text", {text}},
            {"zone", {zone}}, {"zpso", {box}},      {"shape", {shape}}, {"highlight", {highlight}},
            {"logo", {logo}}, {"legend", {legend}}, {"group", {group}}, {"bulk", {probe, text, shape}},
        };
        window->resize(1400, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            // Sets the theme by hand in the context and the settings and then applies it, so both
            // themes are drawn whatever the starting one.
            context->current_theme = theme;
            context->settings_manager->set(QStringLiteral("theme"), theme.toStdString());
            window->apply_theme();
            // 230 still shows the wide layout and 190 the compact one. Two themes, two widths and
            // twelve selections make 48 pictures.
            for (int width : {230, 190}) {
                window->resizeDocks({window->properties_dock}, {width}, Qt::Horizontal);
                for (const auto& [name, items] : selections) {
                    select_only(items);
                    if (name == QLatin1String("probe-tool")) {
                        tab->tool_buttons.value(QStringLiteral("tool_prelevement"))->click();
                    }
                    // Lets the event loop lay out and paint the dock before the grab. Over 48
                    // pictures these waits alone take about 19 seconds.
                    QTest::qWait(400);
                    // The first arg call fills two places at once, the next ones the lowest place
                    // left: a zone gives dark-230-zone.png in the chosen folder.
                    window->properties_dock->grab().save(
                        QStringLiteral("%1/%2-%3-%4.png").arg(folder, theme).arg(width).arg(name));
                    if (name == QLatin1String("probe-tool")) {
                        // Goes back to the edit tool so that the next selection is not shown while
                        // the probe tool is active.
                        tab->tool_buttons.value(QStringLiteral("tool_edit"))->click();
                    }
                }
            }
        }
    }

    // ---- User text stays literal ------------------------------------------------------------

    void user_text_is_shown_literally() {
        // Holds both a tag and an ampersand, so text read as rich text or escaped by mistake would
        // differ from what was typed.
        const QString markup = QStringLiteral("<b>Salle & Co</b>");
        QGraphicsItem* zone = add(make_zone({{0, 0}, {80, 0}, {80, 80}}, {{"name", markup.toStdString()}}));
        select_only({zone});
        QCOMPARE(manager->zone_panel()->name_edit->text(), markup);
        QGraphicsItem* box = add(make_zpso({40, 40}, {90, 40}, {{"text", markup.toStdString()}}));
        select_only({box});
        QCOMPARE(manager->zpso_panel()->text_edit->text(), markup);
        QGraphicsItem* text = add(make_text({40, 40}, {{"text", markup.toStdString()}}));
        select_only({text});
        QCOMPARE(manager->text_panel()->content_edit->toPlainText(), markup);
        // The search below finds only widgets that exist, so every panel is built first.
        for (int index = 0; index < PANEL_COUNT; ++index) {
            QVERIFY(manager->panel(static_cast<PanelId>(index)));
        }
        for (QLabel* label : manager->findChildren<QLabel*>()) {
            // A QLabel guesses its format by default and would render text that looks like markup.
            // A new label in any panel has to be set to plain text to pass.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
};

// As the class is declared in this source file, its moc output is included here, after the
// declaration it needs.
RELEVIO_TEST_MAIN(TestPanels)
#include "test_panels.moc"
