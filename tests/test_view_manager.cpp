/*
 * These Qt tests drive the view manager through a real main window and check what ends up in the
 * graphics scene and in the project. A typical test puts an image, annotations or layers straight
 * into the project, calls a display or rebuild method, then reads back scene items, the scene
 * rectangle and the saved flag. Modal questions go to a scripted dialog object, which records what
 * was asked and supplies the answers. A window is built before each test run and destroyed after
 * it, so no scene or project state carries over.
 */
#include "support/annotation_builders.h"
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "annotator/items/annotation_item_factory.h"
#include "core/records/annotation_models.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "annotator/view_manager.h"
#include "core/interactive_graphics_view.h"
#include "project/project_manager.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMimeData>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <zlib.h>

using namespace relevio;
using namespace relevio::tests;

namespace {

// Appends one PNG chunk in the order the format requires: length, type, data, checksum. The type
// must be exactly four characters. Empty data is valid, as for IEND, and yields a 12-byte chunk
// whose length field is 0.
void append_chunk(QByteArray& png, const char* type, const QByteArray& data) {
    QByteArray chunk(type, 4);
    chunk += data;
    // The length field counts the data alone, without the type or the checksum, and PNG stores it
    // big-endian.
    const quint32 length = qToBigEndian(static_cast<quint32>(data.size()));
    // The CRC covers the type and the data but not the length, which is why those two are joined
    // in one buffer first. A wrong CRC could get the file rejected as corrupt before its size is
    // looked at.
    const quint32 crc = qToBigEndian(static_cast<quint32>(
        crc32(0L, reinterpret_cast<const Bytef*>(chunk.constData()), static_cast<uInt>(chunk.size()))));
    png += QByteArray(reinterpret_cast<const char*>(&length), 4) + chunk +
           QByteArray(reinterpret_cast<const char*>(&crc), 4);
}

// A PNG whose header announces a picture of width x height RGB pixels, with almost no data: what a
// decompression bomb looks like to a reader before it allocates.
QByteArray forged_png(quint32 width, quint32 height) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    // Width comes first, then height, each as four big-endian bytes: 100000 is 0x000186A0 and is
    // written 00 01 86 A0.
    for (quint32 value : {width, height}) {
        const quint32 big = qToBigEndian(value);
        header += QByteArray(reinterpret_cast<const char*>(&big), 4);
    }
    // The explicit length keeps the zero bytes, at which a plain C string would stop. These 5
    // bytes after the 8 for the dimensions give the 13 that IHDR must have.
    header += QByteArray("\x08\x02\x00\x00\x00", 5);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8));
    append_chunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

// Qt Test runs each private slot as a test, with init() and cleanup() around every one and around
// every data row. As Q_OBJECT is used in a .cpp file, the generated moc file has to be included
// after the class.
class TestViewManager : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> window;
    // These three pointers are borrowed from the window's context. They are valid only between
    // init() and cleanup(), and init() sets them again for each run.
    ViewManager* views = nullptr;
    ProjectManager* project = nullptr;
    QGraphicsScene* scene = nullptr;

private Q_SLOTS:
    // The scripted dialogs are installed before the window is constructed, so a question raised
    // from then on reaches the script instead of blocking the run on a modal box.
    void init() {
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        views = window->context->view_manager;
        project = window->context->project_manager.get();
        scene = window->context->scene;
    }
    void cleanup() { window.reset(); }

    void a_background_too_large_to_open_is_refused_with_a_message_once() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bomb.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(forged_png(100000, 100000));
        // Closing flushes the buffered bytes, so the complete file is on disk before the view
        // manager reads it.
        file.close();
        // The cast is unchecked and relies on init() having installed a ScriptedUserDialogs.
        auto& dialogs = static_cast<ScriptedUserDialogs&>(user_dialogs());
        project->current_image_path = path;
        views->display_background_image(ImageSource(path));
        QVERIFY(!window->context->background_image_item);
        QCOMPARE(dialogs.message_titles(), QStringList{QStringLiteral("Image trop grande")});
        QVERIFY(dialogs.asked[0].text.contains(QStringLiteral("100000 × 100000 pixels")));
        // The project asks for its background again on every display; the user is told once.
        views->display_background_image(ImageSource(path));
        QCOMPARE(dialogs.message_titles().size(), 1);
    }

    void background_sets_the_scene_rectangle_then_the_rebuild_widens_it() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("scan.png"));
        QImage image(2000, 1500, QImage::Format_RGB32);
        image.fill(Qt::white);
        QVERIFY(image.save(path));
        project->current_image_path = path;
        views->display_background_image(ImageSource(path));
        // Displaying the background alone fits the scene rectangle to the image exactly, with no
        // margin.
        QCOMPARE(scene->sceneRect(), QRectF(0, 0, 2000, 1500));
        auto* background = static_cast<QGraphicsPixmapItem*>(window->context->background_image_item);
        QCOMPARE(background->zValue(), -100.0);
        views->rebuild_scene_from_models();
        // The rebuild adds 50 units on each side: the origin moves to -50, -50 and the size grows
        // by 100 both ways, from 2000 x 1500 to 2100 x 1600.
        QCOMPARE(scene->sceneRect(), QRectF(-50, -50, 2100, 1600));
    }

    void rebuild_makes_one_item_per_annotation_and_applies_adjustments() {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(QColor(200, 100, 0));
        project->source_image = image;
        project->annotations = {
            AnnotationModel::create(Json{{"id", "p-1"}, {"start_pos", {10, 10}}, {"end_pos", {60, 40}}}),
            ShapeModel::create(Json{{"position", {100, 100}}}),
        };
        // The adjustments are set before the rebuild because the rebuild applies them when it
        // makes the background pixmap.
        window->set_image_adjustments({1.5, 1.0, false});
        views->rebuild_scene_from_models();
        QVERIFY(find_item_by_model_id(*scene, QStringLiteral("p-1")));
        // This shape was created without an id, so the test reads the id back from the model.
        QVERIFY(find_item_by_model_id(*scene, project->annotations[1]->id()));
        auto* background = static_cast<QGraphicsPixmapItem*>(window->context->background_image_item);
        // With a factor of 1.5, red 200 would become 300 and is clamped to 255, green 100 becomes
        // 150 and blue stays 0.
        QCOMPARE(background->pixmap().toImage().pixelColor(0, 0), QColor(255, 150, 0));
        QVERIFY(project->work_is_saved); // re-applying stored adjustments is not a change

        window->set_image_adjustments({1.0, 1.0, true});
        window->on_image_adjustment_changed();
        // The pointer fetched before the change is used again, so the adjustment has to update the
        // existing background item rather than replace it.
        const QColor gray = background->pixmap().toImage().pixelColor(0, 0);
        QCOMPARE(gray.red(), gray.blue());
        QVERIFY(!project->work_is_saved); // a change from the panel is
    }

    void pasted_image_replaces_the_background_in_memory() {
        // The file need not exist: the path only has to be non-empty so that its clearing can be
        // observed.
        project->current_image_path = QStringLiteral("/ancien/plan.png");
        QImage pasted(30, 20, QImage::Format_RGB32);
        pasted.fill(Qt::blue);
        views->load_new_image_into_project(pasted, {});
        QVERIFY(project->current_image_path.isEmpty());
        QCOMPARE(project->source_image.size(), QSize(30, 20));
        const QStringList copies = QDir(project->temp_project_dir).entryList({QStringLiteral("pasted_image_*.png")});
        QCOMPARE(copies.size(), 1);
        // Only the length is compared, since the eight characters after the prefix vary; the
        // digits here are placeholders.
        QCOMPARE(copies.first().size(), QStringLiteral("pasted_image_12345678.png").size());
        QVERIFY(!project->work_is_saved);
        QVERIFY(window->context->background_image_item);
    }

    // Dropping an image removes every annotation and cannot be undone: with annotations present the
    // user is asked first, and "Non" (the default) changes nothing.
    void dropped_image_replaces_the_annotations_only_once_confirmed() {
        QFETCH(int, annotation_count);
        QFETCH(std::optional<bool>, answer);
        QFETCH(QString, question);
        QFETCH(bool, replaced);
        auto* dialogs = new ScriptedUserDialogs;
        // Ownership passes to the installed dialogs, while the raw pointer is kept to script the
        // answer and inspect the questions. This replaces the object set up by init().
        install_user_dialogs(std::unique_ptr<UserDialogs>(dialogs));
        // Without a scripted answer the dialog behaves as if closed, and the default applies.
        if (answer) {
            dialogs->yes_no_answers = {*answer};
        }
        RecordList before;
        for (int i = 0; i < annotation_count; ++i) {
            before.push_back(ShapeModel::create(Json{{"position", {5 + 10 * i, 5}}}));
        }
        // Two of the three shapes are swapped for one group of two. The list then holds 2 records,
        // but the question must announce 1 + 2 = 3 annotations.
        if (annotation_count == 3) {
            // A group counts for what it holds.
            before.pop_back();
            before.pop_back();
            before.push_back(make_group({ShapeModel::create(Json{{"position", {40, 40}}}),
                                         ShapeModel::create(Json{{"position", {60, 40}}})}));
        }
        project->annotations = before;
        project->current_image_path = QStringLiteral("/ancien/plan.png");
        window->tab_bar->setCurrentIndex(1);
        window->rebuild_scene_from_models();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QImage dropped(64, 48, QImage::Format_RGB32);
        dropped.fill(Qt::green);
        QMimeData data;
        data.setImageData(dropped);
        QWidget* viewport = window->canvas_view->viewport();
        const QPoint spot(30, 30);
        // A drop is played as Qt delivers it: enter, move, then drop, all sent to the viewport,
        // which is the widget that receives mouse and drag events for a graphics view. sendEvent()
        // is synchronous, so the outcome can be checked straight afterwards.
        QDragEnterEvent enter(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QDropEvent drop(spot, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);

        if (question.isEmpty()) {
            QVERIFY(dialogs->asked.empty());
        } else {
            QCOMPARE(dialogs->asked.size(), std::size_t(1));
            QCOMPARE(dialogs->asked[0].title, QStringLiteral("Remplacer l'image de fond"));
            QCOMPARE(dialogs->asked[0].text, question);
        }
        if (replaced) {
            QCOMPARE(project->source_image.size(), QSize(64, 48));
            QVERIFY(project->current_image_path.isEmpty());
            QVERIFY(project->annotations.empty());
            QVERIFY(!project->work_is_saved);
        } else {
            // The setup only assigned a path and never loaded a picture, so a null source image
            // shows that the dropped one was not taken in.
            QVERIFY(project->source_image.isNull());
            QCOMPARE(project->current_image_path, QStringLiteral("/ancien/plan.png"));
            QCOMPARE(project->annotations, before);
            QVERIFY(find_item_by_model_id(*scene, before.front()->id()));
            QVERIFY(project->work_is_saved);
        }
    }
    // Qt Test calls this function first, by its _data suffix, and runs the test once per row. The
    // column names must match the QFETCH names.
    void dropped_image_replaces_the_annotations_only_once_confirmed_data() {
        QTest::addColumn<int>("annotation_count");
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("replaced");
        const QString one = QStringLiteral(
            "L'image déposée va remplacer l'image de fond et supprimer l'annotation du projet.\nContinuer ?");
        const QString three = QStringLiteral("L'image déposée va remplacer l'image de fond et supprimer les "
                                             "3 annotations du projet.\nContinuer ?");
        QTest::newRow("no annotation: no question") << 0 << std::optional<bool>() << QString() << true;
        QTest::newRow("one, answered Non") << 1 << std::optional<bool>(false) << one << false;
        QTest::newRow("one, closed (default Non)") << 1 << std::optional<bool>() << one << false;
        QTest::newRow("three with a group, answered Oui") << 3 << std::optional<bool>(true) << three << true;
    }

    void overlay_sits_between_background_and_annotations() {
        QImage plan(50, 40, QImage::Format_ARGB32_Premultiplied);
        plan.fill(Qt::black);
        views->set_plan_overlay(plan, QPointF(-10, -20));
        QGraphicsItem* overlay = window->context->plan_overlay_item;
        QVERIFY(overlay);
        // The value lies just above the -100 that the background item uses.
        QCOMPARE(overlay->zValue(), -98.0);
        QCOMPARE(overlay->pos(), QPointF(-10, -20));
        // The overlay covers -10, -20 with size 50 x 40; a margin of 50 on each side gives -60,
        // -70 and 150 x 140.
        QCOMPARE(scene->sceneRect(), QRectF(-60, -70, 150, 140));
        // A null image removes the overlay. No background was set in this test, so the scene must
        // end up empty.
        views->set_plan_overlay(QImage(), QPointF());
        QVERIFY(!window->context->plan_overlay_item);
        QVERIFY(scene->items().isEmpty());
    }

    void hidden_layers_hide_exactly_their_items() {
        project->layers = Json::array({Json{{"id", "default"}, {"name", "Calque 1"}, {"visible", true}},
                                       Json{{"id", "cache"}, {"name", "Caché"}, {"visible", false}}});
        // Three cases: a layer marked invisible, a layer id that the project does not list, and no
        // layer id given. Only the first hides its item, so an annotation with an unknown layer
        // stays in view.
        RecordPtr hidden = ShapeModel::create(Json{{"position", {0, 0}}, {"layer_id", "cache"}});
        RecordPtr orphan = ShapeModel::create(Json{{"position", {0, 0}}, {"layer_id", "inconnu"}});
        RecordPtr shown = ShapeModel::create(Json{{"position", {0, 0}}});
        project->annotations = {hidden, orphan, shown};
        views->rebuild_scene_from_models(); // a rebuild applies the layer rule by itself
        // The hidden annotation still has its item in the scene; only its visibility is switched
        // off.
        QVERIFY(!find_item_by_model_id(*scene, hidden->id())->isVisible());
        QVERIFY(find_item_by_model_id(*scene, orphan->id())->isVisible());
        QVERIFY(find_item_by_model_id(*scene, shown->id())->isVisible());
    }
};

RELEVIO_TEST_MAIN(TestViewManager)
#include "test_view_manager.moc"
