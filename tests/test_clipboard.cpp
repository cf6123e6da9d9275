/*
 * Drives copy and paste of annotations through a real MainWindow and checks the clipboard text,
 * the project's records, the scene items, the status bar and the undo history. For each test,
 * init() builds a new window with scripted dialogs. Most tests then put records in the scene,
 * select their items, copy, paste and look at what was added to the end of project->annotations.
 * Some go around the selection, by writing raw text to the system clipboard or by calling
 * build_pasted_records() directly. The system clipboard outlives the window, so init() empties it
 * after building each one.
 */
#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/annotator_styles.h"
#include "annotator/clipboard_payload.h"
#include "annotator/clipboard_service.h"
#include "annotator/commands/annotator_scene_sync.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/tools/tool_manager.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_service.h"
#include "core/records/annotation_models.h"
#include "project/project_manager.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGraphicsColorizeEffect>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsScene>
#include <QPainter>
#include <QSet>
#include <QStatusBar>
#include <QTabBar>

using namespace relevio;
using namespace relevio::tests;

namespace {

// Walks depth first and lists a group before its children, so groups count as well as leaves. A
// group holding a probe and an inner group of two records gives 5 ids.
void collect_ids(const RecordList& records, QStringList& ids) {
    for (const RecordPtr& record : records) {
        ids.append(record->id());
        if (record->has_children()) {
            collect_ids(record->children(), ids);
        }
    }
}

// Reads the system clipboard itself rather than anything the window keeps, so the tests see what
// another application would receive.
QString clipboard_text() {
    return QApplication::clipboard()->text();
}

} // namespace

// Qt Test runs init() before and cleanup() after every test function, and for every data row, so
// no window or project state passes from one test to the next. The fixture's raw pointers are
// borrowed and are taken again in each init().
class TestClipboard : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> window;
    // Borrowed: the unique_ptr is handed to install_user_dialogs(). Tests load yes_no_answers
    // before an action and read the questions back from asked.
    ScriptedUserDialogs* dialogs = nullptr;
    // Belongs to the window's context, as the scene's pointer comes from there too; neither may be
    // used once cleanup() has reset the window.
    ProjectManager* project = nullptr;
    QGraphicsScene* scene = nullptr;

    // The counts in the tests rely on the record being in project->annotations after this call, as
    // well as on its item being in the scene. It adds nothing to the undo history, which the
    // refused pastes check with can_undo().
    QGraphicsItem* add(const RecordPtr& record) { return show_in_scene(*window, record); }

    // Clears first because a paste leaves its own items selected and setSelected() adds to what is
    // there. The order of the list carries no meaning: QGraphicsScene gives its selected items in
    // no particular order.
    void select(const QList<QGraphicsItem*>& items) {
        scene->clearSelection();
        for (QGraphicsItem* item : items) {
            item->setSelected(true);
        }
    }

    // Works because a paste appends to the annotations. Take the size just before the paste and
    // pass it here; it must not exceed the present size. With 2 records before and 4 after,
    // pasted_since(2) gives the last two.
    RecordList pasted_since(std::size_t before) const {
        return RecordList(project->annotations.begin() + static_cast<std::ptrdiff_t>(before),
                          project->annotations.end());
    }

private Q_SLOTS:
    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr null.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        // Built after the scripted dialogs are installed, so a question asked at any moment of the
        // window's life meets a script and not a modal box that would block the run.
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        project = window->context->project_manager.get();
        scene = window->context->scene;
        // The annotator's edit actions answer on its own tab.
        window->tab_bar->setCurrentIndex(1);
        // Text left by the previous test, or by the desktop, would otherwise be there for a paste
        // to find.
        QApplication::clipboard()->clear();
    }
    void cleanup() { window.reset(); }

    void payload_text_has_spaced_separators_and_ascii_escapes() {
        const Json value =
            Json::parse(R"({"a": [1, 2.5, "é"], "b": {"c": true, "d": null}, "e": "💡", "f": {}, "g": []})");
        QCOMPARE(
            QString::fromStdString(write_clipboard_json(value)),
            QStringLiteral(
                R"({"a": [1, 2.5, "\u00e9"], "b": {"c": true, "d": null}, "e": "\ud83d\udca1", "f": {}, "g": []})"));
    }

    // Checks the start, one escaped value and the end of the text rather than the whole, so fields
    // in the middle of the record can change without touching this test.
    void copy_puts_the_exact_payload_on_the_system_clipboard() {
        RecordPtr probe = make_probe({10, 20}, {60, 80}, {{"id", "p-1"}, {"line_style", "Pointillés"}});
        select({add(probe)});
        QVERIFY(window->copy_action->isEnabled());
        window->copy_action->trigger();
        const QString text = clipboard_text();
        // Fixes the order of the leading keys, which a comparison of parsed JSON would not notice,
        // and the decimal form of coordinates: the point {10, 20} is written [10.0, 20.0].
        QVERIFY(text.startsWith(QStringLiteral(
            R"({"app_clipboard_v1": [{"id": "p-1", "layer_id": "default", "probe_type": "prelevement", "start_pos": [10.0, 20.0], "end_pos": [60.0, 80.0], "number": "1")")));
        QVERIFY(text.contains(QStringLiteral(R"("line_style": "Pointill\u00e9s")")));
        QVERIFY(text.endsWith(QStringLiteral(R"("linked_probe_ids": []}]})")));
        for (QChar c : text) {
            QVERIFY(c.unicode() < 128);
        }
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("1 élément copié"));
        // Any JSON reader gets the record back field by field.
        const Json parsed = Json::parse(text.toStdString());
        QVERIFY(parsed["app_clipboard_v1"][0] == probe->to_json());
    }

    // A text lying on a probe that is copied with it counts as that probe's label and is left out.
    // The label at (95, 95) overlaps the probe starting at (100, 100), while the one at (900, 900)
    // is clear of it, so three selected items give two records.
    void copy_leaves_out_the_label_text_of_a_probe() {
        QGraphicsItem* probe = add(make_probe({100, 100}, {200, 200}));
        QGraphicsItem* label = add(make_text({95, 95}, {{"text", "Étiquette"}}));
        QGraphicsItem* far_text = add(make_text({900, 900}, {{"text", "Loin"}}));
        select({far_text, label, probe});
        QVERIFY(window->context->clipboard_service->copy_selection());
        const Json copied = Json::parse(clipboard_text().toStdString())["app_clipboard_v1"];
        QCOMPARE(copied.size(), std::size_t(2));
        // The probe comes first in the payload although it was given last to select(), so these
        // indexes do not follow the order of selection.
        QVERIFY(copied[0].contains("probe_type"));
        QVERIFY(copied[1]["text"] == Json("Loin"));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("2 éléments copiés"));

        // Texts alone are all copied, even overlapping.
        QGraphicsItem* other = add(make_text({97, 97}, {{"text", "Dessus"}}));
        // The probe is still in the scene but no longer selected, so the same label is now copied
        // like any other text.
        select({label, other});
        QVERIFY(window->context->clipboard_service->copy_selection());
        QCOMPARE(Json::parse(clipboard_text().toStdString())["app_clipboard_v1"].size(), std::size_t(2));
    }

    // An empty selection makes copy_selection() return false before it writes, so what another
    // application put on the clipboard is kept. The unselected text shows that having annotations
    // is not enough.
    void copy_without_selection_keeps_the_clipboard() {
        QApplication::clipboard()->setText(QStringLiteral("avant"));
        add(make_text({10, 10}));
        QVERIFY(!window->context->clipboard_service->copy_selection());
        QCOMPARE(clipboard_text(), QStringLiteral("avant"));
    }

    // Pastes the same payload three times: twice with the offset and once in place. The originals
    // stay at (50, 60) and (0, 0), so any drift would come from the pastes themselves.
    void paste_offsets_from_the_copy_and_in_place_lands_on_it() {
        RecordPtr text = make_text({50, 60});
        RecordPtr zone = make_zone({{0, 0}, {100, 0}, {100, 100}});
        select({add(text), add(zone)});
        window->copy_action->trigger();
        for (int round = 0; round < 2; ++round) {
            const std::size_t before = project->annotations.size();
            window->paste_action->trigger();
            const RecordList pasted = pasted_since(before);
            QCOMPARE(pasted.size(), std::size_t(2));
            // The order of the two pasted records is not assumed, since it can follow the scene's
            // unordered selection; the kind of the first one tells which is which.
            const RecordPtr pasted_text = TextModel::is(pasted[0]) ? pasted[0] : pasted[1];
            const RecordPtr pasted_zone = TextModel::is(pasted[0]) ? pasted[1] : pasted[0];
            // Each paste is 20 from the copied records, not from the previous paste.
            QCOMPARE(pasted_text->point("position"), QPointF(70, 80));
            QCOMPARE(pasted_zone->points("points").front(), QPointF(20, 20));
            // A new id is needed because the original is still in the project, and the lookup by
            // id that follows must reach the copy's item and not the original's.
            QVERIFY(pasted_text->id() != text->id());
            QVERIFY(find_top_level_item(*scene, pasted_text->id()));
        }
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("2 éléments collés"));
        // Taken again after the loop, whose own count is out of scope; the project now holds the 2
        // originals and 4 copies.
        const std::size_t before = project->annotations.size();
        window->paste_inplace_action->trigger();
        const RecordList in_place = pasted_since(before);
        QCOMPARE((TextModel::is(in_place[0]) ? in_place[0] : in_place[1])->point("position"),
                 QPointF(50, 60));
        // The selection is exactly the pasted items.
        QCOMPARE(scene->selectedItems().size(), 2);
    }

    // The shape is made before the active layer is replaced, so the layer found on the copy can
    // only have been given at paste time.
    void pasted_records_take_fresh_ids_and_the_active_layer() {
        project->layers = Json::array({{{"id", "default"}, {"name", "Calque 1"}, {"visible", true}},
                                       {{"id", "etage"}, {"name", "Étage"}, {"visible", true}}});
        // Replaces the hook that names the active layer, which spares the test from driving the
        // layer panel.
        window->context->tool_manager->hooks().active_layer_id = [] { return QStringLiteral("etage"); };
        RecordPtr shape = make_shape({10, 10});
        select({add(shape)});
        window->copy_action->trigger();
        window->paste_action->trigger();
        const RecordPtr pasted = project->annotations.back();
        QCOMPARE(pasted->layer_id(), QStringLiteral("etage"));
        QVERIFY(pasted->id() != shape->id());
        // 36 characters is the length of a UUID written with hyphens and without braces.
        QCOMPARE(pasted->id().size(), 36);
    }

    // Numbers go on from the highest in the whole project, not from the highest copied, and each
    // probe type has its own count. Here 5 is the highest prelevement though only 1 and 2 are
    // copied, so the copies get 6 and 7; SV2 gives SV3.
    void pasted_probes_are_numbered_after_the_project_per_type() {
        add(make_probe({0, 0}, {10, 10}, {{"number", "5"}}));
        RecordPtr one = make_probe({100, 0}, {110, 10}, {{"number", "1"}});
        RecordPtr two = make_probe({200, 0}, {210, 10}, {{"number", "2"}});
        RecordPtr sv = make_probe({300, 0}, {310, 10},
                                  {{"probe_type", "sv"}, {"number", "SV2"}, {"linked_probe_ids", {"x-1"}}});
        select({add(one), add(two), add(sv)});
        window->copy_action->trigger();
        const std::size_t before = project->annotations.size();
        window->paste_action->trigger();
        const RecordList pasted = pasted_since(before);
        QCOMPARE(pasted.size(), std::size_t(3));
        QStringList numbers;
        for (const RecordPtr& record : pasted) {
            numbers.append(record->text("number"));
        }
        // Sorted because which copy gets 6 and which gets 7 depends on the order of the payload,
        // which this test leaves open.
        numbers.sort();
        QCOMPARE(numbers, QStringList({"6", "7", "SV3"}));
        const RecordPtr pasted_sv = *std::find_if(
            pasted.begin(), pasted.end(), [](const RecordPtr& r) { return r->text("probe_type") == "sv"; });
        // The probe named x-1 was not copied, so the link has no copy to point at and keeps its
        // old target.
        QCOMPARE(pasted_sv->text_list("linked_probe_ids"), QStringList({"x-1"}));
    }

    // Follows links at three depths: probes inside a group, an SV linked to one of them, and a box
    // linked to both the SV and a grouped probe. Probes 2 and 4 become 6 and 7 because 5 is taken,
    // and numbers made from links must change with them.
    void a_pasted_group_takes_free_numbers_and_what_was_copied_together_links_to_the_copies() {
        add(make_probe({0, 0}, {10, 10}, {{"id", "p5"}, {"number", "5"}}));
        RecordPtr two = make_probe({100, 0}, {110, 10}, {{"id", "p2"}, {"number", "2"}});
        RecordPtr four = make_probe({200, 0}, {210, 10}, {{"id", "p4"}, {"number", "4"}});
        RecordPtr group = make_group({two, four});
        // Made from its links, so it follows them; the other SV names a point left out of the copy.
        RecordPtr sv = make_probe(
            {300, 0}, {310, 10},
            {{"id", "sv"}, {"probe_type", "sv"}, {"number", "SV: 2"}, {"linked_probe_ids", {"p2"}}});
        RecordPtr outside = make_probe(
            {400, 0}, {410, 10},
            {{"id", "sv5"}, {"probe_type", "sv"}, {"number", "SV: 5"}, {"linked_probe_ids", {"p5"}}});
        RecordPtr box =
            make_zpso({500, 0}, {550, 0}, {{"text", "ZPSO: 4, SV: 2"}, {"linked_probe_ids", {"sv", "p4"}}});
        // Four top-level items are selected, and the two probes travel inside their group; p5
        // stays out on purpose so that one SV links outside the copy.
        select({add(group), add(sv), add(outside), add(box)});
        window->copy_action->trigger();
        const std::size_t before = project->annotations.size();
        window->paste_action->trigger();
        const RecordList pasted = pasted_since(before);
        QCOMPARE(pasted.size(), std::size_t(4));
        // Gives a null record when nothing matches, so a lookup that can fail should be checked
        // before it is dereferenced.
        auto pasted_where = [&pasted](const std::function<bool(const RecordPtr&)>& match) {
            const auto found = std::find_if(pasted.begin(), pasted.end(), match);
            return found == pasted.end() ? RecordPtr() : *found;
        };
        const RecordPtr pasted_group = pasted_where([](const RecordPtr& r) { return r->has_children(); });
        QVERIFY(pasted_group);
        // Children keep their order in the copy, so index 0 is the copy of probe 2 and index 1
        // that of probe 4.
        const RecordPtr two_copy = pasted_group->children()[0];
        const RecordPtr four_copy = pasted_group->children()[1];
        QCOMPARE(two_copy->text("number"), QStringLiteral("6"));
        QCOMPARE(four_copy->text("number"), QStringLiteral("7"));
        // The two SV copies are told apart by their links: the one made from sv5 still names p5,
        // the other does not.
        const RecordPtr sv_copy = pasted_where([](const RecordPtr& r) {
            return AnnotationModel::is(r) && r->text_list("linked_probe_ids") != QStringList{"p5"};
        });
        // The link p2 was copied along, so it becomes the new id of that copy, and the SV's number
        // follows from 2 to 6.
        QCOMPARE(sv_copy->text_list("linked_probe_ids"), QStringList{two_copy->id()});
        QCOMPARE(sv_copy->text("number"), QStringLiteral("SV: 6"));
        const RecordPtr outside_copy = pasted_where([](const RecordPtr& r) {
            return AnnotationModel::is(r) && r->text_list("linked_probe_ids") == QStringList{"p5"};
        });
        // p5 was left out of the copy, so both the link and the number made from it stay as they
        // were.
        QCOMPARE(outside_copy->text_list("linked_probe_ids"), QStringList{"p5"});
        QCOMPARE(outside_copy->text("number"), QStringLiteral("SV: 5"));
        const RecordPtr box_copy = pasted_where([](const RecordPtr& r) { return ZPSOModel::is(r); });
        // Links are replaced one by one in their order: sv gives the new SV, p4 the new probe 4.
        // The text is renewed from them too, so ZPSO: 4 becomes ZPSO: 7 and SV: 2 becomes SV: 6.
        QCOMPARE(box_copy->text_list("linked_probe_ids"), (QStringList{sv_copy->id(), four_copy->id()}));
        QCOMPARE(box_copy->text("text"), QStringLiteral("ZPSO: 7, SV: 6"));
        // The originals are untouched.
        QCOMPARE(two->text("number"), QStringLiteral("2"));
        QCOMPARE(sv->text_list("linked_probe_ids"), QStringList{"p2"});
        QCOMPARE(box->text("text"), QStringLiteral("ZPSO: 4, SV: 2"));
        // Pasting once more goes on counting.
        window->paste_action->trigger();
        // The first paste added four top-level records, so skipping those leaves the second
        // paste's alone. The highest number is now 7, hence 8 for the first grouped probe.
        const RecordList again = pasted_since(before + 4);
        const auto group_again =
            std::find_if(again.begin(), again.end(), [](const RecordPtr& r) { return r->has_children(); });
        QCOMPARE((*group_again)->children()[0]->text("number"), QStringLiteral("8"));
    }

    // Calls build_pasted_records() without scene or window items, so 2000 probes test the
    // numbering alone. Existing numbers run from 1 to 2000, so the copies must run from 2001 to
    // 4000 in payload order.
    void many_pasted_probes_are_numbered_in_sequence() {
        RecordList probes;
        for (int i = 0; i < 2000; ++i) {
            probes.push_back(
                make_probe({double(i), 0}, {double(i) + 5, 5}, {{"number", std::to_string(i + 1)}}));
        }
        // Goes through the clipboard text and back, so the builder receives records in the form a
        // real paste reads.
        const Json serialised =
            Json::parse(clipboard_payload_text(probes).toStdString())[CLIPBOARD_PAYLOAD_KEY];
        PasteContext context;
        context.layer_id = QStringLiteral("default");
        // A pointer to the local list, which must stay alive until build_pasted_records() returns.
        // The same probes serve as the copied records and as the project's present contents.
        context.existing = &probes;
        const PasteResult built = build_pasted_records(serialised, context);
        QCOMPARE(built.records.size(), std::size_t(2000));
        QCOMPARE(built.records.front()->text("number"), QStringLiteral("2001"));
        QCOMPARE(built.records.back()->text("number"), QStringLiteral("4000"));
    }

    // Both ends move by 20, so the box keeps its length of 50. The linked ids a and b belong to no
    // copied record and are kept unchanged.
    void pasted_zpso_box_keeps_its_links_and_moves() {
        RecordPtr box = make_zpso({100, 100}, {150, 100}, {{"linked_probe_ids", {"a", "b"}}});
        select({add(box)});
        window->copy_action->trigger();
        window->paste_action->trigger();
        const RecordPtr pasted = project->annotations.back();
        QVERIFY(ZPSOModel::is(pasted));
        QCOMPARE(pasted->point("start_pos"), QPointF(120, 120));
        QCOMPARE(pasted->point("end_pos"), QPointF(170, 120));
        QCOMPARE(pasted->text_list("linked_probe_ids"), QStringList({"a", "b"}));
    }

    void pasted_sampling_point_takes_the_last_used_style() {
        select({add(make_probe({0, 0}, {10, 10}))});
        window->copy_action->trigger();
        // Set between copy and paste: the payload carries the old colour, so red on the result
        // shows that the style is read when pasting.
        window->context->annotator_styles->last_used_probe_style["color_hex"] = "#FF0000";
        window->paste_action->trigger();
        QCOMPARE(project->annotations.back()->text("color_hex"), QStringLiteral("#FF0000"));
    }

    // A copy looks like what was copied: the styles of the tools reach only pasted sampling points.
    void pasted_text_keeps_the_look_of_its_original() {
        const RecordPtr original = make_text({50, 50});
        // A snapshot taken before anything else happens, so the comparison does not depend on the
        // original record staying unchanged.
        const Json before = original->to_json();
        select({add(original)});
        window->copy_action->trigger();
        // Both values are changed after the copy, so a paste that read the text tool's style would
        // show up as red or as size 90.
        window->context->annotator_styles->style(MarkerKind::Text)["color_hex"] = "#FF0000";
        window->context->annotator_styles->style(MarkerKind::Text)["font_size"] = 90;
        window->paste_action->trigger();
        const RecordPtr pasted = project->annotations.back();
        QVERIFY(pasted->id() != original->id());
        // Values are compared as JSON text, which gives a readable message on failure. A key the
        // original lacks reads as null, and the copy must then give null too.
        for (const char* key : {"color_hex", "font_size", "font_family"}) {
            QCOMPARE(QString::fromStdString(pasted->get(key).dump()),
                     QString::fromStdString(before.value(key, Json()).dump()));
        }
    }

    // Fresh ids must reach down to the leaves, not stop at the outer group. Two pastes are needed,
    // since copies could differ from the original and still share ids with each other.
    void group_pasted_twice_shares_no_identifier_and_moves_with_its_children() {
        RecordPtr inner = make_group({make_text({10, 10}), make_shape({30, 30})});
        RecordPtr group = make_group({make_probe({0, 0}, {40, 40}), inner});
        select({add(group)});
        window->copy_action->trigger();
        window->paste_action->trigger();
        window->paste_action->trigger();
        QStringList ids;
        collect_ids(project->annotations, ids);
        // One original and two copies, each made of the outer group, a probe, the inner group, a
        // text and a shape: 3 times 5 ids.
        QCOMPARE(ids.size(), 3 * 5);
        // A set drops repeats, so equal sizes mean no id occurs twice at any depth.
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
        const RecordPtr pasted = project->annotations.back();
        // The second paste also lies 20 from the copied group. The offset reaches nested children
        // once and not once per level: the shape at (30, 30) lands on (50, 50), not (70, 70).
        QCOMPARE(pasted->children()[0]->point("start_pos"), QPointF(20, 20));
        QCOMPARE(pasted->children()[1]->children()[1]->point("position"), QPointF(50, 50));
        // Undo of the second paste takes its group away, not the first paste's.
        const QString first_paste = project->annotations[1]->id();
        window->context->history_service->undo();
        QCOMPARE(project->annotations.size(), std::size_t(2));
        QCOMPARE(project->annotations[1]->id(), first_paste);
        QVERIFY(find_top_level_item(*scene, first_paste));
    }

    // Three records pasted together form one step of the history, so a single undo takes the
    // project from 6 back to 3 and a single redo returns to 6.
    void undo_removes_the_whole_paste_and_redo_brings_it_back() {
        select({add(make_text({0, 0})), add(make_shape({50, 50})), add(make_probe({90, 90}, {120, 120}))});
        window->copy_action->trigger();
        // scene->items() counts child items as well, so returning to this number means undo left
        // no stray label or handle behind.
        const int items_before = scene->items().size();
        window->paste_action->trigger();
        QCOMPARE(project->annotations.size(), std::size_t(6));
        window->context->history_service->undo();
        QCOMPARE(project->annotations.size(), std::size_t(3));
        QCOMPARE(scene->items().size(), items_before);
        window->context->history_service->redo();
        QCOMPARE(project->annotations.size(), std::size_t(6));
    }

    // With the active layer hidden, the pasted objects could not be seen, so the user is asked
    // first. A refusal must leave the project, the layer and the clipboard as they were, which
    // lets the second attempt use the same payload.
    void hidden_active_layer_is_asked_about_both_ways() {
        project->layers = Json::array({{{"id", "default"}, {"name", "Calque 1"}, {"visible", false}}});
        select({add(make_shape({10, 10}))});
        window->copy_action->trigger();
        const QString payload = clipboard_text();

        // The answer has to be in place before the paste, since the question is asked inside the
        // call.
        dialogs->yes_no_answers = {false};
        QVERIFY(!window->context->clipboard_service->paste_selection(false));
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Calque masqué"));
        QCOMPARE(
            dialogs->asked.back().text,
            QStringLiteral(
                "Le calque actif « Calque 1 » est masqué. Le rendre visible pour y coller les objets ?"));
        QCOMPARE(project->annotations.size(), std::size_t(1));
        QVERIFY(project->layers[0]["visible"] == Json(false));
        QCOMPARE(clipboard_text(), payload);

        // Agreeing makes the layer visible and carries on with the paste in the same call, so the
        // new item must be visible at once.
        dialogs->yes_no_answers = {true};
        QVERIFY(window->context->clipboard_service->paste_selection(false));
        QVERIFY(project->layers[0]["visible"] == Json(true));
        QCOMPARE(project->annotations.size(), std::size_t(2));
        QVERIFY(find_top_level_item(*scene, project->annotations.back()->id())->isVisible());
    }

    // A graphics item holds one effect at a time, so the flash takes the place of the shape's
    // shadow and has to put a shadow back afterwards. The zone has none to recover and must end
    // with no effect.
    void pasted_items_flash_and_get_their_shadow_back() {
        select({add(make_shape({10, 10})), add(make_zone({{0, 0}, {50, 0}, {50, 50}}))});
        window->copy_action->trigger();
        window->paste_action->trigger();
        // Indexes 0 and 1 are the originals; the copies take 2 and 3 in an order that is not
        // assumed.
        const bool shape_first = ShapeModel::is(project->annotations[2]);
        QGraphicsItem* shape = find_top_level_item(*scene, project->annotations[shape_first ? 2 : 3]->id());
        QGraphicsItem* zone = find_top_level_item(*scene, project->annotations[shape_first ? 3 : 2]->id());
        // The QTRY macros run the event loop while they wait, which lets the timed effect start
        // and end.
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QGraphicsColorizeEffect*>(shape->graphicsEffect()), 1000);
        QCOMPARE(qobject_cast<QGraphicsColorizeEffect*>(shape->graphicsEffect())->color(),
                 QColor(10, 132, 255));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QGraphicsDropShadowEffect*>(shape->graphicsEffect()), 3000);
        QCOMPARE(qobject_cast<QGraphicsDropShadowEffect*>(shape->graphicsEffect())->blurRadius(), 8.0);
        QTRY_VERIFY_WITH_TIMEOUT(zone->graphicsEffect() == nullptr, 3000);
    }

    // The flash refers to scene items that a rebuild replaces. The rebuild comes 300 ms after the
    // paste, and the longer wait lets any pending timer fire; getting to the end without a crash
    // matters as much as the count.
    void flash_survives_a_scene_rebuild() {
        select({add(make_shape({10, 10}))});
        window->copy_action->trigger();
        window->paste_action->trigger();
        QTest::qWait(300);
        window->rebuild_scene_from_models();
        QTest::qWait(1300);
        QCOMPARE(project->annotations.size(), std::size_t(2));
    }

    // Each row gives a clipboard text and the number of top-level records expected from it. Text
    // that cannot be read as a payload gives 0, while a bad record inside a readable payload is
    // dropped and its neighbours are kept.
    void hostile_clipboard_texts_are_refused_or_skipped_record_by_record_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pasted");
        const QString good = QStringLiteral(R"({"position": [1, 2], "text": "ok", "font_family": "Arial"})");
        QTest::newRow("plain text") << QStringLiteral("bonjour") << 0;
        QTest::newRow("invalid JSON") << QStringLiteral(R"({"app_clipboard_v1": [)") << 0;
        QTest::newRow("other shape") << QStringLiteral(R"({"annotations": []})") << 0;
        QTest::newRow("array at top") << QStringLiteral(R"([{"app_clipboard_v1": []}])") << 0;
        QTest::newRow("member not an array") << QStringLiteral(R"({"app_clipboard_v1": {"a": 1}})") << 0;
        QTest::newRow("empty list") << QStringLiteral(R"({"app_clipboard_v1": []})") << 0;
        // An object with no field that tells its kind, and list members that are not objects at
        // all, are skipped one after the other.
        QTest::newRow("no kind") << QStringLiteral(R"({"app_clipboard_v1": [{"x": 1}, 3, "a", null]})") << 0;
        // Builds 5000 groups one inside the other; the matching brackets are closed in the row
        // below, so the text is valid JSON and depth is the reason for refusing it.
        QString deep = QStringLiteral(R"({"app_clipboard_v1": [)");
        for (int i = 0; i < 5000; ++i) {
            deep += QStringLiteral(R"({"child_models": [)");
        }
        QTest::newRow("nesting deeper than any project")
            << deep + QStringLiteral("]}").repeated(5000) + "]}" << 0;
        // arg() fills every %1, so the good record stands first and last with three bad ones
        // between them. The count of 2 shows that reading goes on after a bad record.
        QTest::newRow("wrong types among good ones")
            << QStringLiteral(R"({"app_clipboard_v1": [%1, {"position": "ici", "font_family": "Arial"}, )"
                              R"({"probe_type": "prelevement", "start_pos": [0, 0], "end_pos": {"x": 1}}, )"
                              R"({"shape_type": "carré", "position": [0, 0], "size": "grand"}, %1]})")
                   .arg(good)
            << 2;
        // The largest double is about 1.8e308, so 1e400 has no finite value. That record is
        // dropped without losing the good one after it.
        QTest::newRow("number beyond a double")
            << QStringLiteral(
                   R"({"app_clipboard_v1": [{"position": [1e400, 2], "font_family": "Arial"}, %1]})")
                   .arg(good)
            << 1;
        // A group is taken whole or not at all: its good child is not rescued, so the 1 is the
        // separate record that follows.
        QTest::newRow("group with a bad child")
            << QStringLiteral(R"({"app_clipboard_v1": [{"child_models": [%1, {"points": 7}]}, %1]})")
                   .arg(good)
            << 1;
        QTest::newRow("50 MB of text") << QString(50 * 1024 * 1024, QLatin1Char('a')) << 0;
        // Valid JSON with a good record at its head, yet nothing is expected: the size rules out
        // the payload as a whole, not record by record.
        QTest::newRow("50 MB payload")
            << QStringLiteral(
                   R"({"app_clipboard_v1": [%1, {"text": "%2", "position": [0, 0], "font_family": "Arial"}]})")
                   .arg(good, QString(50 * 1024 * 1024, QLatin1Char('x')))
            << 0;
    }

    // Runs once per row. The text added first makes the counts 1 + pasted, which also shows that a
    // refused paste leaves existing work in place.
    void hostile_clipboard_texts_are_refused_or_skipped_record_by_record() {
        QFETCH(QString, text);
        QFETCH(int, pasted);
        add(make_text({0, 0}));
        QApplication::clipboard()->setText(text);
        const bool done = window->context->clipboard_service->paste_selection(false);
        QCOMPARE(done, pasted > 0);
        QCOMPARE(project->annotations.size(), std::size_t(1 + pasted));
        // A refused paste must not leave an empty step in the history, or the user's next undo
        // would seem to do nothing.
        QCOMPARE(window->context->history_service->can_undo(), pasted > 0);
        if (pasted == 0) {
            // Nothing pasted is nothing said.
            QVERIFY(window->statusBar()->currentMessage().isEmpty());
            QVERIFY(dialogs->asked.empty());
        }
    }

    // Values that are valid JSON numbers but far beyond any plan. The aim is that pasting, drawing
    // and undoing all finish.
    void absurd_sizes_paste_without_hanging_the_scene() {
        QApplication::clipboard()->setText(QStringLiteral(
            R"({"app_clipboard_v1": [{"position": [1e300, -1e300], "text": "x", "font_family": "Arial", "font_size": 2000000000}, )"
            R"({"shape_type": "cercle", "position": [0, 0], "size": 2000000000, "line_width": 2000000000}, )"
            R"({"probe_type": "prelevement", "start_pos": [0, 0], "end_pos": [1e308, 1e308], "box_size": 2000000000}]})"));
        QVERIFY(window->context->clipboard_service->paste_selection(false));
        // The text asking for a font of two billion points is refused; the others, whose sizes the
        // items bound when they draw, are pasted.
        QCOMPARE(project->annotations.size(), std::size_t(2));
        QVERIFY(std::none_of(project->annotations.begin(), project->annotations.end(),
                             [](const RecordPtr& record) { return TextModel::is(record); }));
        // The scene still draws.
        QImage canvas(200, 200, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels until it is filled.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // The source area surrounds the origin, where the shape and the probe start, so both
        // oversized items are asked to draw.
        scene->render(&painter, QRectF(0, 0, 200, 200), QRectF(-100, -100, 400, 400));
        painter.end();
        // One undo removes both pasted records, and no annotation was added beforehand, so the
        // project ends empty.
        window->context->history_service->undo();
        QVERIFY(project->annotations.empty());
    }
};

// The .moc include below is needed because the Q_OBJECT class is declared in a source file rather
// than a header.
RELEVIO_TEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
