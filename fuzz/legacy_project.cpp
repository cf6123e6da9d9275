// A legacy ".locproj" file opened the whole way, as the program opens it: text, records, the
// search for its background and the scene built from it.
#include "fuzz_support.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "project/project_manager.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    static MainWindow* window = [] {
        install_user_dialogs(std::make_unique<ScriptedUserDialogs>());
        return new MainWindow(QStringLiteral("Segoe UI"), true);
    }();
    const QString path = fuzz::write_input(QStringLiteral("input.locproj"), data, size);
    // A small picture beside it, for inputs that name it.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    picture.save(QDir(QFileInfo(path).path()).filePath(QStringLiteral("plan.png")));
    (void)window->context->project_manager->validate_and_open_project(path);
    return 0;
}
