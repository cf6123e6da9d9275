/*
 * Checks how a picture on the clipboard becomes the project's background image, whichever form it
 * comes in: image data, encoded bytes, a file URL or a path in text. Tests fill a QMimeData, hand
 * it to the system clipboard, then press Ctrl+V on the canvas or call the import directly. They
 * look at the project's source image, its annotations, the current tab and the questions asked.
 * Refused content must leave all of these as they were. Files are written to a temporary folder
 * shared by the whole run.
 */
#include "support/annotation_builders.h"
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "annotator/clipboard_image_import.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "core/interactive_graphics_view.h"
#include "project/project_manager.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QUrl>

using namespace relevio;
using namespace relevio::tests;

namespace {

// The default colour is the one the source test looks for in the imported picture. PNG loses
// nothing, so it can be compared exactly.
QImage sample_image(QColor color = QColor(200, 30, 40)) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The format is named outright because a buffer has no file extension to deduce it from.
QByteArray png_bytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// As init() and cleanup() run around every data row, each source and each refused content meets a
// new window on tab 0.
class TestClipboardImage : public QObject {
    Q_OBJECT
    std::unique_ptr<MainWindow> window;
    ScriptedUserDialogs* dialogs = nullptr;
    ProjectManager* project = nullptr;
    // Lives as long as the test object, not one test, so files stay from row to row; the folder is
    // deleted with it.
    QTemporaryDir dir;

    // Opening for writing empties an existing file, so rows can reuse a name. The file closes on
    // return, which puts the bytes on disk before the path is used.
    QString write_file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // Sends the key to the view's viewport, so the shortcut's handling is tested along with the
    // import.
    void press_ctrl_v_on_the_canvas() {
        QTest::keyClick(window->canvas_view->viewport(), Qt::Key_V, Qt::ControlModifier);
    }

private Q_SLOTS:
    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        project = window->context->project_manager.get();
        // Starts on the first tab, so that a move to tab 1 is a sign of a successful import.
        window->tab_bar->setCurrentIndex(0);
        QApplication::clipboard()->clear();
    }
    void cleanup() { window.reset(); }

    void each_source_the_clipboard_can_carry_gives_the_picture_data() {
        QTest::addColumn<int>("source");
        QTest::newRow("image") << 0;
        QTest::newRow("png bytes") << 1;
        QTest::newRow("qt image bytes") << 2;
        QTest::newRow("file url") << 3;
        QTest::newRow("text path") << 4;
        QTest::newRow("quoted text path") << 5;
    }

    // Every source carries the same picture, so one set of checks serves all rows. The file is
    // written in each row, even where the clipboard does not name it.
    void each_source_the_clipboard_can_carry_gives_the_picture() {
        QFETCH(int, source);
        const QImage image = sample_image();
        // A space, an accent and an upper-case extension in one name, to test the handling of
        // paths.
        const QString path = write_file(QStringLiteral("Plan étage.PNG"), png_bytes(image));
        // Never deleted here: setMimeData() hands ownership to the clipboard.
        auto* data = new QMimeData;
        switch (source) {
        case 0:
            data->setImageData(image);
            break;
        case 1:
            data->setData(QStringLiteral("image/png"), png_bytes(image));
            break;
        case 2:
            data->setData(QStringLiteral("application/x-qt-image"), png_bytes(image));
            break;
        case 3:
            // The web address comes first, so the import has to pass over it to reach the local
            // file.
            data->setUrls({QUrl(QStringLiteral("https://example.org/a.png")), QUrl::fromLocalFile(path)});
            break;
        case 4:
            // Spaces and the line break around the path must be trimmed; the next case adds quotes
            // inside the spaces.
            data->setText(QStringLiteral("  %1\n").arg(path));
            break;
        case 5:
            data->setText(QStringLiteral(" \"%1\" ").arg(path));
            break;
        }
        QApplication::clipboard()->setMimeData(data);
        // An import over existing annotations asks for consent, and no answer is scripted here.
        project->annotations.clear();
        press_ctrl_v_on_the_canvas();
        QCOMPARE(project->source_image.size(), image.size());
        QCOMPARE(project->source_image.pixelColor(5, 5), QColor(200, 30, 40));
        QCOMPARE(window->tab_bar->currentIndex(), 1);
        // Stays empty even when the picture came from a file, and the work counts as unsaved.
        QVERIFY(project->current_image_path.isEmpty());
        QVERIFY(!project->work_is_saved);
        QVERIFY(window->context->background_image_item);
    }

    // Two colours tell the sources apart: green comes from the image data, blue from the PNG
    // bytes.
    void the_image_wins_over_the_other_sources() {
        auto* data = new QMimeData;
        data->setImageData(sample_image(Qt::green));
        data->setData(QStringLiteral("image/png"), png_bytes(sample_image(Qt::blue)));
        QApplication::clipboard()->setMimeData(data);
        QVERIFY(window->import_clipboard_image());
        QCOMPARE(project->source_image.pixelColor(0, 0), QColor(Qt::green));
    }

    // The same clipboard is pasted twice, first refused and then accepted. A refusal keeps the
    // annotation and loads no picture; only the agreement clears one and sets the other.
    void an_import_removes_the_annotations_once_the_user_agrees() {
        show_in_scene(*window, make_text({10, 10}));
        QApplication::clipboard()->setImage(sample_image());
        dialogs->yes_no_answers = {false};
        press_ctrl_v_on_the_canvas();
        QCOMPARE(project->annotations.size(), std::size_t(1));
        QVERIFY(project->source_image.isNull());
        QCOMPARE(dialogs->asked.back().text,
                 QStringLiteral("L'image collée va remplacer l'image de fond et supprimer l'annotation du "
                                "projet.\nContinuer ?"));
        dialogs->yes_no_answers = {true};
        press_ctrl_v_on_the_canvas();
        QVERIFY(project->annotations.empty());
        QCOMPARE(project->source_image.size(), QSize(64, 48));
    }

    void things_that_are_not_images_are_refused_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("text file named png") << 0;
        QTest::newRow("payload text") << 1;
        QTest::newRow("missing file") << 2;
        QTest::newRow("folder named png") << 3;
        QTest::newRow("fifo named png") << 4;
        QTest::newRow("broken png bytes") << 5;
        QTest::newRow("empty clipboard") << 6;
    }

    // Goes by content, not by name: a script called notes.png is no picture. The annotation is
    // there so that an import going ahead would have to ask, and the empty list of questions shows
    // it stopped earlier.
    void things_that_are_not_images_are_refused() {
        QFETCH(int, kind);
        QString text;
        auto* data = new QMimeData;
        switch (kind) {
        case 0:
            data->setText(write_file(QStringLiteral("notes.png"), "#!/bin/sh\necho non\n"));
            break;
        case 1:
            data->setText(QStringLiteral(R"({"app_clipboard_v1": []})"));
            break;
        case 2:
            data->setText(dir.filePath(QStringLiteral("absent.png")));
            break;
        case 3:
            QDir(dir.path()).mkdir(QStringLiteral("dossier.png"));
            data->setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("dossier.png")))});
            break;
        // Opening a pipe that has no writer blocks, so this row would hang if the import tried to
        // read it. It relies on the mkfifo command being installed.
        case 4: {
            const QString fifo = dir.filePath(QStringLiteral("tube.png"));
            QVERIFY(QProcess::execute(QStringLiteral("mkfifo"), {fifo}) == 0);
            data->setText(fifo);
            break;
        }
        case 5:
            // Begins with a true PNG signature, so the data looks right until it is decoded.
            data->setData(QStringLiteral("image/png"), QByteArrayLiteral("\x89PNG\r\n\x1a\n garbage"));
            break;
        // Kind 6 leaves the QMimeData with no format at all.
        default:
            break;
        }
        QApplication::clipboard()->setMimeData(data);
        show_in_scene(*window, make_text({10, 10}));
        press_ctrl_v_on_the_canvas();
        QCOMPARE(project->annotations.size(), std::size_t(1));
        QVERIFY(project->source_image.isNull());
        QVERIFY(dialogs->asked.empty());
        // The explicit import (the welcome card) says why nothing happened.
        window->on_import_clipboard_shortcut();
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Aucune image détectée dans le presse-papiers"));
        QCOMPARE(window->tab_bar->currentIndex(), 0);
    }

    void a_picture_too_large_to_hold_is_said_and_changes_nothing_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("raw bytes") << QStringLiteral("bytes");
        QTest::newRow("file named in the text") << QStringLiteral("path");
    }
    // A small file can describe a huge picture, so the dimensions have to be judged before the
    // pixels are converted. Both routes, raw bytes and a path, must give the same message.
    void a_picture_too_large_to_hold_is_said_and_changes_nothing() {
        QFETCH(QString, source);
        // 112 MB for the decoder at one bit a pixel, 3.6 GB once converted.
        const QByteArray png = blank_png(30000, 30000, 1, 0);
        auto* data = new QMimeData;
        if (source == QLatin1String("bytes")) {
            data->setData(QStringLiteral("image/png"), png);
        } else {
            data->setText(write_file(QStringLiteral("immense.png"), png));
        }
        QApplication::clipboard()->setMimeData(data);
        show_in_scene(*window, make_text({10, 10}));
        QVERIFY(window->import_clipboard_image()); // handled: said, not passed on as text
        // Exactly one dialog: the user is told of the size and is not also asked about replacing
        // the background.
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Image trop grande")});
        QVERIFY2(dialogs->asked.back().text.contains(QStringLiteral("30000 × 30000")),
                 qPrintable(dialogs->asked.back().text));
        QCOMPARE(project->annotations.size(), std::size_t(1));
        QVERIFY(project->source_image.isNull());
    }
};

// The test class is declared in this source file, so its generated .moc must be included here as
// well.
RELEVIO_TEST_MAIN(TestClipboardImage)
#include "test_clipboard_image.moc"
