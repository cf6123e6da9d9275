/*
 * Runs the program from the command line to the event loop. run_application() first lets
 * run_command_line() end the process with its own status; otherwise it creates the QApplication,
 * reports progress on a splash while the main window is built, and shows the window. Work that can
 * wait (closing the splash, the update check, opening a project given as an argument) is left to
 * timers that fire once exec() runs. An exception during the build is logged and shown, and the
 * process returns 1 without entering the loop.
 */
#include "app/startup.h"

#include "app/app_context.h"
#include "app/main_action_handler.h"

#include "app/animated_splash.h"
#include "base/app_constants.h"
#include "app/command_line.h"
#include "base/logger.h"
#include "app/main_window.h"
#include "base/resources.h"
#include "base/user_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QImageReader>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <memory>
#include <stdexcept>

namespace relevio {

namespace {

// Big scans are normal: a 20000 × 14000 RGBA image, and no further.
constexpr int kImageAllocationLimitMb = 20000LL * 14000LL * 4 / (1024 * 1024) + 1;

// The event loop is not running yet, so pending events are handled here by hand; otherwise the
// splash would not repaint between two steps.
void step(AnimatedSplash& splash, int progress, const QString& message) {
    splash.set_progress(progress, message);
    QApplication::processEvents();
}

} // namespace

QString project_path_from_arguments(const QStringList& arguments) {
    // Index 0 is the program name: with the arguments app, --tab=2, a.x, b.x the result is a.x.
    for (int i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1String("--"))) {
            return arguments[i];
        }
    }
    return QString();
}

std::optional<int> tab_from_arguments(const QStringList& arguments) {
    // Tabs count from 1 on the command line and from 0 in the tab bar: --tab=1 --tab=2 gives 1,
    // and --tab=3 alone leaves the result unset.
    std::optional<int> tab;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--tab=1")) {
            tab = 0;
        } else if (arguments[i] == QLatin1String("--tab=2")) {
            tab = 1;
        }
    }
    return tab;
}

void install_french_translations() {
    // Static because installTranslator() keeps only the pointer, so the translator has to outlive
    // this call. If the load fails, nothing is installed and Qt's texts stay as they were.
    static QTranslator translator;
    if (translator.load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&translator);
    }
}

// 20000 × 14000 × 4 bytes is 1068 whole MiB and a remainder; the added 1 makes the limit 1069, so
// that a full-size scan still fits.
void configure_image_reading() { QImageReader::setAllocationLimit(kImageAllocationLimitMb); }

int run_application(int argc, char** argv) {
    if (const std::optional<int> status = run_command_line(argc, argv)) {
        return *status;
    }
    // The logger is ready before anything else so that every start-up failure is recorded.
    log();
    QCoreApplication::setOrganizationName(QLatin1String(ORGANIZATION_NAME));
    QCoreApplication::setApplicationName(QLatin1String(APPLICATION_NAME));
    QApplication app(argc, argv);
    // Names the installed desktop entry, so that a Wayland desktop shows the window with its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kestrane.Relevio"));
    configure_image_reading();
    install_french_translations();

    // Turns null when the splash is deleted, which the timer and the catch block below test for.
    QPointer<AnimatedSplash> splash;
    // Declared after app, so the window is destroyed before the QApplication on both returns
    // below.
    std::unique_ptr<MainWindow> window;
    try {
        const QString base = resource_base_folder();
        const QString font_family = register_application_fonts(base);
        QApplication::setFont(QFont(font_family, 10));

        const QString icon_path = QDir(base).filePath(QStringLiteral("resources/icon.ico"));
        if (QFileInfo::exists(icon_path)) {
            QApplication::setWindowIcon(QIcon(icon_path));
        }

        splash = new AnimatedSplash(splash_logo_path(base));
        splash->center_on_screen();
        splash->show();
        splash->raise();
        splash->activateWindow();
        QApplication::processEvents();

        const QString initialising = QStringLiteral("Initialisation…");
        splash->set_progress(5, initialising);
        splash->show_with_fade(initialising);
        step(*splash, 15, QStringLiteral("Chargement des ressources…"));
        step(*splash, 50, QStringLiteral("Création de la fenêtre principale…"));
        step(*splash, 70, QStringLiteral("Initialisation de l'interface…"));
        window = std::make_unique<MainWindow>(font_family);
        // Asked for on the command line (the demo opens on its annotations): wins over the tab
        // the last session ended on.
        if (const std::optional<int> tab = tab_from_arguments(QApplication::arguments())) {
            window->tab_bar->setCurrentIndex(*tab);
        }
        step(*splash, 90, QStringLiteral("Finalisation…"));
        window->show();
        step(*splash, 100, QStringLiteral("Prêt !"));
        // With the splash as context object, the timer is dropped if the splash goes first.
        QTimer::singleShot(500, splash.data(), [splash] {
            if (splash && splash->isVisible()) {
                splash->fade_and_close();
            }
        });

        // Test runs never reach out to the publisher's server.
        if (qEnvironmentVariableIsEmpty("RELEVIO_TEST_MODE")) {
            MainWindow* main_window = window.get();
            QTimer::singleShot(2000, main_window, [main_window] {
                main_window->context->main_action_handler->check_for_updates(true);
            });
        }

        const QString project_path = project_path_from_arguments(QApplication::arguments());
        if (!project_path.isEmpty()) {
            MainWindow* main_window = window.get();
            // Runs from the event loop, when the window is already shown; the message appears only
            // if the project did open.
            QTimer::singleShot(100, main_window, [main_window, project_path] {
                if (main_window->open_project_path(project_path)) {
                    main_window->statusBar()->showMessage(
                        QStringLiteral("Projet ouvert : %1").arg(QFileInfo(project_path).fileName()), 3000);
                }
            });
        }
    } catch (const std::exception& failure) {
        // Null when the failure came before the splash was made, for example while registering the
        // fonts; otherwise it is closed before the error dialog opens.
        if (splash) {
            splash->force_close();
        }
        log().error(QStringLiteral("Une erreur non gérée a provoqué la fermeture."), failure);
        user_dialogs().show_message(UserDialogs::MessageKind::Critical, nullptr, QStringLiteral("Erreur Critique"),
                                    QStringLiteral("Une erreur inattendue est survenue.\n\n%1")
                                        .arg(QString::fromUtf8(failure.what())));
        return 1;
    }
    return QApplication::exec();
}

} // namespace relevio
