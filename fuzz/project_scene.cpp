// A project archive opened the whole way, as the program opens it, with the program's own limits:
// the input is its "project.json", packed with a small background; the annotator's scene and the
// plan's are built, the plan rendered over the picture, and both drawn and exported small.
#include "fuzz_support.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "project/project_manager.h"
#include "project/zip_archive.h"

#include <QBuffer>
#include <QDir>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTabBar>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    static MainWindow* window = [] {
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
        return new MainWindow(QStringLiteral("Segoe UI"), true);
    }();
    static const QByteArray background = [] {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    }();
    const QString path = QDir(fuzz::scratch_folder()).filePath(QStringLiteral("input.rvproj"));
    try {
        ZipWriter writer(path);
        writer.add_bytes(QStringLiteral("project.json"),
                         QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), 1);
        writer.add_bytes(QStringLiteral("background_image.png"), background, ZipWriter::kStored);
        writer.commit();
    } catch (const std::runtime_error&) {
        return 0;
    }
    ProjectManager& project = *window->context->project_manager;
    if (!project.validate_and_open_project(path)) {
        return 0;
    }
    // Both tabs: the plan's scene, then the annotator's with the plan laid over its picture.
    window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
    window->tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
    QImage canvas(96, 72, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        window->context->scene->render(&painter);
    }
    (void)project.export_service.create_final_image(project.export_scene(), 1);
    project.work_is_saved = true;
    return 0;
}
