/*
 * Drives the annotator's creation tools through synthetic mouse events on a real main window, then
 * checks the records, undo entries, dialogs, previews, cursor and status that result. Before each
 * test, init builds a new window, style store and tool manager and installs scripted dialogs;
 * cleanup takes them down in dependency order. Input travels from a scene point to a viewport
 * pixel, through the canvas view to the active tool, and comes out as records in the project and
 * commands in the history. Answers to dialogs have to be queued before the event that opens them,
 * because the tools ask synchronously.
 */
#include "core/picture_reading.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "core/records/annotation_models.h"
#include "annotator/annotator_styles.h"
#include "annotator/tools/create_highlight_tool.h"
#include "annotator/tools/create_probe_tool.h"
#include "annotator/tools/create_zone_tool.h"
#include "annotator/tools/crop_tool.h"
#include "annotator/items/highlight_item.h"
#include "annotator/dialogs/probe_selection_dialog.h"
#include "annotator/dialogs/svsd_relation_dialog.h"
#include "annotator/tools/tool_manager.h"
#include "annotator/items/zone_item.h"
#include "annotator/dialogs/zpso_dialog.h"
#include "base/action_table.h"
#include "app/app_context.h"
#include "base/embedded_assets.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "core/base_polygon_tool.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/interactive_graphics_view.h"
#include "project/project_manager.h"

#include <functional>

#include <QGraphicsLineItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>

using namespace relevio;

namespace {

#define JSON_COMPARE(actual, expected)                                                                       \
    QVERIFY2(Json(actual) == Json(expected),                                                                 \
             qPrintable(QString::fromStdString(Json(actual).dump() + " != " + Json(expected).dump())))

// Records hold a position as a two-element JSON array, which their point() accessor reads back as
// a QPointF.
Json point(double x, double y) {
    return Json::array({x, y});
}

// Builds a horizontal probe whose end lies 30 units to the right of its start, so a start of (100,
// 100) gives an end of (130, 100). Each call takes a new id, which lets tests tell linked probes
// apart even when numbers repeat.
RecordPtr probe(const QString& type, const QString& number, QPointF start = {0, 0}) {
    return AnnotationModel::create({{"id", Record::new_id().toStdString()},
                                    {"probe_type", type.toStdString()},
                                    {"start_pos", point(start.x(), start.y())},
                                    {"end_pos", point(start.x() + 30, start.y())},
                                    {"number", number.toStdString()}});
}

// Stands in for the edit tool, which is built elsewhere: it only has to be a tool the manager can
// fall back to.
class IdleTool : public BaseTool {
public:
    explicit IdleTool(MainWindow* owner) : BaseTool(owner) {}
    void activate() override { ++activations; }
    int activations = 0;
};

// Answers as scripted, and lets a test look at the canvas while a yes/no question is open.
class WatchingDialogs : public ScriptedUserDialogs {
public:
    // Optional: an unset callback is skipped, since invoking an empty std::function would throw.
    std::function<void()> on_yes_no;
    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text, bool default_yes,
                    const QString& informative_text) override {
        // The callback runs before the scripted answer is returned, while the asking tool is still
        // inside its call. That is the only moment at which a test can see what the user would see
        // behind the question.
        if (on_yes_no) {
            on_yes_no();
        }
        return ScriptedUserDialogs::ask_yes_no(parent, title, text, default_yes, informative_text);
    }
};

} // namespace

// Qt Test calls init and cleanup around each test slot, and around each row when a matching _data
// slot supplies rows. All of them run on one instance of this class, so a member that init does
// not set again keeps its value from the previous test.
class TestAnnotatorTools : public QObject {
    Q_OBJECT

    ScriptedUserDialogs* dialogs = nullptr;
    // These three are owned here. The manager is built from the window and the style object, and
    // tests change the styles after it exists, so both must outlive it.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<AnnotatorStyles> styles;
    std::unique_ptr<ToolManager> manager;
    // This pointer and the three below are borrowed: the manager owns the tool, and the rest comes
    // from the window's context. They dangle once cleanup has run, until init sets them again.
    IdleTool* edit_tool = nullptr;
    ProjectManager* project = nullptr;
    QGraphicsScene* scene = nullptr;
    HistoryManager* history = nullptr;
    // What the probe dialogs were offered, and the boxes to tick (empty: cancel).
    QStringList offered;
    QString offered_title;
    // Two kinds of empty matter here: no value cancels the dialog, while an empty list confirms it
    // with no box ticked.
    std::optional<QList<int>> ticks;

    QWidget* viewport() const { return window->canvas_view->viewport(); }
    // Mapping to the viewport yields whole pixels. Tests that compare exact scene points therefore
    // need coordinates that survive the trip to a pixel and back.
    QPoint at(QPointF scene_point) const { return window->canvas_view->mapFromScene(scene_point); }

    // Sends to the viewport rather than the view, because a graphics view receives its mouse input
    // there. sendEvent is synchronous: when this returns, the tool has handled the event and any
    // dialog it opened has been answered.
    void send(QEvent::Type type, QPointF scene_point, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF position(at(scene_point));
        QMouseEvent event(type, position, viewport()->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, p, button, button);
    }
    void release(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        // The last argument is the set of buttons still held after the event, hence none on a
        // release, although the button that caused it is named.
        send(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }
    // QApplication discards a move without a held button when the widget has no mouse tracking. A
    // hover thus reaches the tool only while tracking is on, which the polygon tests also check
    // directly.
    void hover(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    // No button causes a move, so the first button argument is empty; the held left button is what
    // makes it a drag.
    void drag_move(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void click(QPointF p) {
        press(p);
        release(p);
    }
    // Passes through the midpoint first so that the tool sees an intermediate position: from (300,
    // 300) to (340, 360) it moves to (320, 330), then to the end.
    void drag(QPointF from, QPointF to) {
        press(from);
        drag_move((from + to) / 2);
        drag_move(to);
        release(to);
    }
    // What the window system delivers for a double-click: press, release, double-click, release.
    void double_click(QPointF p) {
        press(p);
        release(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    // Calls the active tool directly, bypassing keyboard focus and the view, so it shows what a
    // tool does with a key but not how the key reaches it. A tool must be active.
    void key(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        manager->get_active_tool()->on_key_press(&event);
    }

    QList<QPointF> points_of(const RecordPtr& record) const { return record->points("points"); }
    QString status() const { return window->statusBar()->currentMessage(); }
    // Counts entries by undoing until nothing is left, then redoing the same number, which brings
    // the history back to where it stood. The commands really run, so records leave the project
    // and return on each call.
    int history_size() const {
        int size = 0;
        while (history->can_undo()) {
            history->undo();
            ++size;
        }
        for (int i = 0; i < size; ++i) {
            history->redo();
        }
        return size;
    }
    QStringList asked_titles() const {
        QStringList titles;
        for (const auto& question : dialogs->asked) {
            titles << question.title;
        }
        return titles;
    }
    void activate(const char* id) { manager->activate_tool(QString::fromLatin1(id)); }

private Q_SLOTS:
    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // Taken before ownership moves away; moving a unique_ptr does not move the object, so the
        // pointer keeps addressing the installed dialogs until others replace them.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        // Takes the place of running the probe dialog modally, which would block the test. The
        // returned bool stands for the user's choice: true confirms, false cancels.
        install_probe_dialog_runner([this](ProbeSelectionDialog& dialog) {
            offered = dialog.labels();
            offered_title = dialog.windowTitle();
            // Labels and title are recorded before this exit, so a test can check what was offered
            // even when the dialog is cancelled.
            if (!ticks) {
                return false;
            }
            // Each index is a position in the offered labels, not a probe number.
            for (int index : *ticks) {
                dialog.set_checked(index, true);
            }
            return true;
        });
        // Needed because the test object is reused: stale labels would hide that a dialog was not
        // opened, and stale ticks would confirm one meant to be cancelled.
        offered.clear();
        ticks.reset();
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        styles = std::make_unique<AnnotatorStyles>();
        manager = std::make_unique<ToolManager>(window.get(), *styles);
        auto idle = std::make_unique<IdleTool>(window.get());
        edit_tool = idle.get();
        manager->register_tool(QStringLiteral("tool_edit"), std::move(idle));
        // Connects the canvas to the manager; mouse events sent to the viewport reach the active
        // tool through this link.
        window->canvas_view->set_tool_manager(manager.get());
        window->tab_bar->setCurrentIndex(1);
        window->resize(1000, 800);
        window->show();
        // Positions are mapped through the viewport, so the window has to be on screen with its
        // final size before any test sends input.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        project = window->context->project_manager.get();
        scene = window->context->scene;
        // A fixed scene rectangle stops the scene from growing with its items, which could scroll
        // the view and shift the mapping in the middle of a test.
        scene->setSceneRect(0, 0, 2000, 2000);
        window->canvas_view->centerOn(300, 300);
        history = window->context->history_manager.get();
        // Every test starts from the idle tool, so activating a creation tool is a real switch.
        manager->activate_tool(QStringLiteral("tool_edit"));
    }

    void cleanup() {
        // The order matters: the view lets go of the manager before it is destroyed, and the
        // manager goes before the window because its tools hold a pointer to that window.
        window->canvas_view->set_tool_manager(nullptr);
        manager.reset();
        window.reset();
        // The installed runner captures this object, so it is removed rather than left in place
        // between tests.
        install_probe_dialog_runner({});
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
    }

    void manager_keeps_the_palette_order_and_switches_cursor_and_status() {
        // The edit tool comes first although init registers it after the manager was constructed:
        // the order follows the palette, not the time of registration.
        const std::vector<QString> expected = {
            "tool_edit", "tool_prelevement", "tool_sv",   "tool_sd",      "tool_zpso",      "tool_text",
            "tool_zone", "tool_shape",       "tool_logo", "tool_amiante", "tool_highlight", "tool_crop"};
        QCOMPARE(manager->tool_ids(), expected);
        activate("tool_text");
        QCOMPARE(manager->get_active_tool_id(), std::optional<QString>(QStringLiteral("tool_text")));
        QCOMPARE(viewport()->cursor().shape(), Qt::IBeamCursor);
        QCOMPARE(status(), find_tool(QStringLiteral("tool_text"))->tooltip);
        BaseTool* before = manager->get_active_tool();
        // An unknown id is ignored and the current tool stays active, instead of leaving the
        // canvas without one.
        activate("tool_unknown");
        QCOMPARE(manager->get_active_tool(), before);
    }

    void tools_resolve_the_annotator_services_lazily() {
        // The tool is fetched without being activated, so the services must resolve for an
        // inactive tool as well.
        BaseTool* tool = manager->tool(QStringLiteral("tool_prelevement"));
        QCOMPARE(annotator_context(*tool), static_cast<AnnotatorContext*>(window->context));
        QCOMPARE(tool->dialog_parent(), static_cast<QWidget*>(window.get()));
        QCOMPARE(tool->scene(), scene);
        QCOMPARE(tool->view(), static_cast<QGraphicsView*>(window->canvas_view));
        QCOMPARE(tool->project_manager(), project);
        QCOMPARE(tool->history_service(), window->context->history_service.get());
        QCOMPARE(tool->history_manager(), history);
    }

    void sampling_point_needs_a_drag_of_manhattan_length_five() {
        QFETCH(QPointF, offset);
        QFETCH(bool, created);
        // The existing sampling point is number 7, which is why the new one is expected to be 8.
        // It sits far from the drag so that it cannot interfere with it.
        project->annotations = {probe(QStringLiteral("prelevement"), QStringLiteral("7"), {900, 900})};
        styles->last_used_probe_style["color_hex"] = "#FF0000";
        activate("tool_prelevement");
        const QPointF start(200, 200);
        press(start);
        auto* tool = static_cast<CreateProbeTool*>(manager->get_active_tool());
        // The preview exists from the press on, before any movement. A failed cast gives null,
        // which the next check turns into a test failure.
        auto* line = dynamic_cast<QGraphicsLineItem*>(tool->preview_item());
        QVERIFY(line);
        QCOMPARE(line->pen().color(), QColor(Qt::yellow));
        QCOMPARE(line->pen().style(), Qt::DashLine);
        drag_move(start + offset);
        // The same item pointer is read after the move, so the tool has to update its preview line
        // in place rather than replace it.
        QCOMPARE(line->line().p2(), start + offset);
        release(start + offset);
        // The preview goes away whether or not a record was created; the line pointer must not be
        // used from here on.
        QVERIFY(!tool->preview_item());
        QCOMPARE(project->annotations.size(), std::size_t(created ? 2 : 1));
        QCOMPARE(history_size(), created ? 1 : 0);
        if (created) {
            const RecordPtr record = project->annotations.back();
            QCOMPARE(record->text("number"), QStringLiteral("8"));
            QCOMPARE(record->point("start_pos"), start);
            QCOMPARE(record->point("end_pos"), start + offset);
            QCOMPARE(record->text("color_hex"), QStringLiteral("#FF0000"));
            QCOMPARE(scene->selectedItems().size(), 1);
            history->undo();
            QCOMPARE(project->annotations.size(), std::size_t(1));
            history->redo();
            // Compares pointers: redo puts the same record back, not a copy, so references held
            // elsewhere stay valid.
            QVERIFY(project->annotations.back() == record);
        }
    }
    void sampling_point_needs_a_drag_of_manhattan_length_five_data() {
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<bool>("created");
        QTest::newRow("click") << QPointF(0, 0) << false;
        // Manhattan length adds both axes: 3 + 1 = 4 is refused, while 3 + 2 = 5 is accepted,
        // although its straight-line length is only about 3.6.
        QTest::newRow("length 4") << QPointF(3, 1) << false;
        QTest::newRow("length 5") << QPointF(3, 2) << true;
    }

    void visual_probe_links_sampling_points_in_natural_order_grouped_ones_too() {
        const RecordPtr p10 = probe(QStringLiteral("prelevement"), QStringLiteral("10"));
        const RecordPtr p2 = probe(QStringLiteral("prelevement"), QStringLiteral("2"));
        const RecordPtr sd = probe(QStringLiteral("sd"), QStringLiteral("SD1"));
        const RecordPtr p1 = probe(QStringLiteral("prelevement"), QStringLiteral("1"));
        const RecordPtr grouped = probe(QStringLiteral("prelevement"), QStringLiteral("99"));
        const RecordPtr group = GroupModel::create({{"child_models", Json::array()}});
        // The child is attached after creation, since the group was created with an empty child
        // list.
        group->children() = {grouped};
        project->annotations = {p10, p2, sd, p1, group};
        // A red last-used style is set on purpose: the new probe is still expected to be black, so
        // this tool does not take that colour.
        styles->last_used_probe_style["color_hex"] = "#FF0000";
        activate("tool_sv");
        // Boxes 0, 1 and 2 are the probes numbered 10, 2 and 1, in project order. The SD probe is
        // not offered, and the grouped 99 is offered but left unticked.
        ticks = QList<int>{0, 1, 2};
        click({400, 300});
        QCOMPARE(offered_title, QStringLiteral("Lier à des Prélèvements"));
        QCOMPARE(offered, (QStringList{"10", "2", "1", "99"}));
        const RecordPtr sv = project->annotations.back();
        // The label sorts numbers by value, giving 1, 2, 10 where a plain text sort would give 1,
        // 10, 2. The linked ids keep the order of the ticked boxes instead, so the two lists do
        // not run in parallel.
        QCOMPARE(sv->text("number"), QStringLiteral("SV: 1, 2, 10"));
        QCOMPARE(sv->text_list("linked_probe_ids"), (QStringList{p10->id(), p2->id(), p1->id()}));
        QCOMPARE(sv->point("start_pos"), QPointF(400, 300));
        // Start and end coincide: unlike a sampling point, a linked probe is created by a mere
        // click and has zero length.
        QCOMPARE(sv->point("end_pos"), QPointF(400, 300));
        QCOMPARE(sv->text("arrowhead_style"), QStringLiteral("Point"));
        QCOMPARE(sv->text("color_hex"), QStringLiteral("#000000"));
        QCOMPARE(history_size(), 1);

        // Cancelled, or confirmed with nothing ticked: nothing, silently.
        for (std::optional<QList<int>> answer :
             {std::optional<QList<int>>(), std::optional<QList<int>>(QList<int>{})}) {
            ticks = answer;
            click({420, 300});
        }
        QCOMPARE(history_size(), 1);
        QVERIFY(dialogs->asked.empty());
    }

    void linked_probe_without_sampling_point_is_refused() {
        project->annotations = {probe(QStringLiteral("sv"), QStringLiteral("SV: 1"))};
        activate("tool_sd");
        // Would confirm the dialog if it opened. The empty label list checked below shows that the
        // refusal comes before any dialog.
        ticks = QList<int>{0};
        click({400, 300});
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Action Impossible"));
        QCOMPARE(dialogs->asked[0].text,
                 QStringLiteral("Veuillez créer au moins un prélèvement avant de créer un SV ou SD."));
        QVERIFY(offered.isEmpty());
        QCOMPARE(project->annotations.size(), std::size_t(1));
        QCOMPARE(manager->get_active_tool_id(), std::optional<QString>(QStringLiteral("tool_sd")));
    }

    void zpso_is_placed_from_the_mean_of_its_probes_on_the_active_layer() {
        const RecordPtr a = probe(QStringLiteral("prelevement"), QStringLiteral("2"), {100, 100});
        const RecordPtr b = probe(QStringLiteral("sv"), QStringLiteral("SV: 2"), {200, 300});
        const RecordPtr c = probe(QStringLiteral("prelevement"), QStringLiteral("1"), {900, 900});
        project->annotations = {a, b, c};
        // Both the layer hook and the ticks have to be in place before activation, because this
        // tool does its whole job while being activated, without a click on the canvas.
        manager->hooks().active_layer_id = [] { return QStringLiteral("etage"); };
        ticks = QList<int>{0, 1};
        activate("tool_zpso");
        QCOMPARE(offered_title, QStringLiteral("Créer une Zone à Similitude d'Ouvrage (ZPSO)"));
        // All probe kinds are offered here, whereas the SV and SD tools offer sampling points
        // only.
        QCOMPARE(offered, (QStringList{"2", "SV: 2", "1"}));
        const RecordPtr zpso = project->annotations.back();
        QVERIFY(ZPSOModel::is(zpso));
        // The ticked probes start at (100, 100) and (200, 300), whose mean is (150, 200); the zone
        // is placed 20 further on both axes. The unticked probe at (900, 900) has no influence.
        QCOMPARE(zpso->point("position"), QPointF(170, 220));
        QCOMPARE(zpso->point("start_pos"), QPointF(170, 220));
        // The end point lies 50 to the right of the start, at the same height.
        QCOMPARE(zpso->point("end_pos"), QPointF(220, 220));
        // The label follows the ticked order and quotes each probe's number as it stands,
        // including the prefix of the SV.
        QCOMPARE(zpso->text("text"), QStringLiteral("ZPSO: 2, SV: 2"));
        QCOMPARE(zpso->text_list("linked_probe_ids"), (QStringList{a->id(), b->id()}));
        QCOMPARE(zpso->layer_id(), QStringLiteral("etage"));
        QCOMPARE(history_size(), 1);
        // The one-shot tool handed over to the default tool, whose cursor and status show.
        QCOMPARE(manager->get_active_tool(), edit_tool);
        QCOMPARE(viewport()->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(status(), find_tool(QStringLiteral("tool_edit"))->tooltip);
    }

    void zpso_refusals_leave_the_default_tool_active() {
        QFETCH(bool, with_probes);
        QFETCH(bool, confirmed);
        QFETCH(QString, title);
        QFETCH(QString, text);
        if (with_probes) {
            project->annotations = {probe(QStringLiteral("prelevement"), QStringLiteral("1"))};
        }
        // An empty list confirms with nothing ticked. Leaving the value unset cancels, and in the
        // row without probes the dialog is not reached at all.
        if (confirmed) {
            ticks = QList<int>{};
        }
        activate("tool_zpso");
        QCOMPARE(history_size(), 0);
        QCOMPARE(manager->get_active_tool(), edit_tool);
        // A row with an empty title expects a silent refusal, as after a cancel.
        if (title.isEmpty()) {
            QVERIFY(dialogs->asked.empty());
        } else {
            QCOMPARE(dialogs->asked.size(), std::size_t(1));
            QCOMPARE(dialogs->asked[0].title, title);
            QCOMPARE(dialogs->asked[0].text, text);
        }
    }
    void zpso_refusals_leave_the_default_tool_active_data() {
        QTest::addColumn<bool>("with_probes");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no probe") << false << false << "Action Impossible"
                                  << "Aucun sondage n'a été créé sur ce plan.";
        QTest::newRow("nothing ticked") << true << true << "Aucune Sélection"
                                        << "Aucun sondage n'a été coché.";
        QTest::newRow("cancelled") << true << false << ""
                                   << "";
    }

    void text_is_asked_for_and_placed_at_the_release() {
        activate("tool_text");
        // One answer per click: a text, a cancelled dialog and an empty text. Only the first
        // creates a record, so cancelling and confirming nothing end alike.
        dialogs->text_answers = {QStringLiteral("Cuisine"), std::nullopt, QString()};
        click({250, 260});
        click({250, 260});
        click({250, 260});
        QCOMPARE(project->annotations.size(), std::size_t(1));
        QCOMPARE(project->annotations[0]->text("text"), QStringLiteral("Cuisine"));
        QCOMPARE(project->annotations[0]->point("position"), QPointF(250, 260));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Ajouter du Texte"));
        QCOMPARE(dialogs->asked[0].text, QStringLiteral("Texte :"));
        QCOMPARE(history_size(), 1);
    }

    void zone_is_drawn_click_by_click_and_named() {
        activate("tool_zone");
        QVERIFY(viewport()->hasMouseTracking());
        auto* tool = static_cast<CreateZoneTool*>(manager->get_active_tool());
        // Before the first click there is no polygon, so a move must neither add a point nor open
        // a preview.
        hover({50, 50});
        QVERIFY(tool->points().isEmpty());
        QVERIFY(!tool->preview_item());
        click({100, 100});
        QCOMPARE(status(), BasePolygonTool::DEFAULT_STATUS().second);
        click({300, 100});
        hover({300, 250});
        auto* preview = dynamic_cast<ZoneItem*>(tool->preview_item());
        QVERIFY(preview && preview->is_preview());
        QCOMPARE(preview->model()->id(), QStringLiteral("preview_zone"));
        // The last point is not a vertex yet but the one that follows the mouse: two clicks and a
        // hover give three points.
        QCOMPARE(preview->model()->points("points"), (QList<QPointF>{{100, 100}, {300, 100}, {300, 250}}));
        click({300, 300});
        // Has to be queued first, as the Return key below asks for the name before it comes back.
        dialogs->text_answers = {QStringLiteral("Salon")};
        key(Qt::Key_Return);
        QCOMPARE(project->annotations.size(), std::size_t(1));
        const RecordPtr zone = project->annotations[0];
        // Only the three clicked vertices are stored; the point following the mouse is dropped.
        QCOMPARE(points_of(zone), (QList<QPointF>{{100, 100}, {300, 100}, {300, 300}}));
        QCOMPARE(zone->text("name"), QStringLiteral("Salon"));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Nom de la Zone"));
        QCOMPARE(dialogs->asked[0].text, QStringLiteral("Entrez le nom de la zone/pièce :"));
        QVERIFY(!tool->preview_item());
        QVERIFY(status().isEmpty());
        // The tool stays active after finishing a zone, so tracking must remain on for the next
        // one.
        QVERIFY(viewport()->hasMouseTracking());
        QCOMPARE(history_size(), 1);

        // Three clicks then a double-click at a fourth spot: a quadrilateral ending there.
        for (QPointF p : {QPointF(500, 500), QPointF(600, 500), QPointF(600, 600)}) {
            click(p);
        }
        dialogs->text_answers = {QStringLiteral("Bureau")};
        // The first press of the double-click already places the fourth vertex. The double-click
        // event that follows at the same spot closes the polygon without adding a fifth.
        double_click({500, 600});
        QCOMPARE(points_of(project->annotations.back()),
                 (QList<QPointF>{{500, 500}, {600, 500}, {600, 600}, {500, 600}}));

        // Two clicks then Return: nothing, and nothing asked.
        const std::size_t asked = dialogs->asked.size();
        click({10, 10});
        click({90, 10});
        key(Qt::Key_Return);
        QVERIFY(tool->points().isEmpty());
        QCOMPARE(dialogs->asked.size(), asked);

        // An empty name loses the polygon; Escape discards and the next polygon still follows the mouse.
        for (QPointF p : {QPointF(10, 10), QPointF(90, 10), QPointF(90, 90)}) {
            click(p);
        }
        dialogs->text_answers = {QString()};
        key(Qt::Key_Return);
        click({10, 10});
        click({90, 10});
        key(Qt::Key_Escape);
        QVERIFY(tool->points().isEmpty() && !tool->preview_item() && status().isEmpty());
        click({20, 20});
        hover({70, 40});
        QCOMPARE(tool->points().last(), QPointF(70, 40));
        QCOMPARE(status(), BasePolygonTool::DEFAULT_STATUS().second);
        // Only the zones named Salon and Bureau left an undo entry; the short, unnamed and escaped
        // polygons left none.
        QCOMPARE(history_size(), 2);
    }

    void switching_tools_finishes_a_zone_with_enough_vertices() {
        QFETCH(int, vertices);
        QFETCH(bool, created);
        activate("tool_zone");
        for (int i = 0; i < vertices; ++i) {
            // Odd vertices are lowered by 37, giving (100, 100), (200, 137), (300, 100), so that
            // three of them form a real triangle rather than a line.
            click(QPointF(100 + 100 * i, 100 + 37 * (i % 2)));
        }
        // Queued in both rows. With two vertices it stays unused, as the question count of zero
        // shows.
        dialogs->text_answers = {QStringLiteral("Entrée")};
        activate("tool_edit");
        QCOMPARE(project->annotations.size(), std::size_t(created ? 1 : 0));
        QCOMPARE(dialogs->asked.size(), std::size_t(created ? 1 : 0));
        QVERIFY(!viewport()->hasMouseTracking());
        // Looked up by id because the zone tool is no longer the active one.
        QVERIFY(!static_cast<CreateZoneTool*>(manager->tool(QStringLiteral("tool_zone")))->preview_item());
    }
    void switching_tools_finishes_a_zone_with_enough_vertices_data() {
        QTest::addColumn<int>("vertices");
        QTest::addColumn<bool>("created");
        QTest::newRow("three vertices") << 3 << true;
        QTest::newRow("two vertices") << 2 << false;
    }

    void polygon_minimum_is_at_least_three_and_needs_a_model_class() {
        PolygonToolOptions options;
        // Asks for fewer vertices than a polygon can have; the tool raises the minimum to 3.
        options.min_vertices = 2;
        int executed = 0;
        options.command_executor = [&executed](BasePolygonTool&, const RecordPtr&) { ++executed; };
        // This tool is not registered with the manager, so the test hands events to it directly
        // instead of going through the viewport.
        BasePolygonTool plain(window.get(), options);
        QCOMPARE(plain.min_vertices(), 3);
        // Without a record type the default builder builds nothing, so nothing is executed.
        QMouseEvent left(QEvent::MouseButtonPress, QPointF(at({10, 10})), QPointF(), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        for (int i = 0; i < 3; ++i) {
            plain.on_press(&left);
        }
        // Three presses at one spot count as three vertices, plus the point that follows the
        // mouse. Repeated positions are not merged.
        QCOMPARE(plain.points().size(), 4);
        QVERIFY(dynamic_cast<QGraphicsPolygonItem*>(plain.preview_item()));
        // Three vertices satisfy the minimum, so finishing gets as far as building a record; the
        // drawing is cleared even though none comes out.
        plain.finalize_drawing();
        QCOMPARE(executed, 0);
        QVERIFY(plain.points().isEmpty());
    }

    void shape_takes_the_last_used_style_after_pending_edits() {
        styles->last_used_shape_style["color_hex"] = "#00AA00";
        // Mimics an edit still waiting in the style panel. The expected shape type is set only by
        // this callback, so the tool must run it before reading the style.
        styles->apply_pending_shape_edit = [this] { styles->last_used_shape_style["shape_type"] = "étoile"; };
        activate("tool_shape");
        drag({300, 300}, {340, 360});
        const RecordPtr shape = project->annotations.at(0);
        // The shape is placed where the mouse is released, not where it was pressed.
        QCOMPARE(shape->point("position"), QPointF(340, 360));
        QCOMPARE(shape->text("color_hex"), QStringLiteral("#00AA00"));
        QCOMPARE(shape->text("shape_type"), QStringLiteral("étoile"));
        QCOMPARE(shape->integer("size"), 50);
        QCOMPARE(history_size(), 1);
    }

    void logo_files_are_scaled_down_to_fit_two_thousand() {
        QFETCH(QSize, file_size);
        QFETCH(QSize, stored_size);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("logo.png"));
        QImage image(file_size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(path));
        dialogs->file_answers = {path};
        activate("tool_logo");
        click({120, 130});
        QCOMPARE(dialogs->asked.at(0).title, QStringLiteral("Choisir un logo"));
        // Every format the program reads is offered, not only PNG.
        QCOMPARE(dialogs->asked.at(0).text, picture_file_filter());
        // The trailing space matters: without it the longer pattern *.tiff would match too.
        QVERIFY(picture_file_filter().contains(QStringLiteral("*.tif ")));
        QVERIFY(picture_file_filter().contains(QStringLiteral("*.jpg ")));
        const RecordPtr logo = project->annotations.at(0);
        QCOMPARE(logo->point("position"), QPointF(120, 130));
        // The record carries the picture itself as base64 PNG data, so the size after scaling is
        // measured by decoding it again.
        const QImage stored =
            QImage::fromData(QByteArray::fromBase64(logo->text("image_b64").toLatin1()), "PNG");
        QCOMPARE(stored.size(), stored_size);
        // The displayed width is 100 in both rows, independent of the stored pixel size.
        QCOMPARE(logo->integer("width"), 100);
    }
    void logo_files_are_scaled_down_to_fit_two_thousand_data() {
        QTest::addColumn<QSize>("file_size");
        QTest::addColumn<QSize>("stored_size");
        // The longer side is brought down to 2000: 3000 shrinks by a factor of 2/3, and the width
        // of 2000 becomes 1333.
        QTest::newRow("tall") << QSize(2000, 3000) << QSize(1333, 2000);
        // A picture that already fits is stored as it is, not enlarged.
        QTest::newRow("small") << QSize(300, 200) << QSize(300, 200);
    }

    void logo_tool_creates_nothing_without_a_readable_file_and_asbestos_never_asks() {
        QTemporaryDir folder;
        const QString broken = folder.filePath(QStringLiteral("broken.png"));
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The name ends in .png but the content cannot be decoded, so it takes an attempt to read
        // the file to find out.
        file.write("not a picture");
        file.close();
        // The first click gets an empty path, as from a cancelled file dialog, and the second the
        // unreadable file.
        dialogs->file_answers = {QString(), broken};
        activate("tool_logo");
        click({100, 100});
        click({100, 100});
        QVERIFY(project->annotations.empty());
        activate("tool_amiante");
        click({300, 200});
        // Both questions come from the two logo clicks: the unreadable file raises no further
        // message, and the asbestos tool places its built-in picture without asking.
        QCOMPARE(dialogs->asked.size(), std::size_t(2));
        QCOMPARE(project->annotations.at(0)->text("image_b64"), QString::fromLatin1(LOGO_AMIANTE_B64));
        QCOMPARE(history_size(), 1);
    }

    void highlight_rectangle_and_ellipse_store_their_points() {
        QFETCH(QString, mode);
        QFETCH(QList<QPointF>, expected);
        styles->highlight_shape_mode = mode;
        // Colour and opacity come from this hook, while the shape mode is read from the styles.
        manager->hooks().highlight_values = [] { return Json{{"color_hex", "#00FFFF"}, {"alpha", 120}}; };
        activate("tool_highlight");
        auto* tool = static_cast<CreateHighlightTool*>(manager->get_active_tool());
        // Drags up and to the left on purpose, so that the press is the bottom right corner.
        press({50, 80});
        drag_move({30, 50});
        auto* preview = dynamic_cast<HighlightItem*>(tool->preview_item());
        QVERIFY(preview && preview->is_preview());
        QCOMPARE(preview->model()->text("shape_mode"), mode);
        QCOMPARE(preview->model()->text("color_hex"), QStringLiteral("#00FFFF"));
        drag_move({10, 20});
        release({10, 20});
        const RecordPtr highlight = project->annotations.at(0);
        QCOMPARE(points_of(highlight), expected);
        QCOMPARE(highlight->text("shape_mode"), mode);
        QCOMPARE(highlight->text("color_hex"), QStringLiteral("#00FFFF"));
        QCOMPARE(highlight->integer("alpha"), 120);
        QVERIFY(!tool->preview_item() && tool->points().isEmpty());
        // A drag shorter than 5 is discarded.
        drag({100, 100}, {102, 102});
        // The short drag measures 2 + 2 = 4 in Manhattan length, so the count stays at one.
        QCOMPARE(history_size(), 1);
    }
    void highlight_rectangle_and_ellipse_store_their_points_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<QPointF>>("expected");
        // The rectangle is normalised and stored as four corners starting at the top left,
        // whatever the direction of the drag.
        QTest::newRow("rectangle") << "rectangle" << QList<QPointF>{{10, 20}, {50, 20}, {50, 80}, {10, 80}};
        // The ellipse keeps just two points, the press and the release, in the order they were
        // made.
        QTest::newRow("ellipse") << "ellipse" << QList<QPointF>{{50, 80}, {10, 20}};
    }

    void highlight_polygon_finishes_on_a_double_click() {
        // No shape mode is set here: a new style object yields the polygon mode, as the stored
        // mode confirms further down.
        activate("tool_highlight");
        auto* tool = static_cast<CreateHighlightTool*>(manager->get_active_tool());
        click({100, 100});
        // The double-click brings the polygon to two vertices only, below the minimum of three, so
        // it is discarded without a record.
        double_click({100, 300});
        QVERIFY(project->annotations.empty());
        QVERIFY(tool->points().isEmpty() && !tool->preview_item());
        QVERIFY(viewport()->hasMouseTracking());
        click({100, 100});
        hover({150, 120});
        QCOMPARE(tool->points().last(), QPointF(150, 120));
        click({200, 100});
        key(Qt::Key_Return); // ignored
        // Supplies the third vertex and closes the polygon in one gesture, with that vertex stored
        // once.
        double_click({150, 200});
        QCOMPARE(points_of(project->annotations.at(0)), (QList<QPointF>{{100, 100}, {200, 100}, {150, 200}}));
        QCOMPARE(project->annotations.at(0)->text("shape_mode"), QStringLiteral("polygon"));
        // A tool switch finishes a polygon of three vertices.
        for (QPointF p : {QPointF(10, 10), QPointF(60, 10), QPointF(60, 60)}) {
            click(p);
        }
        // The switch completes the polygon without a question, as highlights carry no name to ask
        // for.
        activate("tool_edit");
        QCOMPARE(project->annotations.size(), std::size_t(2));
        QVERIFY(!viewport()->hasMouseTracking());
        QCOMPARE(history_size(), 2);
    }

    void crop_confirms_and_hands_the_rectangle_to_the_crop_hook() {
        QFETCH(QPointF, end);
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, cropped);
        QFETCH(bool, stays);
        std::optional<QRectF> crop_rect;
        manager->hooks().crop = [&crop_rect](const QRectF& rect) { crop_rect = rect; };
        auto watching = std::make_unique<WatchingDialogs>();
        // The dialogs from init are being replaced, so the shared pointer must follow or the
        // checks below would look at the wrong object.
        dialogs = watching.get();
        install_user_dialogs(std::move(watching));
        // Without an answer the row expects no question at all.
        if (answer) {
            dialogs->yes_no_answers = {*answer};
        }
        activate("tool_crop");
        auto* tool = static_cast<CropTool*>(manager->get_active_tool());
        // The user answers looking at the rectangle.
        std::optional<QRectF> shown_while_asked;
        // The downcast holds because this very object was installed a few lines above. The
        // callback must be set before the release, which opens the question.
        static_cast<WatchingDialogs*>(dialogs)->on_yes_no = [&] {
            auto* shown = dynamic_cast<QGraphicsRectItem*>(tool->preview_item());
            // A preview that was already hidden or taken out of the scene would leave the value
            // unset and make the final comparison fail.
            if (shown && shown->scene() == scene && shown->isVisible()) {
                shown_while_asked = shown->rect();
            }
        };
        press({300, 400});
        drag_move(end);
        auto* preview = dynamic_cast<QGraphicsRectItem*>(tool->preview_item());
        QVERIFY(preview);
        // The drag may run in any direction: from (300, 400) to (100, 200) the rectangle starts at
        // (100, 200) and measures 200 by 200.
        QCOMPARE(preview->rect(), QRectF(QPointF(300, 400), end).normalized());
        QCOMPARE(preview->brush().color(), QColor(0, 120, 212, 40));
        release(end);
        QVERIFY(!tool->preview_item());
        QCOMPARE(crop_rect.has_value(), cropped);
        if (cropped) {
            QCOMPARE(*crop_rect, QRectF(QPointF(300, 400), end).normalized());
        }
        // Any answer, even a refusal, ends the crop and returns to the edit tool. Only a selection
        // too small to ask about keeps the crop tool active for another try.
        QCOMPARE(manager->get_active_tool_id(), std::optional<QString>(stays ? "tool_crop" : "tool_edit"));
        if (answer) {
            QCOMPARE(dialogs->asked.at(0).title, QStringLiteral("Confirmer le rognage"));
            QCOMPARE(dialogs->asked.at(0).text, QStringLiteral("Rogner l'image selon cette sélection ?"));
            QCOMPARE(shown_while_asked, std::optional<QRectF>(QRectF(QPointF(300, 400), end).normalized()));
        } else {
            QVERIFY(dialogs->asked.empty());
        }
    }
    void crop_confirms_and_hands_the_rectangle_to_the_crop_hook_data() {
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("cropped");
        QTest::addColumn<bool>("stays");
        // From x 300 to x 291 is a width of 9; the selection is ignored although it is 500 high,
        // so one short side is enough to reject it.
        QTest::newRow("9 x 500") << QPointF(291, 900) << std::optional<bool>() << false << true;
        QTest::newRow("refused") << QPointF(100, 200) << std::optional<bool>(false) << false << false;
        QTest::newRow("confirmed") << QPointF(100, 200) << std::optional<bool>(true) << true << false;
    }

    // Renders the scene with each creation tool's preview in progress; the pictures are kept in
    // RELEVIO_PREVIEW_DIR when it is set, for a person to look at.
    void previews_are_drawn_on_the_canvas() {
        QFETCH(QString, tool_id);
        QFETCH(QColor, expected);
        activate(tool_id.toLatin1().constData());
        // The polygon tools build a preview from clicks and a hover, while the others need a press
        // and a drag. None of them is finished, so the preview is still in the scene when it is
        // rendered.
        if (tool_id == QLatin1String("tool_zone")) {
            click({100, 100});
            click({400, 120});
            hover({300, 400});
        } else if (tool_id == QLatin1String("tool_highlight")) {
            click({100, 100});
            click({400, 120});
            hover({300, 400});
        } else {
            press({100, 100});
            drag_move({400, 400});
        }
        // Image and rendered scene area are both 500 by 500, so one scene unit covers one pixel.
        QImage image(500, 500, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved and read.
            QPainter painter(&image);
            scene->render(&painter, QRectF(0, 0, 500, 500), QRectF(0, 0, 500, 500));
        }
        if (const QString folder = qEnvironmentVariable("RELEVIO_PREVIEW_DIR"); !folder.isEmpty()) {
            image.save(folder + QLatin1Char('/') + tool_id + QStringLiteral(".png"));
        }
        int matching = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // The tolerance absorbs antialiasing and slight blending. White stays out for each
                // expected colour: against yellow, for instance, its blue channel differs by 255.
                if (std::abs(pixel.red() - expected.red()) < 40 &&
                    std::abs(pixel.green() - expected.green()) < 40 &&
                    std::abs(pixel.blue() - expected.blue()) < 40) {
                    ++matching;
                }
            }
        }
        // Requires a visible amount of the colour, not a stray pixel. The crop fill is too
        // translucent to match over white, so there the count rests on the outline.
        QVERIFY2(matching > 100, qPrintable(QString::number(matching)));
        // Leaves the unfinished drawing before cleanup. The zone has two vertices, too few to be
        // completed, so no name is asked for.
        activate("tool_edit");
    }
    void previews_are_drawn_on_the_canvas_data() {
        QTest::addColumn<QString>("tool_id");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("sampling point") << "tool_prelevement" << QColor(Qt::yellow);
        QTest::newRow("zone") << "tool_zone" << QColor(Qt::yellow);
        QTest::newRow("highlight") << "tool_highlight" << QColor(255, 0, 0);
        QTest::newRow("crop") << "tool_crop" << QColor(0, 120, 212);
    }
};

// The moc output is included after this because the test class, with its Q_OBJECT macro, is
// declared in a source file rather than in a header.
RELEVIO_TEST_MAIN(TestAnnotatorTools)
#include "test_annotator_tools.moc"
