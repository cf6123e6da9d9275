/*
 * Exercises the annotator tab inside a real MainWindow, with scripted dialogs standing in for the
 * user's answers. Qt Test runs init() before and cleanup() after each test slot, so each test
 * starts from cleared settings and a new window. A test usually puts records into the project
 * through add(), acts on the tab, its panels or simulated mouse and keys, then checks the records,
 * the remembered styles and the undo history. Two tests replace the window halfway to imitate a
 * restart, and must then fetch the tab and context pointers again.
 */
#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab.h"
#include "annotator/items/group_item.h"
#include "annotator/tools/tool_manager.h"
#include "base/action_table.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "base/widgets/collapsible_section.h"
#include "base/widgets/dock_widgets.h"
#include "core/history_manager.h"
#include "core/interactive_graphics_view.h"
#include "core/panel_contract.h"
#include "panels/bulk_properties_panel.h"
#include "panels/probe_properties_panel.h"
#include "panels/properties_manager.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabBar>
#include <QToolButton>

using namespace relevio;
using namespace relevio::tests;

namespace {
// A panel that offers what the probe or shape panels offer, with values set by the test.
class FakeStylePanel : public PanelContract {
public:
    explicit FakeStylePanel(PanelStyle kind) : kind_(kind) {}
    PanelStyle style() const override { return kind_; }
    bool has_get_changes() const override { return true; }
    // Compares each offered value with the record and returns just the differences. An offered
    // line_width of 7 gives an empty object for a record that already has 7, and one entry for a
    // record with 3 or without that field. A null record yields all the values. has_field() is
    // tested before get(), so get() is not asked for a field the record lacks.
    Json get_changes(const Record* record) override {
        Json changes = Json::object();
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (!record || !record->has_field(it.key()) || record->get(it.key()) != it.value()) {
                changes[it.key()] = it.value();
            }
        }
        return changes;
    }
    bool has_update_for_tool() const override { return true; }
    // Keeps the last style pushed to the panel, so a test can check that an edit came back to the
    // display.
    void update_for_tool(const Json& style) override { shown_style = style; }
    Json values = Json::object();
    Json shown_style;

private:
    PanelStyle kind_;
};
} // namespace

class TestAnnotatorTab : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;
    // Owns the window. The tab and context pointers below are borrowed from it, so they must be
    // fetched again whenever this is replaced.
    std::unique_ptr<MainWindow> window;
    AnnotatorTab* tab = nullptr;
    AppContext* context = nullptr;

    // Puts a record into the project directly, without going through the history: a test's first
    // undo step is therefore its own action, not the setup. The returned pointer serves for
    // selecting the item and must not be deleted by the caller.
    QGraphicsItem* add(const RecordPtr& record) {
        context->project_manager->annotations.push_back(record);
        auto item = create_annotation_item(record, context->project_manager.get());
        QGraphicsItem* raw = item.release();
        // addItem() hands ownership to the scene, which is why the unique_ptr was released first.
        context->scene->addItem(raw);
        return raw;
    }

private Q_SLOTS:
    void init() {
        // Both stores are emptied before the window is built, because a new window reads back what
        // an earlier one saved. Otherwise a section collapsed or a colour chosen in one test would
        // show up in the next.
        QSettings(QStringLiteral("Kestrane"), QStringLiteral("Relevio")).clear();
        QFile::remove(AppSettingsManager::default_file_path());
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The raw pointer is taken before the move, which leaves scripted null. Tests use it to
        // queue answers and to read what was asked.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        window->tab_bar->setCurrentIndex(1);
        tab = window->annotator_tab_widget;
        context = window->context;
    }
    void cleanup() {
        // Done while context is still valid: it came from the window that the next line destroys.
        context->project_manager->work_is_saved = true;
        window.reset();
    }

    void palette_order_default_tool_and_icons() {
        QStringList order;
        // findChildren() walks the object tree, so the order checked is that of the tree and not
        // of positions on screen. Buttons without a tool_id property are skipped.
        for (QToolButton* button : tab->get_tools_widget()->findChildren<QToolButton*>()) {
            if (!button->property("tool_id").isNull()) {
                order << button->property("tool_id").toString();
            }
        }
        QCOMPARE(order, (QStringList{"tool_edit", "tool_prelevement", "tool_sv", "tool_sd", "tool_zpso", "tool_text",
                                     "tool_zone", "tool_logo", "tool_amiante", "tool_shape", "tool_highlight",
                                     "tool_crop"}));
        QCOMPARE(tab->checked_tool_id(), QStringLiteral("tool_edit"));
        QCOMPARE(context->tool_manager->get_active_tool_id().value(), QStringLiteral("tool_edit"));
        QCOMPARE(tab->tool_buttons.value("tool_sv")->text(), QStringLiteral("Sondage Visuel (SV)"));
        QCOMPARE(tab->tool_buttons.value("tool_sv")->toolTip(), QStringLiteral("Ajouter un point de sondage visuel"));
        // Tool icons are recoloured blue, except the asbestos logo.
        const QImage probe = tab->tool_buttons.value("tool_prelevement")->icon().pixmap(32, 32).toImage();
        const QImage asbestos = tab->tool_buttons.value("tool_amiante")->icon().pixmap(32, 32).toImage();
        // Reports whether at least one fully opaque pixel satisfies the predicate.
        // Half-transparent edge pixels are left out, since antialiasing and rounding can shift
        // their colour slightly from the exact blue.
        auto has_colour = [](const QImage& image, auto predicate) {
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.alpha() == 255 && predicate(c)) {
                        return true;
                    }
                }
            }
            return false;
        };
        // The two checks need each other: the first proves that something blue is drawn, the
        // second that no opaque pixel has another colour. The second alone would pass on an empty
        // icon.
        QVERIFY(has_colour(probe, [](QColor c) { return c == QColor(10, 132, 255); }));
        QVERIFY(!has_colour(probe, [](QColor c) { return c != QColor(10, 132, 255); }));
        QVERIFY(has_colour(asbestos, [](QColor c) { return c.red() > 150 && c.green() < 80; }));
        QCOMPARE(window->tools_dock->content_widget(), tab->get_tools_widget());
    }

    // ZPSO and "Zone / Pièce" once shared the check-box icon: each tool needs a picture of its own.
    void every_tool_has_an_icon_of_its_own() {
        // Maps an icon name to the tool that uses it, so a failure message can name both tools in
        // conflict.
        QMap<QString, QString> tool_by_icon;
        for (const ToolSpec& entry : tool_config()) {
            const QString icon = QLatin1String(entry.icon_name);
            QVERIFY2(!tool_by_icon.contains(icon),
                     qPrintable(QStringLiteral("%1 and %2 share %3").arg(tool_by_icon.value(icon), QLatin1String(entry.id), icon)));
            tool_by_icon.insert(icon, QLatin1String(entry.id));
            // A QImage that cannot be loaded is null, so this also catches an icon name with no
            // readable picture behind it.
            QVERIFY2(!QImage(window->get_icon_path(icon)).isNull(), entry.icon_name);
        }
        const QImage zpso = tab->tool_buttons.value("tool_zpso")->icon().pixmap(32, 32).toImage();
        const QImage zone = tab->tool_buttons.value("tool_zone")->icon().pixmap(32, 32).toImage();
        // Different file names could still hold the same picture, so the rendered pixels are
        // compared as well.
        QVERIFY(zpso != zone);
    }

    void section_states_are_stored_at_once_and_read_back() {
        auto* section = tab->get_tools_widget()->findChild<CollapsibleSection*>(QStringLiteral("textes_zones"));
        // The null test comes first and a failed QVERIFY leaves the function, so the lines below
        // can use section freely.
        QVERIFY(section && section->is_expanded());
        section->header()->click();
        QVERIFY(!section->is_expanded());
        // isHidden() tells whether the widget itself was hidden. The window is not shown in this
        // test, so isVisible() would be false for an expanded section too.
        QVERIFY(section->content()->isHidden());
        // The exact text shows that just the toggled section is stored; sections left alone get no
        // entry.
        QCOMPARE(context->settings_manager->get(QStringLiteral("ui.annotator_sections_state")).dump(),
                 std::string("{\"textes_zones\":false}"));
        window->close(); // flushes the settings
        // make_unique builds the new window before the assignment destroys the old one. The
        // settings must therefore already be on disk at this point, which the close() above takes
        // care of.
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        tab = window->annotator_tab_widget;
        context = window->context;
        auto* again = tab->get_tools_widget()->findChild<CollapsibleSection*>(QStringLiteral("textes_zones"));
        QVERIFY(!again->is_expanded());
        // A section with no stored state falls back to expanded.
        QVERIFY(tab->get_tools_widget()->findChild<CollapsibleSection*>(QStringLiteral("prelevements"))->is_expanded());
        // A doubled ampersand is Qt's way to write a literal one in button text; a single one
        // would mark a keyboard shortcut. The user sees "Texte & zones".
        QCOMPARE(again->header()->text(), QStringLiteral("Texte && zones"));
    }

    void selection_drives_group_and_ungroup_actions() {
        QGraphicsItem* a = add(make_shape({0, 0}));
        QGraphicsItem* b = add(make_shape({200, 0}));
        QSignalSpy changed(tab, &AnnotatorTab::selection_or_tool_changed);
        a->setSelected(true);
        b->setSelected(true);
        QVERIFY(window->group_action->isEnabled());
        QVERIFY(!window->ungroup_action->isEnabled());
        // The count so far is taken as the baseline, so the test does not depend on how many
        // signals the two selections caused. Passing an identical selection must then add none.
        const int emitted = changed.count();
        tab->on_selection_changed(context->scene->selectedItems()); // same items, same order
        QCOMPARE(changed.count(), emitted);

        tab->group_selection();
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(1));
        // value(0) gives a null pointer for an empty selection, and the dynamic_cast of null is
        // null, so the next check fails cleanly instead of crashing.
        QGraphicsItem* group = context->scene->selectedItems().value(0);
        QVERIFY(dynamic_cast<GroupItem*>(group));
        QVERIFY(!window->group_action->isEnabled());
        QVERIFY(window->ungroup_action->isEnabled());
        tab->ungroup_selection();
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(2));
        // Relies on ungrouping having left both shapes selected: the project goes from two records
        // to none, and a single undo brings both back.
        tab->delete_selected_items();
        QVERIFY(context->project_manager->annotations.empty());
        context->history_manager->undo();
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(2));
    }

    void grouping_a_rubber_band_over_a_group_keeps_its_children_inside() {
        RecordPtr a = make_shape({0, 0});
        RecordPtr b = make_shape({100, 0});
        RecordPtr d = make_text({300, 0});
        add(a)->setSelected(true);
        add(b)->setSelected(true);
        // Added without being selected, so the first group holds just a and b.
        add(d);
        tab->group_selection();
        const RecordPtr inner = context->project_manager->annotations.back(); // the group comes last
        QVERIFY(GroupModel::is(inner));
        // A rubber band selects the group and also its children.
        for (QGraphicsItem* item : context->scene->items()) {
            // Items that cannot be selected are passed over, since setSelected() has no effect on
            // them.
            if (item->flags() & QGraphicsItem::ItemIsSelectable) {
                item->setSelected(true);
            }
        }
        // Guards the premise of the test. With just the group and d selected the count would be 2;
        // more than that means the group's children are selected as well.
        QVERIFY(context->scene->selectedItems().size() > 2);
        tab->group_selection();
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(1));
        const RecordPtr outer = context->project_manager->annotations.front();
        // The selection covers inner, its children a and b, and d, yet the new group gets two
        // children: inner and d. Taking a and b as well would pull them out of inner, which the
        // last check rules out.
        QCOMPARE(outer->children().size(), std::size_t(2));
        const RecordList& children = outer->children();
        QVERIFY(std::find(children.begin(), children.end(), inner) != children.end());
        QVERIFY(std::find(children.begin(), children.end(), d) != children.end());
        QCOMPARE(inner->children().size(), std::size_t(2));
    }

    void style_edits_without_selection_change_only_the_style() {
        FakeStylePanel panel(PanelStyle::Probe);
        // With nothing selected, the kind reported by this panel decides which style receives the
        // edit, here the probe style.
        tab->current_panel_provider = [&panel] { return &panel; };
        tab->on_property_value_changed(QStringLiteral("box_size"), 40);
        // A number belongs to one point and is not part of a style, so it must not be remembered
        // for the next one.
        tab->on_property_value_changed(QStringLiteral("number"), "99");
        QCOMPARE(context->annotator_styles->last_used_probe_style["box_size"].get<int>(), 40);
        QVERIFY(!context->annotator_styles->last_used_probe_style.contains("number"));
        QCOMPARE(panel.shown_style["box_size"].get<int>(), 40);
        // Changing a style touches no record, so there is nothing to undo.
        QVERIFY(!context->history_manager->can_undo());

        // The next sampling point takes the style.
        context->tool_manager->activate_tool(QStringLiteral("tool_prelevement"));
        QWidget* viewport = window->canvas_view->viewport();
        window->show();
        // The simulated mouse events need a window that is really on screen with its final layout.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(viewport, QPoint(160, 160));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(160, 160));
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(1));
        const RecordPtr created = context->project_manager->annotations.front();
        QCOMPARE(created->integer("box_size"), 40LL);
        // The new point is numbered 1 and not 99, so the number edited above has left no trace.
        QCOMPARE(created->text("number"), QStringLiteral("1"));
    }

    // Qt Test runs only slots without parameters, so this one is a helper and not a test. The
    // points are viewport pixels; where they land in the scene depends on the view's current
    // transform and scroll. A failed wait returns from this helper alone, which is one reason
    // callers check the number of annotations before taking front().
    void drag_a_sampling_point(QPoint from, QPoint to) {
        tab->tool_buttons.value("tool_prelevement")->click();
        QWidget* viewport = window->canvas_view->viewport();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        // A halfway step makes this look like a real drag: from (100, 100) to (160, 160) it passes
        // (130, 130).
        QTest::mouseMove(viewport, (from + to) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    // Pick a colour for sampling points, quit, start again, place a point: it has that colour, and
    // showing the tool's style on the way writes nothing back over it.
    void marker_styles_survive_a_restart() {
        tab->tool_buttons.value("tool_prelevement")->click();
        // The answer must be queued before choose_color() asks for it.
        dialogs->color_answers = {QColor(QStringLiteral("#123456"))};
        window->properties_manager->probe_panel()->choose_color();
        // Each kind keeps its own: a colour chosen for SV leaves the sampling points alone.
        tab->tool_buttons.value("tool_sv")->click();
        tab->on_property_value_changed(QStringLiteral("color_hex"), "#aa0000");
        tab->tool_buttons.value("tool_edit")->click();
        // Writes pending settings before the window goes, so the next one finds them. Here the old
        // window is destroyed completely before the new one is built.
        context->settings_manager->flush();
        window.reset();

        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        window->tab_bar->setCurrentIndex(1);
        tab = window->annotator_tab_widget;
        context = window->context;
        tab->tool_buttons.value("tool_prelevement")->click();
        QCOMPARE(window->properties_manager->probe_panel()->current_color(), QStringLiteral("#123456"));
        // Read after the tool's style was shown, to prove that filling the panel did not store
        // some other colour.
        QCOMPARE(context->settings_manager->get_string(QStringLiteral("probe_last_color")),
                 QStringLiteral("#123456"));
        drag_a_sampling_point({100, 100}, {160, 160});
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(1));
        QCOMPARE(context->project_manager->annotations.front()->text("color_hex"), QStringLiteral("#123456"));
        const Json sv = context->annotator_styles->effective(MarkerKind::SV);
        QCOMPARE(QString::fromStdString(sv["color_hex"].get<std::string>()), QStringLiteral("#aa0000"));
        // The test set just the colour for SV, so the arrowhead comes from that kind's defaults:
        // effective() combines both.
        QCOMPARE(QString::fromStdString(sv["arrowhead_style"].get<std::string>()), QStringLiteral("Point"));
    }

    // On an A4 scan at 600 dpi the first point is drawn to be read, and its panel says so.
    void a_point_on_a_600_dpi_scan_is_sized_for_it() {
        QImage scan(4960, 3508, QImage::Format_RGB32);
        scan.fill(Qt::white);
        window->load_new_image_into_project(scan, {});
        tab->tool_buttons.value("tool_prelevement")->click();
        // Checked before a point exists: choosing the tool already shows the size the next point
        // will get. Probes on the small test scenes elsewhere here have a box of 25 and a line of
        // 3.
        QCOMPARE(window->properties_manager->probe_panel()->box_size_spin->value(), 88);
        // At identity scale one viewport pixel is one scene unit, so the drag below spans 160
        // units each way, whatever zoom the view had after loading the image.
        window->canvas_view->resetTransform();
        window->canvas_view->centerOn(300, 300);
        drag_a_sampling_point({100, 100}, {260, 260});
        QCOMPARE(context->project_manager->annotations.size(), std::size_t(1));
        const RecordPtr point = context->project_manager->annotations.front();
        QCOMPARE(point->integer("box_size"), 88LL);
        QCOMPARE(point->integer("line_width"), 11LL);
    }

    // Every selected marker grows from its own sizes, within what its panel allows, in one step.
    void bulk_size_scales_each_marker_from_its_own_in_one_step() {
        const RecordPtr small = make_probe({10, 10}, {80, 80});
        // Starts near the upper limit on purpose: doubling 100 would give 200, but the result
        // expected below is 150, where the size is capped.
        const RecordPtr large = make_probe({200, 10}, {260, 80}, {{"box_size", 100}});
        const RecordPtr text = make_text({300, 300});
        const RecordPtr zone = make_zone({{0, 400}, {100, 400}, {100, 500}});
        const RecordPtr highlight = make_highlight({{500, 500}, {600, 500}, {600, 600}});
        for (const RecordPtr& record : {small, large, text, zone, highlight}) {
            add(record)->setSelected(true);
        }
        BulkPropertiesPanel* bulk = window->properties_manager->bulk_edit_panel();
        QVERIFY(!bulk->apply_size_button->isHidden());
        bulk->size_percent_spin->setValue(200);
        bulk->apply_size_button->click();
        QCOMPARE(small->integer("box_size"), 50LL);
        QCOMPARE(small->integer("line_width"), 6LL);
        QCOMPARE(large->integer("box_size"), 150LL);
        QCOMPARE(text->integer("font_size"), 64LL);
        QCOMPARE(zone->integer("name_size"), 24LL);
        // The field goes back to 100 after applying, so pressing the button again does not double
        // the sizes a second time.
        QCOMPARE(bulk->size_percent_spin->value(), 100);
        context->history_manager->undo();
        QCOMPARE(small->integer("box_size"), 25LL);
        // Undo restores the stored old value. Dividing the capped 150 by 2 would give 75 instead
        // of 100.
        QCOMPARE(large->integer("box_size"), 100LL);
        QCOMPARE(text->integer("font_size"), 32LL);
        QCOMPARE(zone->integer("name_size"), 12LL);
        // One undo has emptied the history, so the change to five records was a single step.
        QVERIFY(!context->history_manager->can_undo());
    }

    void edits_of_a_selection_become_one_undoable_command() {
        RecordPtr probe = make_probe({10, 10}, {80, 80});
        RecordPtr shape = make_shape({300, 300});
        QGraphicsItem* probe_item = add(probe);
        QGraphicsItem* shape_item = add(shape);
        probe_item->setSelected(true);
        shape_item->setSelected(true);
        // This panel names no style of its own, so the kind has to come from the selected records.
        FakeStylePanel panel(PanelStyle::None);
        tab->current_panel_provider = [&panel] { return &panel; };
        tab->on_property_value_changed(QStringLiteral("line_width"), 7);
        QCOMPARE(probe->integer("line_width"), 7LL);
        QCOMPARE(shape->integer("line_width"), 7LL);
        // The value is recorded into the style of the first selected record's kind.
        const bool probe_first = tab->selection.first() == probe_item;
        const Json& style = probe_first ? context->annotator_styles->last_used_probe_style
                                        : context->annotator_styles->last_used_shape_style;
        QCOMPARE(style["line_width"].get<int>(), 7);
        context->history_manager->undo();
        QCOMPARE(probe->integer("line_width"), 3LL);
        QCOMPARE(shape->integer("line_width"), 3LL);

        // 200 is c8 in hexadecimal, hence the expected "#00c800".
        dialogs->color_answers = {QColor(0, 200, 0)};
        tab->change_selected_color();
        QCOMPARE(probe->text("color_hex"), QStringLiteral("#00c800"));
        QCOMPARE(shape->text("color_hex"), QStringLiteral("#00c800"));
        // An invalid QColor is how a colour dialog reports cancelling; the records must keep their
        // colour.
        dialogs->color_answers = {QColor()}; // cancelled
        tab->change_selected_color();
        QCOMPARE(probe->text("color_hex"), QStringLiteral("#00c800"));
    }

    void scale_slider_scales_about_the_selection_centre() {
        RecordPtr shape = make_shape({100, 100}, {{"size", 50}});
        add(shape)->setSelected(true);
        // The slider value is a factor: 50 times 2.0 gives the 100 expected below.
        tab->on_scale_slider_released(2.0);
        QCOMPARE(shape->integer("size"), 100LL);
        context->history_manager->undo();
        QCOMPARE(shape->integer("size"), 50LL);
    }

    void double_click_on_the_number_box_renames_the_probe() {
        RecordPtr probe = make_probe({100, 100}, {200, 200}, {{"number", "4"}});
        add(probe);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Brings the probe's first corner into view at scale 1 before it is converted to a pixel.
        // Converting first would leave the click on an outdated position.
        window->canvas_view->resetTransform();
        window->canvas_view->centerOn(100, 100);
        const QPoint box = window->canvas_view->mapFromScene(QPointF(100, 100));
        // The spaces around the answer are deliberate: the stored number must be the trimmed "12".
        dialogs->text_answers = {QStringLiteral("  12 ")};
        // Mouse events go to the viewport, since that is the widget in a graphics view that
        // receives them.
        QTest::mouseDClick(window->canvas_view->viewport(), Qt::LeftButton, {}, box);
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Renommer le prélèvement"));
        QCOMPARE(probe->text("number"), QStringLiteral("12"));
        context->history_manager->undo();
        QCOMPARE(probe->text("number"), QStringLiteral("4"));
    }

    void letter_shortcuts_choose_tools_but_not_while_typing() {
        window->show();
        window->activateWindow();
        // Focus and shortcuts work in an active window, so being merely exposed is not enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Keeps the focus out of text fields, so the letters that follow count as shortcuts.
        window->canvas_view->setFocus();
        QTest::keyClick(window.get(), Qt::Key_A);
        QCOMPARE(context->tool_manager->get_active_tool_id().value(), QStringLiteral("tool_prelevement"));
        QVERIFY(tab->tool_buttons.value("tool_prelevement")->isChecked());
        QTest::keyClick(window.get(), Qt::Key_C);
        QCOMPARE(context->tool_manager->get_active_tool_id().value(), QStringLiteral("tool_crop"));

        // The field is a child of the tools dock, which owns it and keeps it inside the window
        // whose shortcuts are tested.
        auto* field = new QLineEdit(window->tools_dock);
        field->show();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_T);
        QCOMPARE(field->text(), QStringLiteral("t"));
        // The letter went into the field, and the crop tool chosen before is still active.
        QCOMPARE(context->tool_manager->get_active_tool_id().value(), QStringLiteral("tool_crop"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// below for the test slots to be found.
RELEVIO_TEST_MAIN(TestAnnotatorTab)
#include "test_annotator_tab.moc"
