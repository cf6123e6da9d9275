/*
 * Turns the project's register rows into CSV text and saves it where the user chooses. build_csv()
 * passes every cell, headings included, through csv_cell(), so quoting is decided in one place.
 * export_register() refuses a project without probes, asks for a path, builds the whole text in
 * memory and only then writes it through a BesideFile, whose commit comes last. One error text
 * carries a failure of any of the file steps to a single message.
 */
#include "project/probe_register.h"

#include "project/beside_file.h"

#include "base/logger.h"
#include "base/notifier.h"
#include "base/system_error_text.h"
#include "base/user_dialogs.h"
#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"
#include "project/project_manager.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <cerrno>

namespace relevio {

namespace {

// A layer with no id compares as null and so matches nothing. One whose name is missing or no text
// is passed over, and an unknown id gives an empty cell.
QString layer_name(const ProjectManager& project, const QString& layer_id) {
    for (const Json& layer : project.layers) {
        if (layer.is_object() && layer.value("id", Json()) == layer_id.toStdString() &&
            layer.contains("name") && layer["name"].is_string()) {
            return QString::fromStdString(layer["name"].get<std::string>());
        }
    }
    return {};
}

} // namespace

// The apostrophe goes in before the quotes so that it ends up inside them, and inner quotes are
// doubled before the outer pair is added, or that pair would be doubled too. For example =A;"b"
// becomes '=A;"b" and then "'=A;""b""". A plain "-5" becomes '-5 without quotes.
QString ProbeRegister::csv_cell(const QString& text) {
    QString cell = text;
    static const QString kFormulaStarts = QStringLiteral("=+-@\t");
    if (!cell.isEmpty() && kFormulaStarts.contains(cell.front())) {
        cell.prepend(QLatin1Char('\''));
    }
    if (cell.contains(QLatin1Char(';')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        cell.replace(QLatin1String("\""), QLatin1String("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QByteArray ProbeRegister::build_csv(const ProjectManager& project) {
    QString text;
    auto add_row = [&text](const QStringList& cells) {
        QStringList quoted;
        for (const QString& cell : cells) {
            quoted << csv_cell(cell);
        }
        text += quoted.join(QLatin1Char(';')) + QStringLiteral("\r\n");
    };
    // These seven headings set the column order; the cells of each row below must follow it.
    add_row({QStringLiteral("Numéro"), QStringLiteral("Type"), QStringLiteral("Zone"),
             QStringLiteral("Calque"), QStringLiteral("Résultat"), QStringLiteral("Liens"),
             QStringLiteral("Remarque")});
    for (const ReportRow& row : project.get_register_rows()) {
        // A missing zone is left blank in the table rather than written as "N/A".
        const QString zone = row.zone == QLatin1String("N/A") ? QString() : row.zone;
        add_row({row.number, row.type_str, zone, layer_name(project, row.layer_id), row.result, row.links,
                 row.duplicate_number ? QStringLiteral("Numéro en double") : QString()});
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool ProbeRegister::export_register(const ProjectManager& project, QWidget* parent,
                                    const StatusMessage& status, QString* written) {
    bool has_probe = false;
    // The |= keeps a probe once found; a plain assignment would keep the answer for the last
    // record visited.
    for_each_annotation(project.annotations,
                        [&has_probe](const RecordPtr& record) { has_probe |= AnnotationModel::is(record); });
    if (!has_probe) {
        user_dialogs().show_message(UserDialogs::MessageKind::Warning, parent,
                                    QStringLiteral("Rien à exporter"),
                                    QStringLiteral("Aucun prélèvement à exporter."));
        return false;
    }
    const QString path = choose_save_file_name(
        parent, QStringLiteral("Exporter le registre des prélèvements"),
        project.suggested_path(QStringLiteral(".csv")), QStringLiteral("Fichier CSV (*.csv)"),
        QStringLiteral(".csv"), Qt::CaseInsensitive);
    // No path ends the export silently, whereas the other ways to return false show a message
    // first.
    if (path.isEmpty()) {
        return false;
    }
    // Beside the target under a name a later start removes: a kill leaves no stray file.
    const QByteArray bytes = build_csv(project);
    BesideFile file(path, project.session_temp_folder());
    QString error;
    if (file.open(&error)) {
        // Cleared so that a failed write which sets no code is not explained by an older error.
        errno = 0;
        // A short write counts as a failure and skips the commit.
        if (file.device().write(bytes) != bytes.size()) {
            error = french_failure_text(file.device().errorString(), errno);
        } else {
            file.commit(&error);
        }
    }
    // Success is judged by this text alone, so a failed open or commit is noticed only through the
    // reason it leaves here.
    if (!error.isEmpty()) {
        log().error(QStringLiteral("Erreur lors de l'export du registre : %1").arg(error));
        user_dialogs().show_message(
            UserDialogs::MessageKind::Critical, parent, QStringLiteral("Erreur d'Export"),
            QStringLiteral("Impossible d'enregistrer le registre.\nErreur: %1").arg(error));
        return false;
    }
    if (written) {
        *written = path;
    }
    const QString file_name = QFileInfo(path).fileName();
    // The same word as after an image export: a toast, and the status bar.
    raise_toast(parent, QLatin1String(TOAST_SUCCESS), QStringLiteral("Registre exporté : %1").arg(file_name));
    // The callback may be empty, and calling an empty std::function throws.
    if (status) {
        status(QStringLiteral("Registre exporté avec succès : %1").arg(file_name), 3000);
    }
    return true;
}

} // namespace relevio
