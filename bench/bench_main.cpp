// Every hot path measured against the floor it could reach, in one run and on the same data.
//
//   relevio_bench            the full cases, then one table: case, medians, ratio, goal
//   relevio_bench --tiny     every case once on tiny inputs (the test suite runs this so that the
//                            benchmarks keep building and running; no timing is judged there)
//
// Google Benchmark's own options (--benchmark_filter=…) pass through.

#include "annotator/view_manager.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/ui_manager.h"
#include "base/app_constants.h"
#include "base/scripted_user_dialogs.h"
#include "base/user_dialogs.h"
#include "bench/bench_data.h"
#include "core/history_manager.h"
#include "core/interactive_graphics_view.h"
#include "core/records/annotation_models.h"
#include "core/transforms/transform_service.h"
#include "panels/bulk_properties_panel.h"
#include "panels/image_adjustment_panel.h"
#include "panels/properties_manager.h"
#include "plan/plan_drawer_tab.h"
#include "project/export_options_dialog.h"
#include "project/image_adjuster.h"
#include "project/project_manager.h"
#include "ui/mini_map_widget.h"
#include "ui/navigator_view.h"
#include "ui/status_indicators_widget.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QImageWriter>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Times the application's hot paths on synthetic inputs and sets each result against a plain
// reference, a fixed limit or the raw size of the picture. The entry point first looks for the
// child modes, then builds the Qt application and the scripted dialogs, registers the cases and
// runs them through a reporter that prints the final table. The window cases share one main
// window, and a recorded path tells which archive it holds, so a case that replaces the contents
// by hand clears that path. Inputs are built on first use and kept for the rest of the run. The
// start-up and memory cases spawn processes, and the memory figures come back through small text
// files.
extern char** environ;

namespace relevio::bench {
namespace {

// Must be set before the first fixture is built: the fixtures are made once from sizes() and kept,
// so a later change would leave inputs of both kinds in one run.
bool tiny = false;

// Filled by position in sizes(), so a field added or moved here needs the same change in both
// lists there. The full list reads as 6000 x 4000 to adjust, 6000 x 4000 with 5000 annotations to
// open, 10000 to rebuild, a 14000 x 10000 scan, 1000 to pan, 12000 x 9000 for the large scan and
// 3000 x 2000 with 500 to export.
struct Sizes {
    int adjust_width, adjust_height;
    int open_width, open_height, open_annotations;
    int rebuild_annotations;
    int scan_width, scan_height;
    int pan_annotations;
    int large_width, large_height;
    int export_width, export_height, export_annotations;
};

const Sizes& sizes() {
    static const Sizes full{6000, 4000, 6000, 4000, 5000, 10000, 14000, 10000, 1000, 12000, 9000, 3000, 2000, 500};
    static const Sizes small{300, 200, 300, 200, 40, 80, 700, 500, 20, 600, 450, 150, 100, 10};
    return tiny ? small : full;
}

// Path of this executable, filled in by main before any case runs. posix_spawn does not search
// PATH, so a bare program name would not do.
std::string program_path;

// ---- Child processes -------------------------------------------------------------------

struct ChildResult {
    // Stays -1 when the program could not be spawned or was ended by a signal, so a caller that
    // tests for a value other than 0 catches those failures as well.
    int status = -1;
    // In units of 1024 bytes, as Linux reports ru_maxrss; 0 when nothing ran.
    long peak_kb = 0;
};

// Runs a program to its end, its standard output discarded, and reports its peak resident memory.
ChildResult run_child(const std::vector<std::string>& arguments) {
    // These pointers borrow the text of `arguments`, which has to stay unchanged until the spawn
    // is done. The first entry is both the path to run and the child's argv[0], so the list must
    // not be empty.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    // The spawned program finds the end of its arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only descriptor 1 is redirected: a child's error messages still reach the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ChildResult result;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        // wait4 gives the usage of this one child. The total that getrusage keeps for all children
        // would carry the peak of an earlier, larger child into later figures.
        if (wait4(pid, &status, 0, &usage) == pid) {
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            result.peak_kb = usage.ru_maxrss;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}

// Ends the process as soon as the event loop runs after a main window has been shown: that is
// the moment a user sees the application, and tearing down is not part of starting up.
class ExitWhenShown : public QObject {
public:
    using QObject::QObject;
    // Sees the events of every object in the application, since the filter is installed on the
    // application object. The class is tested by inheritance, so a subclass of QMainWindow counts
    // too. The show event arrives here before the window has handled it, which is why the exit is
    // put off to a zero timer instead of being done at once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() && watched->inherits("QMainWindow")) {
            QTimer::singleShot(0, [] {
                // _Exit runs no destructors or exit handlers and flushes no streams, so pending
                // output is written first. The status 0 is what startup() takes as success.
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return false;
    }
};

// Runs a program and writes its peak resident memory to `out`. The benchmarks spawn their
// children from a process that may hold gigabytes by then, and Linux starts a spawned child's peak
// at its parent's high-water mark: a fresh, small process in between reports the child's own.
int peak_child(const char* out, char** program_and_arguments) {
    // Relies on the null pointer that ends main's own argv: the caller passes the tail of that
    // array.
    std::vector<std::string> arguments;
    for (char** argument = program_and_arguments; *argument; ++argument) {
        arguments.emplace_back(*argument);
    }
    const ChildResult result = run_child(arguments);
    // Written even when the program failed, with 0 if it never ran, so the reader has to go by the
    // exit status returned below and not by the presence of the file.
    std::ofstream(out) << result.peak_kb << "\n";
    return result.status;
}

// Needs an existing application object, which also becomes the owner of the filter.
void install_exit_when_shown() {
    qApp->installEventFilter(new ExitWhenShown(qApp));
}

// Runs in a spawned copy of this executable. "relevio" starts the real application; any other
// value shows an empty Qt main window, the least a start-up can cost.
int startup_child(const std::string& which, int argc, char** argv) {
    if (which == "relevio") {
        // Qt calls a pre-routine while the application object is being constructed, so the filter
        // is in place before any window is shown, without this code holding that object.
        qAddPreRoutine(install_exit_when_shown);
        // Only the program name is handed on, so the start-up option of this executable does not
        // reach the application.
        char* arguments[] = {argv[0], nullptr};
        int count = 1;
        return run_application(count, arguments);
    }
    QApplication app(argc, argv);
    install_exit_when_shown();
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    // The loop ends through the filter: the window has been shown above, so the timer fires on an
    // early turn and leaves the process with status 0.
    return app.exec();
}

// ---- Shared fixtures ---------------------------------------------------------------------

std::unique_ptr<MainWindow> window;
// Archive the shared window holds, or empty when its contents are not those of a known archive.
// Cases that only need a project compare it with theirs and skip the opening when it matches. A
// case that changes the contents by hand clears it, or the next case would measure the wrong
// scene.
QString open_path_in_window;

// Built on first use, so a run filtered to cases without a window never pays for one. It needs the
// QApplication to exist, and main destroys it before that object goes.
MainWindow& headless_window() {
    if (!window) {
        window = std::make_unique<MainWindow>(QStringLiteral("DejaVu Sans"), true);
    }
    return *window;
}

bool open_in_window(const QString& path) {
    MainWindow& main_window = headless_window();
    // What a case changed (a rotation, an export's history) is dropped, not asked about.
    main_window.context->project_manager->work_is_saved = true;
    // After a failed opening the contents are unknown, so the path is cleared and the next case
    // opens its project again.
    if (!main_window.open_project_path(path)) {
        open_path_in_window.clear();
        return false;
    }
    // Work the opening left to the event loop is done here, so it counts in the opening times and
    // does not spill into the next measure.
    QCoreApplication::processEvents();
    open_path_in_window = path;
    return true;
}

QByteArray dump(const Json& json) {
    return QByteArray::fromStdString(json.dump());
}

// The 24 MP JPEG project: its archive and the bytes of its two entries.
struct OpenProject {
    QString archive;
    QByteArray json;
    QByteArray jpeg;
};

// Callers fetch this before their timed loop, so drawing the picture and encoding it stay out of
// the figures.
const OpenProject& open_project_data() {
    static const OpenProject data = [] {
        const Sizes& s = sizes();
        OpenProject project;
        QBuffer buffer(&project.jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(synthetic_scan(s.open_width, s.open_height, QImage::Format_RGB32));
        project.json = dump(synthetic_project(s.open_annotations, s.open_width, s.open_height,
                                              QStringLiteral("background_image.jpg")));
        project.archive = QDir(data_folder()).filePath(QStringLiteral("photo_5000.rvproj"));
        // The JSON is deflated, while the JPEG, already compressed, is stored as it is.
        // save_reference writes its entries the same way.
        write_zip(project.archive, {{QStringLiteral("project.json"), project.json, false},
                                    {QStringLiteral("background_image.jpg"), project.jpeg, true}});
        return project;
    }();
    return data;
}

// ---- Cases -------------------------------------------------------------------------------

ImageAdjustments adjustments(bool grayscale) {
    // The same 1.15 and 1.25 are written out in adjust_reference. Both sides must use equal
    // values, or the ratio would compare different work.
    return ImageAdjustments{1.15, 1.25, grayscale};
}

const QImage& adjustment_source() {
    static const QImage image = synthetic_scan(sizes().adjust_width, sizes().adjust_height);
    return image;
}

// One adjuster serves the colour and the grayscale case, so buffers it keeps carry over between
// them. DoNotOptimize makes the result count as used, and constBits reads it without detaching the
// image.
void adjust_relevio(benchmark::State& state, bool grayscale) {
    static ImageAdjuster adjuster; // the view keeps one across slider steps
    const QImage& source = adjustment_source();
    for (auto _ : state) {
        const QImage& result = adjuster.apply(source, adjustments(grayscale));
        benchmark::DoNotOptimize(result.constBits());
    }
}

// The floor: the same two passes (mean luminance, then the tables) written as plainly as they can
// be, over two threads, into a buffer kept across calls.
class ReferenceAdjuster {
public:
    // Expects a source of at least one pixel in a 32-bit format, as its rows are read as QRgb and
    // the sum is divided by the pixel count. The returned reference is to the kept buffer, which
    // the next call overwrites.
    const QImage& apply(const QImage& source, double brightness, double contrast, bool grayscale) {
        // Allocated again only when the size changes, so repeated calls on one picture measure the
        // passes and not the memory allocation.
        if (output_.size() != source.size()) {
            output_ = QImage(source.size(), QImage::Format_ARGB32);
        }
        const int width = source.width();
        const int height = source.height();
        // Brightness as a table of 256 entries, so the multiplication is not done per pixel. With
        // 1.15, a value of 10 gives 11.5, cut to 11, and 230 gives 264, held at 255.
        std::array<int, 256> bright{};
        for (int v = 0; v < 256; ++v) {
            bright[v] = std::clamp(static_cast<int>(static_cast<float>(brightness) * v), 0, 255);
        }
        // Fixed-point weights that add up to 65536, with 0x8000 added so that the shift rounds to
        // nearest. White gives exactly 255, so the result can index a table of 256 entries without
        // a check.
        const auto luminance = [](QRgb p) {
            return (qRed(p) * 19595 + qGreen(p) * 38470 + qBlue(p) * 7471 + 0x8000) >> 16;
        };
        // One slot for each half. Each thread adds up in a local variable and writes its own slot
        // once, so no lock is needed.
        std::uint64_t sums[2] = {0, 0};
        halves(height, [&](int part, int first, int end) {
            std::uint64_t sum = 0;
            for (int y = first; y < end; ++y) {
                const auto* row = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                for (int x = 0; x < width; ++x) {
                    const QRgb p = row[x];
                    // Grayscale takes the luminance first and then brightens it; colour brightens
                    // the channels and then takes the luminance. The second pass looks its tables
                    // up in the same order, so the mean belongs to the pixels that are written.
                    sum += grayscale ? bright[luminance(p)]
                                     : luminance(qRgb(bright[qRed(p)], bright[qGreen(p)], bright[qBlue(p)]));
                }
            }
            sums[part] = sum;
        });
        // Both threads have been joined by now, so the two sums are complete. Adding 0.5 rounds
        // the mean to the nearest whole level.
        const int mean =
            static_cast<int>(static_cast<double>(sums[0] + sums[1]) / (double(width) * height) + 0.5);
        std::array<std::uint32_t, 256> red{}, green{}, blue{}, gray{};
        // Contrast spreads the brightened levels around the mean. With a mean of 200 and a
        // contrast of 1.25, level 110 is brightened to 126 and becomes 200 + 1.25 * (126 - 200) =
        // 107.5, cut to 107; level 10 falls to -36 and is held at 0.
        for (int v = 0; v < 256; ++v) {
            const float value = static_cast<float>(mean) + static_cast<float>(contrast) * (bright[v] - mean);
            const std::uint32_t c = static_cast<std::uint32_t>(std::clamp(static_cast<int>(value), 0, 255));
            // The channels are stored already shifted into place, so a colour pixel takes three
            // lookups and a few ORs.
            red[v] = c << 16;
            green[v] = c << 8;
            blue[v] = c;
            // Carries full alpha: grayscale output is opaque, whereas the colour branch keeps the
            // alpha of the source.
            gray[v] = 0xff000000u | c << 16 | c << 8 | c;
        }
        halves(height, [&](int, int first, int end) {
            for (int y = first; y < end; ++y) {
                const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
                auto* out = reinterpret_cast<QRgb*>(output_.scanLine(y));
                if (grayscale) {
                    for (int x = 0; x < width; ++x) {
                        out[x] = gray[luminance(in[x])];
                    }
                } else {
                    for (int x = 0; x < width; ++x) {
                        const QRgb p = in[x];
                        out[x] = (p & 0xff000000u) | red[qRed(p)] | green[qGreen(p)] | blue[qBlue(p)];
                    }
                }
            }
        });
        return output_;
    }

private:
    // Gives the first half of the rows to the calling thread and the rest to one helper. With 4001
    // rows the halves are 0 to 2000 and 2000 to 4001, the end excluded, so an odd height loses no
    // row. The join is needed because the body refers to locals of the caller, and because the
    // tables of the second pass depend on the whole first pass.
    template <typename Body> static void halves(int height, Body body) {
        std::thread helper([&] { body(1, height / 2, height); });
        body(0, 0, height / 2);
        helper.join();
    }
    QImage output_;
};

void adjust_reference(benchmark::State& state, bool grayscale) {
    static ReferenceAdjuster adjuster;
    const QImage& source = adjustment_source();
    for (auto _ : state) {
        const QImage& result = adjuster.apply(source, 1.15, 1.25, grayscale);
        benchmark::DoNotOptimize(result.constBits());
    }
}

// Calls open_in_window without comparing the recorded path, so every iteration is a full opening
// even though the same archive is already shown.
void open_relevio(benchmark::State& state) {
    const OpenProject& project = open_project_data();
    for (auto _ : state) {
        if (!open_in_window(project.archive)) {
            state.SkipWithError("the project did not open");
            break;
        }
    }
}

// The floor for opening: unpack every entry to disk, decode the JPEG and parse the JSON, without
// building a scene or a window.
void open_reference(benchmark::State& state) {
    const OpenProject& project = open_project_data();
    const QString folder = QDir(data_folder()).filePath(QStringLiteral("reference_open"));
    QDir().mkpath(folder);
    for (auto _ : state) {
        int error = 0;
        zip_t* archive = zip_open(project.archive.toLocal8Bit().constData(), ZIP_RDONLY, &error);
        const zip_int64_t count = archive ? zip_get_num_entries(archive, 0) : 0;
        // One buffer of 1 MiB for all the entries of an iteration.
        std::vector<char> chunk(1 << 20);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
            // Declared inside the loop so that each file is closed, and its buffered data written,
            // before it is read back below.
            QFile out(QDir(folder).filePath(
                QString::fromUtf8(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))));
            out.open(QIODevice::WriteOnly);
            zip_int64_t read = 0;
            // zip_fread returns 0 at the end of the entry and a negative value on an error; the
            // loop stops on both.
            while ((read = zip_fread(entry, chunk.data(), chunk.size())) > 0) {
                out.write(chunk.data(), read);
            }
            zip_fclose(entry);
        }
        zip_close(archive);
        QImageReader reader(QDir(folder).filePath(QStringLiteral("background_image.jpg")));
        const QImage image = reader.read();
        std::ifstream json_file(QDir(folder).filePath(QStringLiteral("project.json")).toStdString());
        const Json json = Json::parse(json_file);
        // Proves that both parts were really read. Otherwise an empty result would pass for a very
        // fast reference.
        if (image.isNull() || !json.contains("annotations")) {
            state.SkipWithError("the reference could not read the project");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void save_relevio(benchmark::State& state) {
    const OpenProject& project = open_project_data();
    // Opening is preparation and stays outside the timed loop; it is skipped when an earlier case
    // left this project in the window.
    if (open_path_in_window != project.archive && !open_in_window(project.archive)) {
        state.SkipWithError("the project did not open");
        return;
    }
    // A file of its own, so that saving leaves the archive the other cases open unchanged.
    const QString target = QDir(data_folder()).filePath(QStringLiteral("saved.rvproj"));
    for (auto _ : state) {
        if (!headless_window().context->project_manager->_perform_save(target)) {
            state.SkipWithError("the project was not saved");
            break;
        }
    }
}

// Writes bytes prepared beforehand: no JSON is produced and no picture is encoded, so only the
// archive work is left to compare with.
void save_reference(benchmark::State& state) {
    const OpenProject& project = open_project_data();
    const QString target = QDir(data_folder()).filePath(QStringLiteral("saved_reference.rvproj"));
    for (auto _ : state) {
        write_zip(target, {{QStringLiteral("project.json"), project.json, false},
                           {QStringLiteral("background_image.jpg"), project.jpeg, true}});
    }
}

// The archive has project.json as its single entry, so no picture takes part. Every iteration
// rebuilds the scene from the same models, after an opening that is not timed.
void rebuild_relevio(benchmark::State& state) {
    static const QString archive = [] {
        const QString path = QDir(data_folder()).filePath(QStringLiteral("annotations_10000.rvproj"));
        write_zip(path,
                  {{QStringLiteral("project.json"),
                    dump(synthetic_project(sizes().rebuild_annotations, 8000, 5500, QString())), false}});
        return path;
    }();
    if (open_path_in_window != archive && !open_in_window(archive)) {
        state.SkipWithError("the project did not open");
        return;
    }
    for (auto _ : state) {
        headless_window().rebuild_scene_from_models();
        // What the rebuild leaves to the event loop (the scene polishes its new items) is part
        // of what a user waits for before the tab answers.
        QCoreApplication::processEvents();
    }
}

// One step of a middle-button pan on the annotator at 100 %, as the user sees it: the canvas scrolls
// and repaints, the navigator of the "Gestion" dock moves its mark and repaints, and the status
// bar's mini map is refreshed and repainted. The window is shown (offscreen) for the time of the case.
void pan_relevio(benchmark::State& state) {
    // Uses the JPEG of the opening case instead of encoding another, which is why the plan has the
    // same open_width and open_height.
    static const QString archive = [] {
        const OpenProject& photo = open_project_data();
        const QString path = QDir(data_folder()).filePath(QStringLiteral("pan_1000.rvproj"));
        write_zip(path, {{QStringLiteral("project.json"),
                          dump(synthetic_project(sizes().pan_annotations, sizes().open_width, sizes().open_height,
                                                 QStringLiteral("background_image.jpg"))),
                          false},
                         {QStringLiteral("background_image.jpg"), photo.jpeg, true}});
        return path;
    }();
    if (open_path_in_window != archive && !open_in_window(archive)) {
        state.SkipWithError("the project did not open");
        return;
    }
    MainWindow& main_window = headless_window();
    main_window.resize(1600, 1000);
    main_window.show();
    main_window.tab_bar->setCurrentIndex(1);
    main_window.left_tab_dock->show();
    main_window.left_tab_dock->raise();
    InteractiveGraphicsView* canvas = main_window.canvas_view;
    // At 100 % the full-size picture overflows the canvas; the tiny one is enlarged until it does,
    // or the mini map, with nothing out of view, stays hidden.
    const double zoom = std::max(1.0, 3.0 * canvas->viewport()->width() / sizes().open_width);
    // For a viewport 1200 wide, the full picture stays at 1.0, since 3600 / 6000 is only 0.6,
    // while the tiny one of 300 is enlarged 12 times.
    canvas->setTransform(QTransform::fromScale(zoom, zoom));
    canvas->centerOn(sizes().open_width / 2.0, sizes().open_height / 2.0);
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(); // the slide ends, the docks settle, the navigator draws once
        QThread::msleep(20);
    }
    NavigatorView* navigator = main_window.annotator_navigator_view;
    MiniMapWidget* mini_map = main_window.status_indicators->get_mini_map();
    // With one of these hidden, the loop would leave out part of the painting and report too small
    // a time. The window is hidden again before leaving, as at the normal end.
    if (!navigator->isVisible() || !navigator->is_connected() || !mini_map->isVisible()) {
        state.SkipWithError("the navigator or the mini map is not shown");
        main_window.hide();
        return;
    }
    QScrollBar* horizontal = canvas->horizontalScrollBar();
    QScrollBar* vertical = canvas->verticalScrollBar();
    // Steps 0 to 7 scroll by 12 and steps 8 to 15 by -12, so the view stays within 96 pixels of
    // its start across and 48 down, however many iterations are run.
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so that every step scrolls.
        const int delta = (step++ / 8) % 2 == 0 ? 12 : -12;
        horizontal->setValue(horizontal->value() + delta);
        vertical->setValue(vertical->value() + delta / 2);
        main_window.update_mini_map_from_view(canvas);
        // repaint() paints at once, where update() would leave it to the event loop and outside
        // the measured step.
        canvas->viewport()->repaint();
        navigator->viewport()->repaint();
        mini_map->repaint();
    }
    // What a change of the scene costs the navigator once (its picture is drawn again).
    QElapsedTimer timer;
    main_window.context->scene->addRect(QRectF(10, 10, 10, 10));
    // The scene announces its changes from the event loop, so they are delivered before the clock
    // starts and only the repaint is counted.
    QCoreApplication::processEvents();
    timer.start();
    navigator->viewport()->repaint();
    state.counters["navigator_redraw_ms"] = double(timer.nsecsElapsed()) / 1e6;
    main_window.hide();
}

// One step of the bulk panel's line-width spin box over 500 selected probes: the command over
// every probe, the redraw requests and the panel's refill after it.
void panel_step_relevio(benchmark::State& state) {
    MainWindow& main_window = headless_window();
    // The annotations are replaced by hand below, so the window no longer holds the archive it had
    // opened.
    open_path_in_window.clear();
    main_window.tab_bar->setCurrentIndex(1);
    ProjectManager& project = *main_window.context->project_manager;
    project.annotations.clear();
    const int count = tiny ? 20 : 500;
    for (int i = 0; i < count; ++i) {
        // Rows of 25, 40 units apart: number 27 lands at x = 80, y = 40. Each probe spans 20
        // units, so neighbours do not overlap.
        const double x = 40.0 * (i % 25), y = 40.0 * (i / 25);
        project.annotations.push_back(AnnotationModel::create({{"id", Record::new_id().toStdString()},
                                                               {"number", std::to_string(i + 1)},
                                                               {"start_pos", Json::array({x, y})},
                                                               {"end_pos", Json::array({x + 20, y + 20})}}));
    }
    main_window.rebuild_scene_from_models();
    QGraphicsScene& scene = *main_window.context->scene;
    for (QGraphicsItem* item : scene.items()) {
        if (item->flags() & QGraphicsItem::ItemIsSelectable) {
            item->setSelected(true);
        }
    }
    BulkPropertiesPanel& panel = *main_window.properties_manager->bulk_edit_panel();
    // Checked after the selection, because the panel shown depends on it. If another panel were
    // current, the spin box would be timed without the refill.
    if (main_window.properties_manager->current_panel() != &panel) {
        state.SkipWithError("the bulk panel is not shown for the selection");
        return;
    }
    panel.apply_linewidth_check->setChecked(true);
    // Going up and down in turn keeps the value within one step of its start, so a long run does
    // not drift towards a limit of the spin box, where a step would change nothing.
    bool up = true;
    for (auto _ : state) {
        if (up) {
            panel.linewidth_spin->stepUp();
        } else {
            panel.linewidth_spin->stepDown();
        }
        up = !up;
    }
    // The probes leave nothing behind: history, selection and models are emptied before the scene
    // is rebuilt, and the project is marked as saved so that the changes made here do not count as
    // unsaved work.
    main_window.context->history_manager->clear();
    scene.clearSelection();
    project.annotations.clear();
    project.work_is_saved = true;
    main_window.rebuild_scene_from_models();
}

// A plan of `wall_count` walls on a grid of 100-unit rooms from (200, 200).
Json grid_of_walls(int wall_count) {
    const int cells = 32;
    Json objects = Json::array();
    // Each pass of the inner loop adds two walls but tests the count once, so an odd request
    // yields one more. The grid ends at 33 lines of 32 cells, 2112 walls, whatever is asked; 2000
    // fill 31 lines and 8 cells of the next.
    for (int line = 0; line <= cells && int(objects.size()) < wall_count; ++line) {
        for (int cell = 0; cell < cells && int(objects.size()) < wall_count; ++cell) {
            const double a = line * 100.0 + 200, b = cell * 100.0 + 200;
            objects.push_back({{"type", "wall"},
                               {"id", "h" + std::to_string(objects.size())},
                               {"p1", {b, a}},
                               {"p2", {b + 100, a}}});
            // The number in the id is the size of the array just before the wall is added, so the
            // ids run h0, v1, h2, v3 and do not repeat.
            objects.push_back({{"type", "wall"},
                               {"id", "v" + std::to_string(objects.size())},
                               {"p1", {a, b}},
                               {"p2", {a, b + 100}}});
        }
    }
    return objects;
}

// A mouse move of the wall tool over a plan of 2000 walls (a grid of 100-unit rooms): each move
// snaps against every wall end and redraws the live aids. Most pointer positions lie in the middle of
// a room, where no end point and no alignment applies, so every rule is tried: the worst case.
void wall_snap_relevio(benchmark::State& state) {
    MainWindow& main_window = headless_window();
    PlanDrawerTab& tab = *main_window.plan_drawer_tab_widget;
    tab.sync_project_and_rebuild_scene(grid_of_walls(tiny ? 40 : 2000));
    tab.plan_view->resize(1200, 900);
    // Without scaling, one scene unit is one pixel, so the distances to the walls chosen below are
    // the same on screen. The centre (1800, 1800) is the middle of a full grid, which runs from
    // 200 to 3400.
    tab.plan_view->resetTransform();
    tab.plan_view->centerOn(1800, 1800);
    tab.on_tool_changed(QStringLiteral("tool_wall"));
    QWidget* viewport = tab.plan_view->viewport();
    // Sends an ordinary mouse event straight to the viewport. sendEvent returns only when the
    // event has been handled, so the whole reaction falls inside the timed step. The scene point
    // is rounded to a whole pixel on the way.
    const auto send = [&](QEvent::Type type, QPointF scene_point, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        const QPointF position(tab.plan_view->mapFromScene(scene_point));
        QMouseEvent event(type, position, viewport->mapToGlobal(position), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    // A click in the middle of a room, whose walls lie at 1200 and 1300, made before the loop so
    // that only moves are timed. The release reports no button held, because Qt gives the state
    // after the event.
    send(QEvent::MouseButtonPress, {1250, 1250}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {1250, 1250}, Qt::LeftButton, Qt::NoButton);
    int step = 0;
    for (auto _ : state) {
        // Room middles (no snap but the grid or the angle), and every fourth move near a wall end.
        const double offset = (step % 4 == 3) ? 3.0 : 50.0 + (step % 7);
        // Step 2 has offset 52 and lands at (1652, 1652), well inside a room; step 3 has offset 3
        // and lands at (1703, 1703), close to the wall end at (1700, 1700). The positions run from
        // 1403 to 2256 across and to 1856 down, so they stay within the view.
        const QPointF pointer(1400 + (step % 9) * 100 + offset, 1400 + (step % 5) * 100 + offset);
        send(QEvent::MouseMove, pointer, Qt::NoButton, Qt::NoButton);
        ++step;
    }
    tab.on_tool_changed(QStringLiteral("tool_edit"));
}

// The annotator tab of a project with a 6000 x 4000 scan, 1000 annotations and a plan of 2000
// walls: the plan tab is shown, and `plan_changed` says whether the plan changed there (the overlay
// is then rendered again) or not (the one rendered before is laid in as it is).
void tab_switch(benchmark::State& state, bool plan_changed) {
    static const QString archive = [] {
        const Sizes& s = sizes();
        const QString path = QDir(data_folder()).filePath(QStringLiteral("scan_plan_1000.rvproj"));
        write_zip(path, {{QStringLiteral("project.json"),
                          dump(synthetic_project(tiny ? 20 : 1000, s.open_width, s.open_height,
                                                 QStringLiteral("background_image.jpg"))),
                          false},
                         {QStringLiteral("background_image.jpg"), open_project_data().jpeg, true}});
        return path;
    }();
    if (open_path_in_window != archive && !open_in_window(archive)) {
        state.SkipWithError("the project did not open");
        return;
    }
    MainWindow& main_window = headless_window();
    PlanDrawerTab& plan = *main_window.plan_drawer_tab_widget;
    // The plan is filled while its own tab is shown, then the annotator is shown once, so that
    // first switch is over before the loop begins.
    main_window.tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
    plan.sync_project_and_rebuild_scene(grid_of_walls(tiny ? 40 : 2000));
    // Rendered once before the measure when only the reuse is measured.
    main_window.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
    QCoreApplication::processEvents();
    for (auto _ : state) {
        // Going back to the plan is preparation for the next switch, so the clock is stopped for
        // it.
        state.PauseTiming();
        main_window.tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        QCoreApplication::processEvents();
        if (plan_changed) {
            // Takes the place of an edit of the plan: the overlay is marked as out of date without
            // the cost of a real change.
            main_window.context->ui_manager->mark_plan_overlay_dirty();
        }
        state.ResumeTiming();
        main_window.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
        QCoreApplication::processEvents();
    }
    // Without an overlay, the switch would have been timed with no plan laid in, and the figure
    // would say nothing about either case.
    if (main_window.context->ui_manager->plan_overlay_image().isNull()) {
        state.SkipWithError("no overlay was rendered");
    }
    // Leaves the window as the other cases expect it.
    main_window.context->project_manager->work_is_saved = true;
    open_path_in_window.clear();
}

// A drag of the brightness slider over 20 positions at the pace of a pointer (one position every
// 16 ms), then let go, in the window shown at 1280 x 720 with the scan fitted. Positions that
// arrive while a picture is being made are delivered together, as the window system delivers a
// backlog of pointer moves. The figure is what the user waits from the first move to the full
// picture after letting go (320 ms of pointer time at least); "follow_ms" is the time until the
// picture on screen shows the last position: near 320 ms, the picture keeps up with the pointer.
void slider_drag(benchmark::State& state, int width, int height) {
    MainWindow& main_window = headless_window();
    // The picture is loaded directly and not from an archive, so no recorded path applies any
    // more.
    open_path_in_window.clear();
    main_window.resize(1280, 720);
    main_window.show();
    main_window.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
    main_window.context->view_manager->load_transformed_image(
        synthetic_scan(tiny ? 300 : width, tiny ? 200 : height, QImage::Format_RGB32), {});
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(); // the slide ends and the docks settle
        QThread::msleep(20);
    }
    main_window.canvas_view->fit_to_rect(main_window.context->background_image_item->boundingRect());
    QSlider& slider = *main_window.image_adj_panel->brightness_slider();
    constexpr int steps = 20;
    constexpr qint64 pace_ms = 16;
    // One iteration moves the slider up by 20 and the next moves it down again, so the value does
    // not creep to the end of its range.
    int direction = 1;
    double follow_ms = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        slider.setSliderDown(true);
        int delivered = 0;
        while (delivered < steps) {
            // Position n, counted from 0, is due at n * 16 ms. If handling the first one takes 50
            // ms, 50 / 16 + 1 = 4 are due, and the three missed ones are delivered together before
            // events are handled again.
            const qint64 due = std::min<qint64>(steps, clock.elapsed() / pace_ms + 1);
            for (; delivered < due; ++delivered) {
                slider.setValue(slider.value() + direction);
            }
            QCoreApplication::processEvents();
            if (delivered < steps) {
                // Sleeps only until the next position is due: after three delivered positions that
                // is 48 ms from the start. When the picture is already late, the wait is not
                // positive and the loop goes straight on.
                const qint64 wait = delivered * pace_ms - clock.elapsed();
                if (wait > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
                }
            }
        }
        // The last position's picture is made on the next turn of the event loop.
        QCoreApplication::processEvents();
        // Added up before the slider is let go, so the full picture made after the release counts
        // in the case's time but not in this figure.
        follow_ms += double(clock.nsecsElapsed()) / 1e6;
        slider.setSliderDown(false);
        QCoreApplication::processEvents();
        direction = -direction;
    }
    // kAvgIterations divides the sum by the number of iterations, so the counter is the time of
    // one drag.
    state.counters["follow_ms"] = benchmark::Counter(follow_ms, benchmark::Counter::kAvgIterations);
    main_window.image_adj_panel->reset_values();
    QCoreApplication::processEvents();
    ProjectManager& project = *main_window.context->project_manager;
    // The picture was loaded only for this case. It is dropped together with its path, and the
    // scene is rebuilt without it, so that later cases do not carry its memory.
    project.source_image = QImage();
    project.current_image_path.clear();
    project.work_is_saved = true;
    main_window.rebuild_scene_from_models();
    main_window.hide();
}

// The time covers the whole life of the child, from the spawn to its exit. Both variants go
// through this executable, so that share of the cost is the same on the two sides.
void startup(benchmark::State& state, const char* which) {
    for (auto _ : state) {
        if (run_child({program_path, std::string("--startup-child=") + which}).status != 0) {
            state.SkipWithError("the start-up child failed");
            break;
        }
    }
}

void scan_memory(benchmark::State& state) {
    static const QString archive = [] {
        const Sizes& s = sizes();
        QByteArray png;
        {
            // The inner block closes the buffer before its bytes are packed into the archive.
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            synthetic_scan(s.scan_width, s.scan_height, QImage::Format_RGB32).save(&buffer, "PNG");
        }
        const QString path = QDir(data_folder()).filePath(QStringLiteral("scan.rvproj"));
        write_zip(
            path,
            {{QStringLiteral("project.json"),
              dump(synthetic_project(0, s.scan_width, s.scan_height, QStringLiteral("background_image.png"))),
              false},
             {QStringLiteral("background_image.png"), png, true}});
        return path;
    }();
    const std::string out = QDir(data_folder()).filePath(QStringLiteral("scan_peak.txt")).toStdString();
    long peak_kb = 0;
    for (auto _ : state) {
        // Two processes deep: this executable runs itself with --peak-child, which runs the
        // application and writes the peak to `out`. The go-between returns the status of the
        // application, so a failure there is seen here.
        if (run_child({program_path, "--peak-child", out, RELEVIO_BINARY, "--info", archive.toStdString()}).status !=
            0) {
            state.SkipWithError("relevio --info failed on the scan");
            break;
        }
        long kb = 0;
        std::ifstream(out) >> kb;
        // A peak is the largest value seen, so iterations are combined by their maximum and not
        // averaged.
        peak_kb = std::max(peak_kb, kb);
    }
    // The decoded picture at 4 bytes per pixel: 14000 x 10000 makes 560 MB.
    const double raw_mb = double(sizes().scan_width) * sizes().scan_height * 4 / 1e6;
    // Turns units of 1024 bytes into millions of bytes, the unit of raw_mb, so that the table can
    // divide one by the other.
    state.counters["peak_mb"] = double(peak_kb) * 1024.0 / 1e6;
    state.counters["raw_mb"] = raw_mb;
}

// ---- Large scans ---------------------------------------------------------------------------

// A project whose background is a large PNG scan (12 000 x 9 000 in the full run), and that PNG.
struct LargeScan {
    QString archive;
    QString png_path;
};

// The PNG is kept twice: inside the archive for the application, and as a plain file so that the
// references can decode it without touching an archive.
const LargeScan& large_scan() {
    static const LargeScan data = [] {
        const Sizes& s = sizes();
        LargeScan scan;
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            writer.setCompression(1); // the content is what matters here, not the writing time
            writer.write(synthetic_scan(s.large_width, s.large_height, QImage::Format_RGB32));
        }
        scan.png_path = QDir(data_folder()).filePath(QStringLiteral("large_scan.png"));
        QFile file(scan.png_path);
        file.open(QIODevice::WriteOnly);
        file.write(png);
        // Closed so that the whole picture is on disk before a reference reads it by its path.
        file.close();
        scan.archive = QDir(data_folder()).filePath(QStringLiteral("large_scan.rvproj"));
        write_zip(scan.archive, {{QStringLiteral("project.json"),
                                  dump(synthetic_project(40, s.large_width, s.large_height,
                                                         QStringLiteral("background_image.png"))),
                                  false},
                                 {QStringLiteral("background_image.png"), png, true}});
        return scan;
    }();
    return data;
}

void large_open_relevio(benchmark::State& state) {
    const LargeScan& scan = large_scan();
    for (auto _ : state) {
        if (!open_in_window(scan.archive)) {
            state.SkipWithError("the scan project did not open");
            break;
        }
    }
}

// Only decodes the PNG, so the opening of the project is compared with the one step it cannot
// avoid.
void large_open_reference(benchmark::State& state) {
    const LargeScan& scan = large_scan();
    for (auto _ : state) {
        QImageReader reader(scan.png_path);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("Qt could not decode the scan");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void rotate_relevio(benchmark::State& state) {
    const LargeScan& scan = large_scan();
    if (open_path_in_window != scan.archive && !open_in_window(scan.archive)) {
        state.SkipWithError("the scan project did not open");
        return;
    }
    AppContext& context = *headless_window().context;
    for (auto _ : state) {
        // Undo takes the turn back and redo applies it again, so an iteration leaves the picture a
        // quarter further round than it found it. The next one starts from there without opening
        // the project again.
        if (!context.transform_service->rotate(90)) {
            state.SkipWithError("the rotation was refused");
            break;
        }
        context.history_manager->undo();
        context.history_manager->redo();
        QCoreApplication::processEvents();
    }
}

void rotate_reference(benchmark::State& state) {
    const LargeScan& scan = large_scan();
    // Decoded once and shared by the repetitions. transformed() returns a new image and leaves
    // this one as it is, so every iteration starts from the same pixels.
    static const QImage image = QImage(scan.png_path);
    QTransform quarter;
    quarter.rotate(90);
    QTransform back;
    back.rotate(-90);
    for (auto _ : state) {
        // Three real rotations of the pixels, matching the rotation, the undo and the redo on the
        // other side.
        const QImage turned = image.transformed(quarter, Qt::SmoothTransformation);
        const QImage restored = turned.transformed(back, Qt::SmoothTransformation);
        const QImage again = restored.transformed(quarter, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(again.constBits());
    }
}

// Reads the VmRSS line that Linux keeps for the process. The label is 6 characters long and atol
// skips the blanks after it and stops at the unit, so "VmRSS:   5120 kB" gives 5120. The result is
// 0 when the line is not found.
long resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return 0;
}

// In a process of its own, so that nothing measured before weighs on the figure: opens the scan
// project, turns and mirrors it ten times (every step stays in the history) and writes the
// resident memory, in kB, to `out`.
int transform_memory_child(const char* archive, const char* out, int argc, char** argv) {
    QApplication app(argc, argv);
    relevio::configure_image_reading();
    // Installed before the window exists, so that a question asked while opening or transforming
    // goes to the script and does not wait for a person.
    auto previous = relevio::install_user_dialogs(std::make_unique<relevio::ScriptedUserDialogs>());
    // Stays 1 when the project does not open; in that case no figure is written either.
    int status = 1;
    {
        MainWindow main_window(QStringLiteral("DejaVu Sans"), true);
        if (main_window.open_project_path(QString::fromLocal8Bit(archive))) {
            TransformService& transforms = *main_window.context->transform_service;
            bool done = true;
            for (int step = 0; step < 10 && done; ++step) {
                // The steps repeat in fours: a turn by 90, a horizontal mirror, a turn by -90, a
                // vertical mirror. Ten steps make five turns and five mirrors, and the loop stops
                // at the first one refused.
                done = step % 2 == 0 ? transforms.rotate(step % 4 == 0 ? 90 : -90)
                                     : transforms.flip(step % 4 == 1 ? QStringLiteral("horizontal")
                                                                     : QStringLiteral("vertical"));
                QCoreApplication::processEvents();
            }
            // Measured while the window and its history are still alive, since they are what is
            // being weighed. The temporary stream closes at the end of this statement, so the file
            // is complete before _Exit, which would not flush it.
            std::ofstream(out) << resident_kb() << "\n";
            status = done ? 0 : 1;
        }
        std::fflush(nullptr);
        std::_Exit(status); // tearing down is not measured
    }
    relevio::install_user_dialogs(std::move(previous));
    return status;
}

// The child reads its own current memory instead of a peak, so the high-water mark of this process
// does not matter and no go-between is needed as in scan_memory.
void transform_memory(benchmark::State& state) {
    const LargeScan& scan = large_scan();
    const std::string out =
        QDir(data_folder()).filePath(QStringLiteral("transform_memory.txt")).toStdString();
    long kb = 0;
    for (auto _ : state) {
        if (run_child({program_path, "--transform-memory-child", scan.archive.toStdString(), out}).status !=
            0) {
            state.SkipWithError("the transform child failed");
            break;
        }
        std::ifstream(out) >> kb;
    }
    // This is the memory held after the last step, put under the counter name the table reads for
    // memory goals. The raw picture next to it is 12000 x 9000 x 4 bytes, or 432 MB.
    state.counters["peak_mb"] = double(kb) * 1024.0 / 1e6;
    state.counters["raw_mb"] = double(sizes().large_width) * sizes().large_height * 4 / 1e6;
}

// ---- Export ----------------------------------------------------------------------------------

QString export_archive() {
    static const QString path = [] {
        const Sizes& s = sizes();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(90);
        writer.write(synthetic_scan(s.export_width, s.export_height, QImage::Format_RGB32));
        const QString archive = QDir(data_folder()).filePath(QStringLiteral("export.rvproj"));
        write_zip(archive, {{QStringLiteral("project.json"),
                             dump(synthetic_project(s.export_annotations, s.export_width, s.export_height,
                                                    QStringLiteral("background_image.jpg"))),
                             false},
                            {QStringLiteral("background_image.jpg"), jpeg, true}});
        return archive;
    }();
    return path;
}

// Not an owner: it points into the object that main hands to install_user_dialogs, and is valid
// until main puts the previous dialogs back.
ScriptedUserDialogs* scripted_dialogs = nullptr;

void export_relevio(benchmark::State& state) {
    if (open_path_in_window != export_archive() && !open_in_window(export_archive())) {
        state.SkipWithError("the project did not open");
        return;
    }
    const QString target = QDir(data_folder()).filePath(QStringLiteral("export.png"));
    for (auto _ : state) {
        // The answers are set anew before every export. The dialog is accepted only if it is the
        // export options dialog and takes the quality "Haute", so a changed dialog makes the case
        // fail instead of measuring another quality.
        scripted_dialogs->dialog_answers = {[](QDialog& dialog) {
            auto* options = qobject_cast<ExportOptionsDialog*>(&dialog);
            return options && options->set_quality(QStringLiteral("Haute")) ? QDialog::Accepted
                                                                            : QDialog::Rejected;
        }};
        scripted_dialogs->file_answers = {target};
        scripted_dialogs->yes_no_answers = {true};
        const bool exported = headless_window().context->project_manager->export_as_image();
        // A yes that this export did not use would otherwise be left for a later question.
        scripted_dialogs->yes_no_answers.clear();
        if (!exported) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    const QSize size = headless_window().context->project_manager->export_service.last_render_size();
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["file_mb"] = static_cast<double>(QFileInfo(target).size()) / 1e6;
}

// Times only the PNG writing, with the picture rendered before the loop, whereas the application's
// time includes rendering. The goal of 0.8 thus asks for the whole export in less time than Qt
// takes for its last step.
void export_reference(benchmark::State& state) {
    if (open_path_in_window != export_archive() && !open_in_window(export_archive())) {
        state.SkipWithError("the project did not open");
        return;
    }
    // The same pixels the export writes, saved by Qt's default PNG writer.
    ProjectManager& project = *headless_window().context->project_manager;
    const QImage pixels = project.export_service.create_final_image(project.export_scene(), 5).copy();
    const QString target = QDir(data_folder()).filePath(QStringLiteral("export_reference.png"));
    for (auto _ : state) {
        if (!pixels.save(target, "PNG")) {
            state.SkipWithError("Qt could not write the PNG");
            break;
        }
    }
    state.counters["file_mb"] = static_cast<double>(QFileInfo(target).size()) / 1e6;
}

// ---- The table ---------------------------------------------------------------------------

// Report: a figure to know, held to no goal.
enum class Goal { Ratio, Milliseconds, Memory, Pending, Report };

// The id is the part of a benchmark name before the slash and has to match register_cases. `limit`
// is a ratio or a time in milliseconds, depending on the goal, and is not compared for a reported
// figure.
struct Case {
    std::string id;
    std::string label;
    Goal goal;
    double limit;
    std::string note;
};

// The order here is the order of the table, whatever order the cases run in. The labels name the
// full sizes and stay the same in a tiny run.
const std::vector<Case>& cases() {
    static const std::vector<Case> list = {
        {"adjust_colour", "Adjustment 6000x4000, colour", Goal::Ratio, 1.0, ""},
        {"adjust_gray", "Adjustment 6000x4000, grayscale", Goal::Ratio, 1.0, ""},
        {"export_haute", "Export \"Haute\" 8000x5500", Goal::Ratio, 0.8, ""},
        {"open", "Open 24 MP JPEG + 5000 annotations", Goal::Ratio, 1.5, ""},
        {"save", "Save the same project", Goal::Ratio, 1.2, ""},
        {"rebuild", "Scene rebuild, 10000 annotations", Goal::Milliseconds, 50.0, ""},
        {"pan", "Pan step 6000x4000 + 1000, nav + map", Goal::Milliseconds, 16.0, ""},
        {"panel_step", "Panel spin step, 500 probes selected", Goal::Milliseconds, 16.0, ""},
        {"wall_snap", "Wall tool move, 2000 walls", Goal::Milliseconds, 2.0, ""},
        {"tab_switch", "To annotator, 1000 + 2000 walls, reuse", Goal::Milliseconds, 50.0, ""},
        {"overlay_render", "To annotator, plan changed (render)", Goal::Report, 0.0, ""},
        {"slider_drag", "Slider drag, 20 steps, 6000x4000", Goal::Report, 0.0, ""},
        {"slider_drag_huge", "Slider drag, 20 steps, 14000x10000", Goal::Report, 0.0, ""},
        {"startup", "Start-up to the main window shown", Goal::Ratio, 2.0, ""},
        {"scan_memory", "Peak memory, 14000x10000 scan", Goal::Memory, 3.0, ""},
        {"large_open", "Open 12000x9000 PNG scan project", Goal::Ratio, 1.3, ""},
        {"rotate", "Rotate 90 + undo + redo, 12000x9000", Goal::Ratio, 2.0, ""},
        {"transform_memory", "Memory after 10 rotations/mirrors", Goal::Memory, 3.0, ""},
    };
    return list;
}

// The library calls ReportRuns as each benchmark ends, which prints the usual lines and gathers
// the figures; Finalize then comes once at the end and turns them into the table.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Counted for every run with an error, before the filter below drops it, because main
            // takes its exit status from this number.
            if (run.error_occurred) {
                ++errors_;
            }
            // Repeated benchmarks arrive as mean, median and other aggregates, of which only the
            // median is kept. A benchmark run once has no aggregates, so its single run is taken
            // as it is.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(single || run.aggregate_name == "median")) {
                continue;
            }
            // Keyed by the registered name alone, such as "open/relevio". The full printed name
            // also carries the iterations and the kind of time, and would not match what Finalize
            // looks up.
            Result& result = results_[run.run_name.function_name];
            // Given in the unit of the benchmark, which is milliseconds because register_cases
            // sets it for all of them.
            result.milliseconds = run.GetAdjustedRealTime();
            for (const auto& [name, counter] : run.counters) {
                result.counters[name] = counter.value;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        if (tiny) {
            std::printf("\nTiny inputs: every case ran once; these figures mean nothing.\n");
        }
        std::printf("\n%-38s %12s %12s %8s %8s  %s\n", "Case", "Relevio", "Reference", "Ratio", "Goal", "");
        for (const Case& c : cases()) {
            const Result* mine = find(c.id + "/relevio");
            const Result* reference = find(c.id + "/reference");
            std::string relevio_text = "-", reference_text = "-", ratio_text = "-", goal_text, verdict;
            // A negative value means that there is no figure; the measured times and ratios are
            // not negative, so the two cannot be confused.
            double measured = -1;
            switch (c.goal) {
            case Goal::Ratio:
                goal_text = format("<= %.1fx", c.limit);
                // A ratio needs both sides. When a filter lets only one of them run, the row shows
                // dashes and "not run".
                if (mine && reference) {
                    relevio_text = format("%.1f ms", mine->milliseconds);
                    reference_text = format("%.1f ms", reference->milliseconds);
                    measured = mine->milliseconds / reference->milliseconds;
                    ratio_text = format("%.2fx", measured);
                }
                break;
            case Goal::Milliseconds:
                goal_text = format("<= %.0f ms", c.limit);
                if (mine) {
                    relevio_text = format("%.1f ms", mine->milliseconds);
                    measured = mine->milliseconds;
                }
                break;
            case Goal::Memory:
                goal_text = format("<= %.1fx", c.limit);
                if (mine && mine->counters.count("peak_mb")) {
                    relevio_text = format("%.0f MB", mine->counters.at("peak_mb"));
                    // No reference program runs for memory: the raw size of the picture fills that
                    // column and is what the peak is divided by.
                    reference_text = format("%.0f MB", mine->counters.at("raw_mb"));
                    measured = mine->counters.at("peak_mb") / mine->counters.at("raw_mb");
                    ratio_text = format("%.2fx", measured);
                }
                break;
            case Goal::Report:
                goal_text = "-";
                verdict = "reported";
                if (mine) {
                    relevio_text = format("%.1f ms", mine->milliseconds);
                    if (mine->counters.count("follow_ms")) {
                        // The pointer's own 20 moves take 320 ms: the picture keeps up near that.
                        verdict = format("reported; on screen after %.0f ms (pointer 320 ms)",
                                         mine->counters.at("follow_ms"));
                    }
                }
                break;
            case Goal::Pending:
                goal_text = format("<= %.1fx", c.limit);
                verdict = c.note;
                break;
            }
            if (c.goal != Goal::Pending && c.goal != Goal::Report) {
                // A figure equal to the limit is met. Opening in 900 ms against 750 ms is 1.2,
                // within 1.5; an export at 0.9 misses its 0.8. A missed goal only shows in the
                // table and does not change the exit status.
                verdict = measured < 0 ? "not run" : measured <= c.limit ? "met" : "MISSED";
            }
            std::printf("%-38s %12s %12s %8s %8s  %s\n", c.label.c_str(), relevio_text.c_str(),
                        reference_text.c_str(), ratio_text.c_str(), goal_text.c_str(), verdict.c_str());
        }
        std::fflush(stdout);
    }

private:
    struct Result {
        double milliseconds = 0;
        std::map<std::string, double> counters;
    };

    // Null when the case did not run or ended in an error. The pointers stay valid while the table
    // is printed, as the map is not changed then.
    const Result* find(const std::string& name) const {
        const auto found = results_.find(name);
        return found == results_.end() ? nullptr : &found->second;
    }

    template <typename... Args> static std::string format(const char* pattern, Args... args) {
        // snprintf cuts a longer text at 63 characters. The longest pattern, the one of the slider
        // drag, takes about 50.
        char text[64];
        std::snprintf(text, sizeof text, pattern, args...);
        return text;
    }

    std::map<std::string, Result> results_;
    int errors_ = 0;

public:
    int errors() const { return errors_; }
};

// The ids before the slash must be those of cases(), and "/relevio" and "/reference" are the
// endings the table searches for; a name spelled otherwise runs but never reaches the table.
void register_cases() {
    const auto add = [](const std::string& name, auto function, int repetitions) {
        benchmark::internal::Benchmark* bench = benchmark::RegisterBenchmark(name.c_str(), function);
        // Wall-clock time is needed because much of the work happens in helper threads and child
        // processes, which the CPU time of this thread would leave out.
        bench->Unit(benchmark::kMillisecond)->UseRealTime();
        if (tiny) {
            bench->Iterations(1);
        } else {
            // Repeating gives the median that the reporter keeps. The benchmark is returned so
            // that a caller can fix its iterations.
            bench->Repetitions(repetitions)->ReportAggregatesOnly(true);
        }
        return bench;
    };
    add(
        "adjust_colour/relevio", [](benchmark::State& s) { adjust_relevio(s, false); }, 7);
    add(
        "adjust_colour/reference", [](benchmark::State& s) { adjust_reference(s, false); }, 7);
    add(
        "adjust_gray/relevio", [](benchmark::State& s) { adjust_relevio(s, true); }, 7);
    add(
        "adjust_gray/reference", [](benchmark::State& s) { adjust_reference(s, true); }, 7);
    // A fixed count keeps the slow cases short. The adjustment cases fix none in a full run, so
    // the library chooses how often to repeat them.
    add("open/relevio", open_relevio, 5)->Iterations(tiny ? 1 : 3);
    add("open/reference", open_reference, 5)->Iterations(tiny ? 1 : 3);
    add("save/relevio", save_relevio, 5)->Iterations(tiny ? 1 : 3);
    add("save/reference", save_reference, 5)->Iterations(tiny ? 1 : 3);
    add("rebuild/relevio", rebuild_relevio, 5)->Iterations(tiny ? 1 : 5);
    add("pan/relevio", pan_relevio, 5)->Iterations(tiny ? 1 : 100);
    add("panel_step/relevio", panel_step_relevio, 5)->Iterations(tiny ? 1 : 20);
    add("wall_snap/relevio", wall_snap_relevio, 5)->Iterations(tiny ? 1 : 500);
    add(
        "tab_switch/relevio", [](benchmark::State& s) { tab_switch(s, false); }, 5)
        ->Iterations(tiny ? 1 : 5);
    add(
        "overlay_render/relevio", [](benchmark::State& s) { tab_switch(s, true); }, 3)
        ->Iterations(tiny ? 1 : 3);
    add(
        "slider_drag/relevio", [](benchmark::State& s) { slider_drag(s, 6000, 4000); }, 3)
        ->Iterations(tiny ? 1 : 3);
    add(
        "slider_drag_huge/relevio", [](benchmark::State& s) { slider_drag(s, 14000, 10000); }, 3)
        ->Iterations(1);
    add(
        "startup/relevio", [](benchmark::State& s) { startup(s, "relevio"); }, 5)
        ->Iterations(tiny ? 1 : 3);
    add(
        "startup/reference", [](benchmark::State& s) { startup(s, "reference"); }, 5)
        ->Iterations(tiny ? 1 : 3);
    // Repeated only once: the figure of interest is memory and not a time that varies from run to
    // run.
    add("scan_memory/relevio", scan_memory, 1)->Iterations(1);
    add("export_haute/relevio", export_relevio, 3)->Iterations(1);
    add("export_haute/reference", export_reference, 3)->Iterations(1);
    add("large_open/relevio", large_open_relevio, 3)->Iterations(1);
    add("large_open/reference", large_open_reference, 3)->Iterations(1);
    add("rotate/relevio", rotate_relevio, 3)->Iterations(1);
    add("rotate/reference", rotate_reference, 3)->Iterations(1);
    add("transform_memory/relevio", transform_memory, 1)->Iterations(1);
}

// The benchmarks never touch the user's settings, log or data folder.
void isolate_user_folders() {
    // Static, so the folder lasts until the process exits and is then removed. This has to run
    // before the QApplication is built and before any child is spawned, because children inherit
    // this environment.
    static QTemporaryDir home(QDir::temp().filePath(QStringLiteral("relevio-bench-home-XXXXXX")));
    const QByteArray path = home.path().toLocal8Bit();
    for (const char* name : {"HOME", "APPDATA"}) {
        qputenv(name, path);
    }
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    // The runtime folder must be open to its owner alone, which Qt checks when it uses it.
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", path + "/runtime");
}

} // namespace
} // namespace relevio::bench

int main(int argc, char** argv) {
    using namespace relevio::bench;
    // Lets the benchmarks run without a display, unless the caller has chosen a platform. It is
    // set before any child mode is entered, since those build a QApplication too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Child modes come before all other setup: a child inherits the redirected folders from the
    // process that spawned it and must not register or run benchmarks itself. The offset 16 is the
    // length of "--startup-child=".
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--startup-child=", 16) == 0) {
            return startup_child(argv[i] + 16, argc, argv);
        }
        if (std::strcmp(argv[i], "--peak-child") == 0 && i + 2 < argc) {
            return peak_child(argv[i + 1], argv + i + 2);
        }
        if (std::strcmp(argv[i], "--transform-memory-child") == 0 && i + 2 < argc) {
            // Passes a count of 1, so Qt sees only the program name and not the options of this
            // mode.
            return transform_memory_child(argv[i + 1], argv[i + 2], 1, argv);
        }
    }
    // Holds everything but --tiny, which the benchmark library does not know and would report as
    // unrecognized.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tiny") == 0) {
            tiny = true;
        } else {
            arguments.push_back(argv[i]);
        }
    }
    // Kept if the link cannot be read: it also names this executable when a child is spawned from
    // this process.
    program_path = "/proc/self/exe";
    {
        char resolved[4096] = {};
        // readlink does not end the text with a null character, so the length it returns decides
        // how much is copied.
        const ssize_t length = readlink("/proc/self/exe", resolved, sizeof resolved - 1);
        if (length > 0) {
            program_path.assign(resolved, static_cast<std::size_t>(length));
        }
    }
    isolate_user_folders();
    int count = static_cast<int>(arguments.size());
    // Qt keeps references to `count` and to the argument array, so both must outlive the
    // application. It removes the options it knows, and the benchmark library then takes its own
    // from what is left.
    QApplication app(count, arguments.data());
    relevio::configure_image_reading();
    auto scripted = std::make_unique<relevio::ScriptedUserDialogs>();
    // Taken before the ownership is handed over on the next line, so that the export case can
    // still set the answers.
    scripted_dialogs = scripted.get();
    auto previous = relevio::install_user_dialogs(std::move(scripted));

    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 1;
    }
    register_cases();
    TableReporter reporter;
    // A filter that matches nothing yields 0, which is turned into a failing exit status below.
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The window is a global and would otherwise be destroyed after `app`, but widgets must go
    // while the application object exists. It also goes before the scripted dialogs are replaced.
    window.reset();
    relevio::install_user_dialogs(std::move(previous));
    return ran > 0 && reporter.errors() == 0 ? 0 : 1;
}
