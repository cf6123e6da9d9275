// Asbestos results entered in their dialog, and the probe register written from the report rows.

#include "support/annotation_builders.h"
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "annotator/annotator_action_handler.h"
#include "annotator/dialogs/amiante_results_dialog.h"
#include "annotator/items/annotation_item_factory.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_service.h"
#include "project/probe_register.h"

#include <QCheckBox>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

namespace {

RecordPtr probe(const QString& id, const QString& type, const QString& number,
                const QString& result = "Non analysé") {
    return make_probe({10, 10}, {40, 40},
                      {{"id", id.toStdString()},
                       {"probe_type", type.toStdString()},
                       {"number", number.toStdString()},
                       {"result", result.toStdString()}});
}

// Ticks the boxes of the given record ids, unticks the others, then OK.
std::function<int(QDialog&)> tick(const QStringList& ids) {
    return [ids](QDialog& dialog) {
        auto* results = qobject_cast<AmianteResultsDialog*>(&dialog);
        if (!results) {
            return int(QDialog::Rejected);
        }
        for (QCheckBox* box : results->boxes()) {
            box->setChecked(false);
        }
        for (const QString& id : ids) {
            results->box_for(id)->setChecked(true);
        }
        return int(QDialog::Accepted);
    };
}

} // namespace

class TestProbeResults : public QObject {
    Q_OBJECT

    std::unique_ptr<MainWindow> window;
    ScriptedUserDialogs* dialogs = nullptr;
    std::unique_ptr<UserDialogs> previous;

    AnnotatorActionHandler& handler() { return *window->context->annotator_action_handler; }

private Q_SLOTS:
    void init() {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        dialogs = scripted.get();
        previous = install_user_dialogs(std::move(scripted));
    }
    void cleanup() {
        window.reset();
        install_user_dialogs(std::move(previous));
    }

    void no_probe_shows_information_and_no_dialog() {
        QVERIFY(!handler().update_amiante_results());
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Action impossible"));
        QCOMPARE(dialogs->asked[0].text, QStringLiteral("Aucun prélèvement à mettre à jour."));
    }

    void dialog_rows_follow_the_report_order() {
        const std::vector<ReportRow> rows = {{"a", "1", "Prélèvement", "Positif", "1", "", ""},
                                             {"b", "4", "Prélèvement", "Négatif", "4", "", ""},
                                             {"c", "4", "Prélèvement", "Positif", "4", "", ""}};
        AmianteResultsDialog dialog(rows);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Saisir les Résultats Amiante"));
        QCOMPARE(dialog.boxes().size(), std::size_t(3));
        QCOMPARE(dialog.boxes()[1]->text(), QStringLiteral("4"));
        QVERIFY(dialog.boxes()[0]->isChecked());
        QVERIFY(!dialog.boxes()[1]->isChecked());
        QVERIFY(dialog.boxes()[2]->isChecked());
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("panelTitle")));
        QVERIFY(dialog.findChild<QWidget*>(QStringLiteral("panelSection")));
    }

    // OK with boxes ticked and unticked, then one undo puts every result and colour back.
    void one_undo_restores_every_result_and_colour() {
        const RecordList probes = {probe("p1", "prelevement", "1"),
                                   probe("p2", "prelevement", "2", "Négatif"),
                                   probe("p3", "prelevement", "3", "Positif"), probe("s1", "sv", "SV: 1")};
        probes[3]->set_text_list("linked_probe_ids", {QStringLiteral("p1")});
        std::vector<Json> before;
        for (const RecordPtr& record : probes) {
            show_in_scene(*window, record);
            before.push_back(record->to_json());
        }
        dialogs->dialog_answers = {tick({QStringLiteral("p1")})};
        QVERIFY(handler().update_amiante_results());
        QCOMPARE(probes[0]->text("result"), QStringLiteral("Positif"));
        QCOMPARE(probes[0]->text("color_hex"), QStringLiteral("#FF0000"));
        QCOMPARE(probes[1]->text("result"), QStringLiteral("Négatif")); // unchanged, not part of the change
        QCOMPARE(probes[2]->text("result"), QStringLiteral("Négatif"));
        QCOMPARE(probes[2]->text("color_hex"), QStringLiteral("#22c55e"));
        QCOMPARE(probes[3]->text("result"), QStringLiteral("Négatif"));

        window->context->history_service->undo();
        for (std::size_t i = 0; i < probes.size(); ++i) {
            const RecordPtr current = window->context->project_manager->annotations[i];
            QVERIFY(current->to_json() == before[i]);
        }
        QVERIFY(!window->context->history_service->can_undo());
    }

    void two_probes_with_the_same_number_update_independently() {
        const RecordPtr first = probe("first", "prelevement", "4");
        const RecordPtr second = probe("second", "prelevement", "4");
        show_in_scene(*window, first);
        show_in_scene(*window, second);
        dialogs->dialog_answers = {tick({QStringLiteral("first")})};
        QVERIFY(handler().update_amiante_results());
        QCOMPARE(first->text("result"), QStringLiteral("Positif"));
        QCOMPARE(second->text("result"), QStringLiteral("Négatif"));
        QCOMPARE(second->text("color_hex"), QStringLiteral("#22c55e"));
    }

    void cancel_changes_nothing() {
        const RecordPtr only = probe("p", "prelevement", "1");
        show_in_scene(*window, only);
        QVERIFY(!handler().update_amiante_results());
        QCOMPARE(only->text("result"), QStringLiteral("Non analysé"));
        QVERIFY(!window->context->history_service->can_undo());
    }

    void register_bytes_of_a_small_case() {
        ProjectManager& project = *window->context->project_manager;
        project.layers = Json::array(
            {LayerService::default_layer(), Json{{"id", "l2"}, {"name", "Étage; nord"}, {"visible", true}}});
        RecordPtr zone = make_zone({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{"name", "=SOMME(A1)"}});
        RecordPtr p1 = probe("p1", "prelevement", "1", "Positif");
        RecordPtr p2 =
            make_probe({500, 500}, {520, 520}, {{"id", "p2"}, {"number", "-2"}, {"result", "Négatif"}});
        p2->set_layer_id(QStringLiteral("l2"));
        RecordPtr sv = probe("sv", "sv", "SV: \"1\"");
        sv->set_text_list("linked_probe_ids", {QStringLiteral("p1"), QStringLiteral("p2")});
        for (const RecordPtr& record : {zone, sv, p2, p1}) {
            project.annotations.push_back(record);
        }
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF") +
            QStringLiteral("Numéro;Type;Zone;Calque;Résultat;Liens\r\n"
                           "1;Prélèvement;'=SOMME(A1);Calque 1;Positif;\r\n"
                           "'-2;Prélèvement;;\"Étage; nord\";Négatif;\r\n"
                           "\"SV: \"\"1\"\"\";Sondage Visuel;'=SOMME(A1);Calque 1;Non analysé;1, -2\r\n")
                .toUtf8();
        QCOMPARE(ProbeRegister::build_csv(project), expected);
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("\tx")), QStringLiteral("'\tx"));
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("@a")), QStringLiteral("'@a"));
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("+a")), QStringLiteral("'+a"));
        QCOMPARE(ProbeRegister::csv_cell(QStringLiteral("a\nb")), QStringLiteral("\"a\nb\""));

        QTemporaryDir dir;
        dialogs->file_answers = {dir.filePath(QStringLiteral("registre"))};
        QVERIFY(project.export_probe_register());
        QCOMPARE(read_file(dir.filePath(QStringLiteral("registre.csv"))), expected);
    }

    void register_without_probe_is_refused() {
        QVERIFY(!window->context->project_manager->export_probe_register());
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Rien à exporter")});
    }
};

RELEVIO_TEST_MAIN(TestProbeResults)
#include "test_probe_results.moc"
