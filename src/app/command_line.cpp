/*
 * Runs the application's commands without showing a window: it parses the arguments, opens the
 * project in a hidden MainWindow, then saves, exports or prints JSON. run_command_line gives
 * nothing back when no command is asked for, and otherwise an exit code of 0 or 1. The window's
 * own project code does the work, so the questions it would put to the user are answered by
 * CommandLineDialogs, installed before the window is built and replaced by the previous dialogs
 * once the window is gone. The arguments are checked before QApplication is created, so a wrong
 * command line is refused early.
 */
#include "app/command_line.h"

#include "app/app_context.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "base/app_constants.h"
#include "base/json.h"
#include "base/logger.h"
#include "base/scripted_user_dialogs.h"
#include "core/records/annotation_models.h"
#include "core/records/plan_models.h"
#include "project/export_options_dialog.h"
#include "project/project_manager.h"

#include <QApplication>
#include <QFileInfo>
#include <QTabBar>
#include <cstdio>

namespace relevio {

namespace {

void print_error(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

// Headless answers, except what the command itself supplies: the one file name asked for by
// the command it runs, and the quality of the export options.
class CommandLineDialogs : public HeadlessUserDialogs {
public:
    CommandLineDialogs(QString save_path, QString quality)
        : save_path_(std::move(save_path)), quality_(std::move(quality)) {}
    QString get_save_file_name(QWidget*, const QString&, const QString&, const QString&) override {
        return save_path_;
    }
    // No event loop runs here: the dialog is answered at once. A dialog other than the export
    // options is refused, as if the user had cancelled it.
    int exec_dialog(QDialog& dialog) override {
        auto* options = qobject_cast<ExportOptionsDialog*>(&dialog);
        if (!options) {
            return QDialog::Rejected;
        }
        // No quality given: the one the window proposes (Native over a background).
        if (quality_.isEmpty() || options->set_quality(quality_)) {
            return QDialog::Accepted;
        }
        print_error(
            QStringLiteral("Qualité %1 indisponible : le projet n'a pas d'image de fond.").arg(quality_));
        return QDialog::Rejected;
    }

private:
    QString save_path_;
    QString quality_;
};

// Every kind in ANNOTATION_KINDS needs a name here, because project_info uses the answer as a key
// for those kinds without testing it for null. The names are the keys of the printed JSON, so
// renaming one changes what a reader of the output must look for. Other kinds give null and are
// not counted.
const char* annotation_key(RecordKind kind) {
    switch (kind) {
    case RecordKind::AnnotationModel:
        return "probe";
    case RecordKind::ZPSOModel:
        return "zpso";
    case RecordKind::TextModel:
        return "text";
    case RecordKind::LogoModel:
        return "logo";
    case RecordKind::LegendModel:
        return "legend";
    case RecordKind::HighlightModel:
        return "highlight";
    case RecordKind::ZoneModel:
        return "zone";
    case RecordKind::ShapeModel:
        return "shape";
    case RecordKind::GroupModel:
        return "group";
    default:
        return nullptr;
    }
}

// Counts the top-level records: a group of three texts adds one to "group" and nothing to "text".
// The annotation counts list each kind even at zero, while the plan counts hold just the types
// that were met.
Json project_info(ProjectManager& project) {
    Json info = Json::object();
    Json annotations = Json::object();
    for (RecordKind kind : ANNOTATION_KINDS) {
        annotations[annotation_key(kind)] = 0;
    }
    for (const RecordPtr& record : project.annotations) {
        if (const char* key = annotation_key(record->kind())) {
            annotations[key] = annotations[key].get<int>() + 1;
        }
    }
    info["annotations"] = annotations;
    Json plan = Json::object();
    for (const RecordPtr& record : project.plan_objects) {
        const std::string type = record->text("type").toStdString();
        // A type not met yet starts from 0, so the types a, a, b end as a: 2 and b: 1.
        plan[type] = plan.value(type, 0) + 1;
    }
    info["plan_objects"] = plan;
    info["layers"] = project.layers.size();
    const QImage image = project.get_source_image();
    // A project without a background gives null, which a reader can tell apart from a picture with
    // a size.
    info["image"] =
        image.isNull() ? Json(nullptr) : Json{{"width", image.width()}, {"height", image.height()}};
    info["skipped_records"] = project.skipped_records;
    return info;
}

} // namespace

QString command_line_usage() {
    return QStringLiteral(
        "Utilisation : relevio [--tab=1|2] [PROJET]\n"
        "              relevio --info PROJET\n"
        "              relevio --save-as=SORTIE.rvproj PROJET\n"
        "              relevio --export=SORTIE.png [--quality=Native|Normal|Haute] PROJET\n"
        "              relevio --register=SORTIE.csv PROJET\n"
        "\n"
        "  PROJET                 ouvre le projet dans l'application (.rvproj, .zip, .locproj, .locproj_v3)\n"
        "  --tab=1|2              ouvre l'application sur l'onglet 1 (Dessin de Plan) ou 2 (Annotation)\n"
        "  --info PROJET          ouvre le projet sans fenêtre et affiche son contenu en JSON\n"
        "  --save-as=SORTIE PROJET ouvre le projet sans fenêtre et l'enregistre sous SORTIE\n"
        "  --export=SORTIE.png    ouvre le projet sans fenêtre et enregistre son image en PNG\n"
        "  --quality=Native|Normal|Haute\n"
        "                         qualité de l'image exportée : Native (un pixel par pixel de l'image\n"
        "                         de fond, par défaut s'il y en a une), Normal ou Haute (par défaut sinon)\n"
        "  --register=SORTIE.csv  ouvre le projet sans fenêtre et exporte le registre des prélèvements\n"
        "  --help                 affiche cette aide\n");
}

bool wants_headless_command(const QStringList& arguments) {
    // Starts at 1 because entry 0 is the program's own name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--help") || argument == QLatin1String("--info") ||
            argument.startsWith(QLatin1String("--save-as=")) ||
            argument.startsWith(QLatin1String("--export=")) ||
            argument.startsWith(QLatin1String("--register="))) {
            return true;
        }
    }
    return false;
}

std::optional<int> run_command_line(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    if (!wants_headless_command(arguments)) {
        return std::nullopt;
    }
    if (arguments.contains(QStringLiteral("--help"))) {
        std::printf("%s", command_line_usage().toUtf8().constData());
        return 0;
    }
    bool info = false;
    QString save_path;
    QString export_path;
    QString register_path;
    QString quality;
    bool quality_given = false; // "--quality=" with nothing after it is refused, not the default
    auto value_of = [](const QString& argument, const char* option) {
        // Cuts the option's own length off the front: "--export=plan.png" loses the 9 characters
        // of "--export=" and leaves "plan.png". The option passed must therefore be the very
        // prefix that was tested.
        return argument.mid(static_cast<int>(qstrlen(option)));
    };
    // A repeated option keeps its last value: "--export=a.png --export=b.png" writes b.png and
    // counts as one command. Arguments that match no branch are passed over here.
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--info")) {
            info = true;
        } else if (argument.startsWith(QLatin1String("--save-as="))) {
            save_path = value_of(argument, "--save-as=");
        } else if (argument.startsWith(QLatin1String("--export="))) {
            export_path = value_of(argument, "--export=");
        } else if (argument.startsWith(QLatin1String("--register="))) {
            register_path = value_of(argument, "--register=");
        } else if (argument.startsWith(QLatin1String("--quality="))) {
            quality = value_of(argument, "--quality=");
            quality_given = true;
        }
    }
    const QString project_path = project_path_from_arguments(arguments);
    // Each of these answers the one file question of its command: one of them per run.
    const int file_commands =
        int(!save_path.isEmpty()) + int(!export_path.isEmpty()) + int(!register_path.isEmpty());
    // "--info" may go along with one file command, which gives commands = 2 and file_commands = 1.
    // A "--save-as=" with nothing after it leaves its path empty, counts as 0, and so ends in the
    // missing-argument message when it stands alone.
    const int commands = int(info) + file_commands;
    if (project_path.isEmpty() || commands == 0) {
        print_error(QStringLiteral("Argument manquant.\n\n") + command_line_usage());
        return 1;
    }
    if (file_commands > 1) {
        print_error(QStringLiteral("Une seule commande à la fois.\n\n") + command_line_usage());
        return 1;
    }
    // The spelling must match exactly, so "haute" is refused. The check applies to any command,
    // even one that exports no picture.
    if (quality_given && quality != QLatin1String("Native") && quality != QLatin1String("Normal") &&
        quality != QLatin1String("Haute")) {
        print_error(QStringLiteral("Qualité inconnue : %1 (Native, Normal ou Haute).").arg(quality));
        return 1;
    }
    // At most one of the three paths is set by now, so the order of the tests does not favour any.
    // With "--info" alone the result is empty.
    const QString asked_path = !export_path.isEmpty()     ? export_path
                               : !register_path.isEmpty() ? register_path
                                                          : save_path;

    // No window is ever shown: the off-screen platform needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // A platform already chosen in the environment is kept. This must come before QApplication
        // is constructed, since that is when the platform is picked.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication::setOrganizationName(QLatin1String(ORGANIZATION_NAME));
    QCoreApplication::setApplicationName(QLatin1String(APPLICATION_NAME));
    QApplication app(argc, argv);
    // Qt's own messages (a picture it cannot read, a network failure) in French, as in the window.
    install_french_translations();
    configure_image_reading();
    // The path is made absolute against the folder the command was started in. An empty path stays
    // empty and, given as a file name, reads like a cancelled file dialog.
    auto previous = install_user_dialogs(std::make_unique<CommandLineDialogs>(
        asked_path.isEmpty() ? QString() : QFileInfo(asked_path).absoluteFilePath(), quality));
    int status = 0;
    try {
        // The window lives inside the try block: it is destroyed before the dialogs are put back
        // below and while the application object still exists. The true argument makes it
        // headless, which skips the autosave check and the toasts.
        MainWindow window(QStringLiteral("Segoe UI"), true);
        // "--info" only reads: the file it looks at does not become a recent project.
        window.context->project_manager->remembers_recent_projects = !save_path.isEmpty();
        if (!window.open_project_path(project_path)) {
            print_error(QStringLiteral("Impossible d'ouvrir le projet : %1").arg(project_path));
            status = 1;
        } else {
            if (!save_path.isEmpty() && !window.context->project_manager->save_project_as()) {
                print_error(QStringLiteral("Impossible d'enregistrer le projet : %1").arg(save_path));
                status = 1;
            }
            if (!export_path.isEmpty()) {
                // The plan drawn on the plan tab reaches the picture as the annotator shows it,
                // under the annotations; the window may have opened on the plan tab.
                window.tab_bar->setCurrentIndex(ANNOTATOR_TAB_INDEX);
            }
            if (!export_path.isEmpty() && !window.context->project_manager->export_as_image()) {
                print_error(QStringLiteral("Impossible d'exporter l'image : %1").arg(export_path));
                status = 1;
            }
            if (!register_path.isEmpty() && !window.context->project_manager->export_probe_register()) {
                print_error(QStringLiteral("Impossible d'exporter le registre : %1").arg(register_path));
                status = 1;
            }
            // The JSON comes after the file command and just when that one worked, so a failed run
            // prints none.
            if (status == 0 && info) {
                // Two spaces of indent, with characters outside ASCII escaped, so the output does
                // not depend on the encoding of the console.
                const std::string text = project_info(*window.context->project_manager).dump(2, ' ', true);
                std::printf("%s\n", text.c_str());
            }
        }
    } catch (const std::exception& failure) {
        // An exception from building, using or opening with the window ends as a logged error and
        // exit code 1, and the previous dialogs are still restored.
        log().error(QStringLiteral("Une erreur non gérée a provoqué la fermeture."), failure);
        print_error(QStringLiteral("Une erreur inattendue est survenue.\n\n%1")
                        .arg(QString::fromUtf8(failure.what())));
        status = 1;
    }
    install_user_dialogs(std::move(previous));
    return status;
}

} // namespace relevio
