// The "Calques" page of the management dock and the image adjustment panel, driven through their
// controls on a headless main window.

#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/commands/add_items_command.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/tools/tool_manager.h"
#include "annotator/view_manager.h"
#include "base/scripted_user_dialogs.h"
#include "base/theme.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/interactive_graphics_view.h"
#include "panels/image_adjustment_panel.h"
#include "panels/layer_manager_widget.h"
#include "project/image_adjuster.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGraphicsPixmapItem>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <algorithm>

using namespace relevio;
using namespace relevio::tests;

namespace {

// One entry of the project's layer list, with the same three keys the tests read back through
// project().layers.
Json layer(const char* id, const char* name, bool visible = true) {
    return Json{{"id", id}, {"name", name}, {"visible", visible}};
}

// Makes a new record on each call, with the same rectangle and the number "1". Only the id and the
// layer differ, so tests tell records apart by id.
RecordPtr probe_on(const char* id, const char* layer_id) {
    return make_probe({10, 10}, {40, 40}, {{"id", id}, {"layer_id", layer_id}, {"number", "1"}});
}

} // namespace

// Gives every test its own main window and its own scripted dialogs, so no test inherits layers,
// history or answers from another. Tests act on the controls, then compare three things that must
// agree: the rows of the list, the project's data and the scene.
class TestLayerAndAdjustmentPanels : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    // Not an owner: the object belongs to the installed dialogs and is valid from init() until
    // cleanup() puts the previous ones back.
    ScriptedUserDialogs* dialogs = nullptr;
    std::unique_ptr<UserDialogs> previous;

    // These accessors go through window, so they work only between init() and cleanup().
    LayerManagerWidget& layers() { return *window->layer_manager; }
    QListWidget& rows() { return *window->layer_manager->list(); }
    ProjectManager& project() { return *window->context->project_manager; }
    QStringList row_names() {
        QStringList names;
        for (int i = 0; i < rows().count(); ++i) {
            names << rows().item(i)->text();
        }
        return names;
    }
    // Ids in the project's own order, to set against the order of the rows. An entry without an id
    // gives an empty string instead of throwing.
    QStringList project_layer_ids() {
        QStringList ids;
        for (const Json& entry : project().layers) {
            ids << QString::fromStdString(entry.value("id", std::string()));
        }
        return ids;
    }
    // Leaves default, l2 and l3 at rows 0, 1 and 2, the indexes used throughout the tests below.
    // The list is assigned straight to the project, so the widget has to be told to rebuild its
    // rows.
    void use_three_layers() {
        project().layers =
            Json::array({layer("default", "Calque 1"), layer("l2", "Calque 2"), layer("l3", "Calque 3")});
        layers().populate_layers();
    }

private Q_SLOTS:
    void init() {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The plain pointer has to be taken before the move, which leaves scripted empty.
        dialogs = scripted.get();
        previous = install_user_dialogs(std::move(scripted));
    }
    void cleanup() {
        // The window goes first, while the scripted dialogs are still installed, so a question
        // raised during its destruction cannot open a real dialog and block the run.
        window.reset();
        install_user_dialogs(std::move(previous));
    }

    void empty_layers_show_the_default_layer_current_and_on_the_canvas() {
        // A project with no layer at all must still show one usable layer: ticked, current, named
        // on the canvas and returned as the active id.
        project().layers = Json::array();
        layers().populate_layers();
        QCOMPARE(row_names(), QStringList{QStringLiteral("Calque 1")});
        QCOMPARE(rows().item(0)->checkState(), Qt::Checked);
        QCOMPARE(rows().currentRow(), 0);
        QCOMPARE(window->canvas_view->active_layer_text(), QStringLiteral("Calque actif : Calque 1"));
        // The default row can be neither renamed in place nor dragged.
        QVERIFY(!(rows().item(0)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(rows().item(0)->flags() & Qt::ItemIsDragEnabled));
        QCOMPARE(layers().get_active_layer_id(), QStringLiteral("default"));
    }

    void unticking_hides_the_layers_items_and_marks_the_project_modified() {
        use_three_layers();
        QGraphicsItem* on_two = show_in_scene(*window, probe_on("a", "l2"));
        QGraphicsItem* on_default = show_in_scene(*window, probe_on("b", "default"));
        // Set by hand so that the later check can only see a change caused by unticking the box.
        project().work_is_saved = true;
        // Setting the state from code emits the same item change as a click on the box. Row 1 is
        // l2, which is also project().layers[1].
        rows().item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(!on_two->isVisible());
        QVERIFY(on_default->isVisible());
        QVERIFY(project().layers[1]["visible"] == Json(false));
        QVERIFY(!project().work_is_saved);
        rows().item(1)->setCheckState(Qt::Checked);
        QVERIFY(on_two->isVisible());
    }

    void an_unticked_layer_box_can_be_seen_in_both_themes() {
        use_three_layers();
        rows().item(1)->setCheckState(Qt::Unchecked);
        // A fixed size gives the rows a known place in the grabbed picture, whatever the window's
        // layout.
        rows().resize(240, 120);
        for (const char* theme : {"dark", "light"}) {
            // The style sheet applies to the whole application and would follow into later tests,
            // hence the reset after the loop.
            qApp->setStyleSheet(get_stylesheet(QString::fromLatin1(theme), QStringLiteral("Lexend")));
            const QImage picture = rows().viewport()->grab().toImage();
            // Setting this variable to a folder keeps one picture per theme for inspection by eye.
            if (qEnvironmentVariableIsSet("RELEVIO_SHOTS_DIR")) {
                picture.save(qEnvironmentVariable("RELEVIO_SHOTS_DIR") +
                             QStringLiteral("/layers_%1.png").arg(theme));
            }
            const QRect row = rows().visualItemRect(rows().item(1));
            // Sampled two pixels inside the right edge at mid-height, away from the box and the
            // name, so it is the bare colour of the row.
            const QColor background = picture.pixelColor(row.right() - 2, row.center().y());
            // 1.0 is the ratio of a colour with itself, the lowest there is. The loops keep the
            // best ratio found among the 14 columns at the left of the row, so one clearly visible
            // pixel of the box's outline is enough.
            double best = 1.0;
            // The box, left of the name.
            for (int x = row.left(); x < row.left() + 14; ++x) {
                for (int y = row.top(); y <= row.bottom(); ++y) {
                    best = std::max(best, contrast_ratio(picture.pixelColor(x, y), background));
                }
            }
            QVERIFY2(best >= 3.0, qPrintable(QStringLiteral("%1: %2").arg(theme).arg(best)));
        }
        qApp->setStyleSheet(QString());
    }

    void removing_the_default_layer_or_nothing_is_refused() {
        use_three_layers();
        // Row 0 is the default layer. Its removal must end in a single message, without a yes or
        // no question before it, and leave all three layers.
        rows().setCurrentRow(0);
        layers().remove_layer();
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Action impossible")});
        QCOMPARE(dialogs->asked.back().text,
                 QStringLiteral("Le calque par défaut ne peut pas être supprimé."));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3"}));
    }

    void moving_a_layer_above_the_default_layer_is_refused_and_undone() {
        use_three_layers();
        project().work_is_saved = true;
        // Moves row 1 in front of row 0. The model itself accepts the move, so this returns true;
        // the refusal comes afterwards, when the widget shows its message and puts the rows back.
        QVERIFY(rows().model()->moveRow(QModelIndex(), 1, QModelIndex(), 0));
        QCOMPARE(dialogs->asked.back().text,
                 QStringLiteral("Le calque par défaut doit toujours rester en première position."));
        QCOMPARE(row_names(), (QStringList{"Calque 1", "Calque 2", "Calque 3"}));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3"}));
        // A refused move must not leave the project marked as modified, even though the rows moved
        // twice.
        QVERIFY(project().work_is_saved);

        // Below the default layer any order goes, and the project follows the rows.
        QSignalSpy changed(&layers(), &LayerManagerWidget::layers_changed);
        // Moves row 2 in front of row 1, so l3 comes before l2. The spy was created after the
        // refused move and counts this one alone.
        QVERIFY(rows().model()->moveRow(QModelIndex(), 2, QModelIndex(), 1));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l3", "l2"}));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!project().work_is_saved);
    }

    void removing_a_layer_takes_its_records_and_a_new_layer_may_repeat_a_name() {
        use_three_layers();
        show_in_scene(*window, probe_on("gone", "l2"));
        show_in_scene(*window, probe_on("kept", "l3"));
        // One record of l2 arrives through the history and the other directly, so the removal is
        // shown to take both kinds.
        window->context->history_service->execute(
            std::make_unique<AddItemsCommand>(*window->context, RecordList{probe_on("added", "l2")}));
        rows().setCurrentRow(1);
        // The first answer is no, and nothing may have changed after it.
        dialogs->yes_no_answers = {false};
        layers().remove_layer();
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3"}));

        dialogs->yes_no_answers = {true};
        layers().remove_layer();
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Supprimer le calque"));
        QCOMPARE(
            dialogs->asked.back().text,
            QStringLiteral("Voulez-vous vraiment supprimer le calque « Calque 2 » et toutes les annotations "
                           "qu'il contient ?"));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l3"}));
        QCOMPARE(project().annotations.size(), std::size_t(1)); // "gone" and "added" went with their layer
        QVERIFY(!find_top_level_item(*window->context->scene, QStringLiteral("gone")));
        QVERIFY(find_top_level_item(*window->context->scene, QStringLiteral("kept")));

        // Two layers remain, and the new one is called "Calque 3" although l3 already bears that
        // name. Names may repeat because layers are told apart by their ids.
        layers().add_layer();
        QCOMPARE(row_names(), (QStringList{"Calque 1", "Calque 3", "Calque 3"}));
        QCOMPARE(rows().currentRow(), 2);
        // The new layer becomes the active one, so what is drawn next goes to it and not to its
        // namesake.
        QCOMPARE(layers().get_active_layer_id(), project_layer_ids().last());
    }

    void removing_a_layer_is_one_step_that_undo_restores_in_place_after_earlier_steps() {
        project().layers = Json::array({layer("default", "Calque 1"), layer("l2", "Calque 2"),
                                        layer("l3", "Calque 3"), layer("l4", "Calque 4")});
        layers().populate_layers();
        // The two records of l2 stand on either side of one from the default layer. An undo that
        // merely appended them would give middle, sv, first, last and fail the order check below.
        const RecordPtr first = probe_on("first", "l2");
        const RecordPtr middle = probe_on("middle", "default");
        const RecordPtr last = probe_on("last", "l2");
        middle->set_text("number", QStringLiteral("4"));
        // An SV on another layer names the sampling point about to go: its label follows, and comes back.
        const RecordPtr sv = make_probe({80, 80}, {90, 90},
                                        {{"id", "sv"},
                                         {"probe_type", "sv"},
                                         {"number", "SV: 1"},
                                         {"linked_probe_ids", Json::array({"first"})},
                                         {"layer_id", "l3"}});
        // The order of this loop is the order of the records in the project.
        for (const RecordPtr& record : {first, middle, last, sv}) {
            show_in_scene(*window, record);
        }
        // A merge done before the removal stays undoable after it.
        dialogs->yes_no_answers = {true};
        // This puts an older step in the history, below the removal, and takes l4 away before l2
        // goes.
        layers().merge_layers(QStringLiteral("l4"), QStringLiteral("default"));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3"}));

        rows().setCurrentRow(1);
        dialogs->yes_no_answers = {true};
        layers().remove_layer();
        QCOMPARE(dialogs->asked.back().informative_text,
                 QStringLiteral("Cette action est annulable (Ctrl+Z)."));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l3"}));
        // "middle" and "sv" remain, as neither is on l2.
        QCOMPARE(project().annotations.size(), std::size_t(2));
        // "first" was the only point the SV named, so nothing follows the prefix any more.
        QCOMPARE(sv->text("number"), QStringLiteral("SV"));
        QVERIFY(!project().work_is_saved);

        // A single undo has to bring back the layer in its old row, both records at their old
        // indexes and the SV's label.
        window->context->history_service->undo();
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3"}));
        QCOMPARE(row_names(), (QStringList{"Calque 1", "Calque 2", "Calque 3"}));
        QStringList order;
        for (const RecordPtr& record : project().annotations) {
            order << record->id();
        }
        QCOMPARE(order, (QStringList{"first", "middle", "last", "sv"}));
        QVERIFY(project().annotations.front() == first); // the very records, not copies
        QCOMPARE(sv->text("number"), QStringLiteral("SV: 1"));
        for (const char* id : {"first", "last", "sv"}) {
            QVERIFY2(find_top_level_item(*window->context->scene, QString::fromLatin1(id)), id);
        }

        // The redo runs on the restored records, and the undo after it must again leave the
        // history ready for the older merge.
        window->context->history_service->redo();
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l3"}));
        QVERIFY(!find_top_level_item(*window->context->scene, QStringLiteral("first")));
        window->context->history_service->undo();
        // ... and the merge recorded before is still there to undo.
        window->context->history_service->undo();
        // l4 comes back at the end, the place it had before the merge.
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3", "l4"}));
    }

    void renaming_the_current_layer_updates_the_canvas_label_literally() {
        use_three_layers();
        rows().setCurrentRow(1);
        QCOMPARE(window->canvas_view->active_layer_text(), QStringLiteral("Calque actif : Calque 2"));
        // Text that looks like markup must reach both the project and the canvas label character
        // for character, not be read as formatting.
        rows().item(1)->setText(QStringLiteral("<b>Salle & Co</b>"));
        QVERIFY(project().layers[1]["name"] == Json("<b>Salle & Co</b>"));
        QCOMPARE(window->canvas_view->active_layer_text(),
                 QStringLiteral("Calque actif : <b>Salle & Co</b>"));
        // An empty name is kept as typed.
        rows().item(1)->setText(QString());
        QVERIFY(project().layers[1]["name"] == Json(""));
    }

    void the_active_layer_survives_a_repopulation_and_feeds_the_zpso_tool() {
        use_three_layers();
        rows().setCurrentRow(2);
        // Rebuilding the rows replaces the list's items, so the choice has to be found again and
        // must not fall back to the first row.
        layers().populate_layers();
        QCOMPARE(layers().get_active_layer_id(), QStringLiteral("l3"));
        // The tools ask for the layer through this hook, so it has to give the same id as the
        // widget.
        QCOMPARE(window->context->tool_manager->hooks().active_layer_id(), QStringLiteral("l3"));
    }

    void merging_asks_then_moves_the_records_and_undo_restores_the_layer_in_place() {
        use_three_layers();
        const RecordPtr moved = probe_on("m", "l2");
        show_in_scene(*window, moved);
        // No answer has been queued here, and the scripted dialogs then count as a no.
        layers().merge_layers(QStringLiteral("l2"), QStringLiteral("default"));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3"})); // answered no
        QCOMPARE(dialogs->asked.back().text,
                 QStringLiteral("Voulez-vous vraiment fusionner le calque « Calque 2 » ?"));

        dialogs->yes_no_answers = {true};
        layers().merge_layers(QStringLiteral("l2"), QStringLiteral("default"));
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l3"}));
        QCOMPARE(row_names(), (QStringList{"Calque 1", "Calque 3"}));
        // The record itself stays in the project; only its layer id changes from l2 to default.
        QCOMPARE(project().annotations.front()->layer_id(), QStringLiteral("default"));

        window->context->history_service->undo();
        // The layer returns between its former neighbours, not at the end of the list.
        QCOMPARE(project_layer_ids(), (QStringList{"default", "l2", "l3"}));
        QCOMPARE(row_names(), (QStringList{"Calque 1", "Calque 2", "Calque 3"}));
        QCOMPARE(project().annotations.front()->layer_id(), QStringLiteral("l2"));
        // An unknown source changes nothing and asks nothing.
        const std::size_t questions = dialogs->asked.size();
        // The number of questions is compared, because a dialog that was shown and refused would
        // leave the layers just as unchanged.
        layers().merge_layers(QStringLiteral("nope"), QStringLiteral("default"));
        QCOMPARE(dialogs->asked.size(), questions);
    }

    // ---- Image adjustment panel ------------------------------------------------------------

    void stored_values_restore_exactly_and_out_of_range_values_clamp_data() {
        // Each row gives the stored map, the two slider positions it must produce and the values
        // read back. Positions are hundredths, from 50 to 150.
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("brightness_position");
        QTest::addColumn<int>("contrast_position");
        QTest::addColumn<double>("brightness");
        QTest::addColumn<double>("contrast");
        QTest::addColumn<bool>("grayscale");
        // As doubles, 1.15 * 100 is 114.99999999999999 and 0.57 * 100 is 56.99999999999999. A
        // position cut to an integer would be 114 or 56, so this row holds only when the position
        // is rounded.
        QTest::newRow("1.15 / 0.57 / grey")
            << QVariantMap{{"brightness", 1.15}, {"contrast", 0.57}, {"grayscale", true}} << 115 << 57 << 1.15
            << 0.57 << true;
        // A value beyond the slider's range comes back as the nearest limit: 2.0 gives position
        // 150, hence 1.5, not the number that was stored.
        QTest::newRow("2.0 clamps to 1.5")
            << QVariantMap{{"brightness", 2.0}} << 150 << 100 << 1.5 << 1.0 << false;
        QTest::newRow("0.1 clamps to 0.5")
            << QVariantMap{{"brightness", 0.1}} << 50 << 100 << 0.5 << 1.0 << false;
        // Keys that are absent take the neutral value: contrast 1.0 at position 100, and no
        // greyscale.
        QTest::newRow("missing contrast is 1.0")
            << QVariantMap{{"brightness", 0.8}} << 80 << 100 << 0.8 << 1.0 << false;
    }
    void stored_values_restore_exactly_and_out_of_range_values_clamp() {
        QFETCH(QVariantMap, stored);
        QFETCH(int, brightness_position);
        QFETCH(int, contrast_position);
        QFETCH(double, brightness);
        QFETCH(double, contrast);
        QFETCH(bool, grayscale);
        ImageAdjustmentPanel panel;
        panel.set_values(stored);
        QCOMPARE(panel.brightness_slider()->value(), brightness_position);
        QCOMPARE(panel.contrast_slider()->value(), contrast_position);
        const QVariantMap values = panel.get_values();
        QCOMPARE(values.value("brightness").toDouble(), brightness); // exact, not fuzzy
        QCOMPARE(values.value("contrast").toDouble(), contrast);
        QCOMPARE(values.value("grayscale").toBool(), grayscale);
    }

    // What a screen reader says: the check box's "&" and each slider's name.
    void the_adjustment_controls_are_named() {
        ImageAdjustmentPanel panel;
        auto name_of = [](QWidget* widget) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            // A widget without an accessible interface gives an empty name, so the comparison
            // fails with a readable message instead of a crash.
            return accessible ? accessible->text(QAccessible::Name) : QString();
        };
        // In a check box text a single "&" marks a shortcut letter and is not part of the name, so
        // the sign must be doubled in the text to be read out.
        QCOMPARE(name_of(panel.findChild<QCheckBox*>()), QStringLiteral("Noir & Blanc"));
        QStringList sliders;
        // The children come in the order in which they were added to the panel, so brightness is
        // expected before contrast.
        for (QSlider* slider : panel.findChildren<QSlider*>()) {
            sliders << name_of(slider);
        }
        QCOMPARE(sliders, (QStringList{QStringLiteral("Luminosité"), QStringLiteral("Contraste")}));
    }

    void reset_notifies_once_per_control_that_moves() {
        ImageAdjustmentPanel panel;
        // The panel must be enabled first. A disabled button ignores clicks, and the count of zero
        // below would then prove nothing.
        panel.update_state(true);
        QSignalSpy changes(&panel, &ImageAdjustmentPanel::values_changed);
        // All controls are at their neutral values, and a slider set to the value it already has
        // emits nothing.
        QTest::mouseClick(panel.reset_button(), Qt::LeftButton);
        QCOMPARE(changes.count(), 0);
        panel.brightness_slider()->setValue(120);
        // Drops the signal sent by the move to 120, so that only the reset is counted.
        changes.clear();
        QTest::mouseClick(panel.reset_button(), Qt::LeftButton);
        // Brightness goes from 120 back to 100 while contrast and greyscale stay where they are,
        // hence one signal.
        QCOMPARE(changes.count(), 1);
    }

    void the_panel_is_usable_only_with_a_background() {
        // The window's own panel is used here because the window is what enables it when a picture
        // arrives.
        ImageAdjustmentPanel& panel = *window->image_adj_panel;
        QVERIFY(!panel.brightness_slider()->isEnabled());
        QVERIFY(!panel.reset_button()->isEnabled());
        window->load_new_image_into_project(QImage(QSize(60, 40), QImage::Format_RGB32), {});
        QVERIFY(panel.brightness_slider()->isEnabled());
        QVERIFY(panel.grayscale_box()->isEnabled());
    }

    void a_project_s_adjustments_reach_the_panel_and_come_back_unchanged() {
        ImageAdjustments stored;
        stored.brightness = 1.15;
        stored.contrast = 0.57;
        stored.grayscale = true;
        project().work_is_saved = true;
        window->set_image_adjustments(stored);
        // 1.15 is shown as position 115, and the value read back must be 1.15 again.
        QCOMPARE(window->image_adj_panel->brightness_slider()->value(), 115);
        const ImageAdjustments back = window->image_adjustments();
        QCOMPARE(back.brightness, 1.15);
        QCOMPARE(back.contrast, 0.57);
        QVERIFY(back.grayscale);
        // Work put off to the event loop runs now, so a late mark of modification would be caught
        // by the next check.
        QCoreApplication::processEvents();
        QVERIFY(project().work_is_saved); // a load is not an edit
    }

    // A drag's steps update the map at once; the picture is redrawn once, for the last position.
    void slider_steps_coalesce_to_the_last_position() {
        QImage source(QSize(40, 30), QImage::Format_RGB32);
        // With a grey of 100 the red value shown equals the slider's position: 100 × 1.20 = 120.
        source.fill(QColor(100, 100, 100));
        window->load_new_image_into_project(source, {});
        QSlider* slider = window->image_adj_panel->brightness_slider();
        for (int position = 101; position <= 120; ++position) {
            slider->setValue(position);
            // Checked before any event is processed: the value must not wait for the redraw.
            QCOMPARE(window->image_adjustments().brightness, position / 100.0);
        }
        QCoreApplication::processEvents();
        // Fetched after the load, which is what gives the canvas its picture.
        auto* background = static_cast<QGraphicsPixmapItem*>(window->context->background_image_item);
        const QColor shown = background->pixmap().toImage().pixelColor(5, 5);
        QCOMPARE(shown.red(), 120);
        QVERIFY(!project().work_is_saved);
    }

    // A scan of 3000 x 2000 in halves of two greys, fitted in a window on screen.
    QGraphicsPixmapItem* show_large_scan() {
        // Qt Test runs only slots that return void and take no arguments, so this helper and the
        // next can stand among the tests without being run as such.
        QImage source(QSize(3000, 2000), QImage::Format_RGB32);
        source.fill(QColor(60, 60, 60));
        for (int y = 0; y < source.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
            std::fill(row + 1500, row + 3000, qRgb(180, 180, 180));
        }
        // The preview is made for what the viewport shows, so the window needs a real size and has
        // to be shown before the view is fitted.
        window->resize(1280, 720);
        window->show();
        window->tab_bar->setCurrentIndex(1);
        window->load_new_image_into_project(source, {});
        // Lets pending layout work finish, so that the fit below uses the final size of the
        // viewport.
        QCoreApplication::processEvents();
        window->canvas_view->fit_to_rect(QRectF(0, 0, 3000, 2000));
        return static_cast<QGraphicsPixmapItem*>(window->context->background_image_item);
    }

    // The expected picture, computed from the untouched source without going through the view. The
    // copy gives the caller pixels of its own, which outlive the local adjuster.
    QImage full_adjustment(double brightness, double contrast) {
        ImageAdjuster adjuster;
        return adjuster.apply(project().get_source_image(), {brightness, contrast, false}).copy();
    }

    // While the pointer holds a slider, only the part on screen is adjusted, at screen resolution,
    // above the untouched picture; letting go makes the full picture and takes the preview away.
    void a_drag_previews_at_screen_resolution_then_the_release_makes_the_full_picture() {
        QGraphicsPixmapItem* background = show_large_scan();
        // The key changes when a pixmap's content is replaced, so an equal key later shows that
        // the full picture was not redrawn during the drag.
        const qint64 before = background->pixmap().cacheKey();
        QSlider* brightness = window->image_adj_panel->brightness_slider();
        QSlider* contrast = window->image_adj_panel->contrast_slider();
        // Stands for pressing the mouse on the handle. Without it the moves below would count as
        // single steps and adjust the full picture.
        brightness->setSliderDown(true);
        for (int position = 101; position <= 130; ++position) {
            brightness->setValue(position);
        }
        QCoreApplication::processEvents();
        ViewManager& view = *window->context->view_manager;
        QVERIFY(view.adjustment_preview_shown());
        QCOMPARE(background->pixmap().cacheKey(), before);
        // The value has already changed, so the project counts as modified before the slider is
        // let go.
        QVERIFY(!project().work_is_saved);
        QGraphicsPixmapItem* preview = view.adjustment_preview_item();
        QCOMPARE(preview->scene(), window->context->scene);
        const QSize viewport = window->canvas_view->viewport()->size();
        // One extra pixel allows for rounding the visible area outwards to whole pixels.
        QVERIFY(preview->pixmap().width() <= viewport.width() + 1);
        QVERIFY(preview->pixmap().height() <= viewport.height() + 1);
        // The preview covers the picture where it stands and shows each half as the full picture will.
        QCOMPARE(preview->sceneBoundingRect().toAlignedRect(), QRect(0, 0, 3000, 2000));
        const QImage shown = preview->pixmap().toImage();
        const QImage expected = full_adjustment(1.30, 1.0);
        // One point in each half, on either side of the limit at x = 1500. Brightness 1.30 turns
        // the greys into about 78 and 234, both below 255, so neither is clipped.
        for (const QPointF scene_point : {QPointF(400, 1000), QPointF(2600, 1000)}) {
            // The preview has fewer pixels than the scan, so a scene point has to be converted to
            // the preview's own coordinates, while the full picture is read at the scene point
            // directly.
            const QPoint at = preview->mapFromScene(scene_point).toPoint();
            const QColor want = expected.pixelColor(scene_point.toPoint());
            QVERIFY2(
                std::abs(shown.pixelColor(at).red() - want.red()) <= 1,
                qPrintable(QStringLiteral("%1 against %2").arg(shown.pixelColor(at).red()).arg(want.red())));
        }

        // The contrast slider pivots on the mean of the whole picture even when only part of it is
        // on screen.
        brightness->setSliderDown(false);
        QCoreApplication::processEvents();
        // The area asked for ends at x = 1200, inside the dark half. The mean of that part alone
        // is lower than the mean of the whole scan, so a pivot on the wrong mean would show in the
        // colour.
        window->canvas_view->fit_to_rect(QRectF(0, 0, 1200, 800));
        contrast->setSliderDown(true);
        contrast->setValue(150);
        QCoreApplication::processEvents();
        QVERIFY(view.adjustment_preview_shown());
        preview = view.adjustment_preview_item();
        // Narrower than the scan, which proves that only a part was adjusted.
        QVERIFY(preview->sceneBoundingRect().width() < 3000);
        // Brightness stays at 1.30 after its slider was let go, so both values enter the expected
        // picture.
        const QImage expected_contrast = full_adjustment(1.30, 1.50);
        const QPointF dark(300, 300);
        QVERIFY(std::abs(preview->pixmap().toImage().pixelColor(preview->mapFromScene(dark).toPoint()).red() -
                         expected_contrast.pixelColor(dark.toPoint()).red()) <= 2);

        contrast->setSliderDown(false);
        QCoreApplication::processEvents();
        QVERIFY(!view.adjustment_preview_shown());
        // Images of different formats never compare equal, so both are brought to the same format
        // before the pixels are compared.
        QCOMPARE(background->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                 expected_contrast.convertToFormat(QImage::Format_RGB32));
    }

    // What a user can do while holding a slider: a new picture arrives (a paste by keyboard), or
    // the view is zoomed with the wheel. Neither leaves a stale preview behind.
    void a_drag_survives_a_new_picture_and_a_zoom_in_its_middle() {
        QGraphicsPixmapItem* background = show_large_scan();
        QSlider* brightness = window->image_adj_panel->brightness_slider();
        brightness->setSliderDown(true);
        brightness->setValue(110);
        QCoreApplication::processEvents();
        QVERIFY(window->context->view_manager->adjustment_preview_shown());

        // Changes the visible area while the slider is still held; the next step at 111 must make
        // a preview for the new area.
        window->canvas_view->fit_to_rect(QRectF(1000, 500, 400, 300));
        brightness->setValue(111);
        QCoreApplication::processEvents();
        QGraphicsPixmapItem* preview = window->context->view_manager->adjustment_preview_item();
        // The whole scan would be 3000 wide, so a preview left from before the zoom fails here.
        QVERIFY(preview->sceneBoundingRect().width() < 1000);

        // An export asked for by keyboard in the middle of the drag draws the full picture.
        (void)project().export_scene();
        // The slider is still down, yet the export has to end the preview and bring the full
        // picture up to date.
        QVERIFY(!window->context->view_manager->adjustment_preview_shown());
        QCOMPARE(background->pixmap().toImage().pixelColor(1200, 1000).red(), 66); // 60 × 1.11, truncated

        QImage other(QSize(800, 600), QImage::Format_RGB32);
        other.fill(QColor(100, 100, 100));
        // The new picture arrives with the slider still down at 111, and it must show that
        // adjustment: 100 × 1.11 = 111.
        window->load_new_image_into_project(other, {});
        QCoreApplication::processEvents();
        // The load can put another item on the canvas, so the earlier pointer must not be used
        // after it.
        background = static_cast<QGraphicsPixmapItem*>(window->context->background_image_item);
        QVERIFY(!window->context->view_manager->adjustment_preview_shown());
        QCOMPARE(background->pixmap().toImage().pixelColor(5, 5).red(), 111);

        // The same drag goes on over the new picture. Letting go must then adjust this picture,
        // not the earlier scan: 100 × 1.12 = 112.
        brightness->setValue(112);
        QCoreApplication::processEvents();
        brightness->setSliderDown(false);
        QCoreApplication::processEvents();
        QVERIFY(!window->context->view_manager->adjustment_preview_shown());
        QCOMPARE(background->pixmap().toImage().pixelColor(5, 5).red(), 112);
    }
};

RELEVIO_TEST_MAIN(TestLayerAndAdjustmentPanels)
#include "test_layer_and_adjustment_panels.moc"
