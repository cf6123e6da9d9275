/*
 * Drives a real MainWindow through opening, saving, recovering and importing project files, and
 * checks the loaded state, the archives written and the dialogs shown. A test builds its input in
 * a temporary folder, queues the answers the user would give, calls the ProjectManager and
 * compares the outcome. Answers must be queued before the call that consumes them, and the list of
 * dialogs asked grows until a test clears it, so tests that load a first project empty it before
 * checking a later step. The expected dialog titles and texts are the French ones the user sees,
 * so a change of wording shows up here too.
 */
#include "support/project_fixtures.h"
#include "support/test_support.h"

#include "app/app_context.h"
#include "app/main_action_handler.h"
#include "app/main_window.h"
#include "base/scripted_user_dialogs.h"
#include "core/history_manager.h"
#include "project/project_file.h"
#include "project/project_json_writer.h"
#include "project/project_manager.h"
#include "project/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QTemporaryDir>
#include <algorithm>
#include <zip.h>

using namespace relevio;
using namespace relevio::tests;

namespace {
// Keeps list order and duplicates, so one comparison of the result checks which records are there,
// how many and in what order. It doesn't descend into groups: children need a call of their own.
QStringList ids(const RecordList& records) {
    QStringList result;
    for (const RecordPtr& record : records) {
        result << record->id();
    }
    return result;
}
} // namespace

// Qt Test runs the private slots by name: a slot ending in _data supplies the rows for the test of
// the same name, and init() and cleanup() run around each row. The members are therefore rebuilt
// for every row, and nothing a test changes in them reaches the next one.
class TestProjectFiles : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;
    // Owns the context that project is taken from, so that raw pointer is good only while this
    // window lives.
    std::unique_ptr<MainWindow> window;
    ProjectManager* project = nullptr;
    // Deletes the folder and its contents when replaced or destroyed, which gives tests a place to
    // write without cleaning up after themselves.
    std::unique_ptr<QTemporaryDir> dir;

    // Builds the name without creating anything, so it serves for inputs, for save targets and for
    // files that must be absent.
    QString path(const QString& name) const { return dir->filePath(name); }

private Q_SLOTS:
    // The order matters: the dialogs are installed before the window exists, so whatever the
    // window asks while being built already goes to the script. The raw pointer is taken before
    // the move, since the unique_ptr is null afterwards.
    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        project = window->context->project_manager.get();
        // Assigning here also removes the folder of the previous test, by which time that test's
        // window is gone.
        dir = std::make_unique<QTemporaryDir>();
    }
    // Destroys the window while its folder still exists. From here until the next init(), project
    // points at nothing usable.
    void cleanup() { window.reset(); }

    // Opens the source, saves it as a first file, opens that and saves a second. The exact
    // comparison is between the two saved descriptions, because the source holds things a save
    // leaves out, such as unreadable records and unknown members.
    void every_kind_survives_a_round_trip_exactly() {
        const QByteArray png = png_bytes();
        write_archive(path("source.rvproj"), read_fixture_json("all_kinds_project.json"), "background_image.png", png);
        QVERIFY(project->validate_and_open_project(path("source.rvproj")));
        // Ten annotations and eight plan objects are expected in file order; the records that no
        // kind reads are dropped without disturbing the order of the others.
        QCOMPARE(ids(project->annotations),
                 (QStringList{"p-1", "sv-1", "z-1", "t-1", "l-1", "lg-1", "h-1", "zn-1", "sh-1", "g-1"}));
        QCOMPARE(ids(project->plan_objects), (QStringList{"w-1", "d-1", "win-1", "s-1", "f-1", "pt-1", "r-1", "dl-1"}));
        QCOMPARE(project->skipped_records, 4);
        // The last annotation is the group g-1. Its children belong to it and are absent from the
        // top-level list above, so they are checked separately.
        QCOMPARE(ids(project->annotations.back()->children()), (QStringList{"p-2", "g-2"}));
        QCOMPARE(project->layers.size(), std::size_t(2));
        QCOMPARE(window->image_adjustments().contrast, 0.8);
        QVERIFY(window->image_adjustments().grayscale);
        QVERIFY(project->work_is_saved);
        QCOMPARE(project->current_project_path, path("source.rvproj"));
        // The background must have been unpacked inside the project's temporary folder. The slash
        // added to the prefix matters: without it, a sibling such as /tmp/ab would pass for
        // /tmp/a.
        QVERIFY(QFileInfo(project->current_image_path)
                    .absoluteFilePath()
                    .startsWith(QDir(project->temp_project_dir).absolutePath() + QLatin1Char('/')));

        // Answers are taken in order, one for each save below. The second has no extension, which
        // is what the later check on second.rvproj relies on.
        dialogs->file_answers = {path("first.rvproj"), path("second")};
        QVERIFY(project->save_project_as());
        QVERIFY(project->validate_and_open_project(path("first.rvproj")));
        QVERIFY(project->save_project_as());
        QVERIFY(QFileInfo::exists(path("second.rvproj"))); // the extension is added
        // An exact list, so a stray or duplicate entry fails the test as well as a missing one.
        QCOMPARE(ZipReader(path("first.rvproj")).entry_names(), (QStringList{"project.json", "background_image.png"}));
        // Held as raw bytes rather than parsed, so the comparison also catches changes in spacing,
        // key order or number formatting between the two saves.
        const QByteArray first = archive_entry(path("first.rvproj"), "project.json");
        QCOMPARE(archive_entry(path("second.rvproj"), "project.json"), first);
        QCOMPARE(archive_entry(path("second.rvproj"), "background_image.png"), png);

        // Key order, indentation and escapes of what was written.
        QVERIFY(first.startsWith("{\n  \"version\": \"5.3_no_materials\",\n  \"image_filename\": \"background_image.png\",\n"
                                 "  \"image_adjustments\": {\n    \"brightness\": 1.2,"));
        QVERIFY(first.contains("Pr\\u00e9l\\u00e8vement n\\u00b01\\nLigne 2"));
        // Members the program doesn't know are not carried through to the saved file.
        QVERIFY(!first.contains("unknown_member"));
        const Json written = Json::parse(first.constBegin(), first.constEnd());
        QCOMPARE(QString::fromStdString(written["annotations"][0].begin().key()), QStringLiteral("id"));
        QCOMPARE(written["annotations"][0]["layer_id"].get<std::string>(), std::string("8d0c5f2e-1111-4a4a-9b9b-000000000001"));
        QCOMPARE(written["plan_objects"][0]["thickness"].get<double>(), 12.5);
        // Follows three levels of nesting: index 9 is the group g-1, its child 1 is the group g-2,
        // and child 0 of that is a shape. A writer that stopped at the first level of children
        // would fail here.
        QCOMPARE(written["annotations"][9]["child_models"][1]["child_models"][0]["shape_type"].get<std::string>(),
                 std::string("croix"));
        // The scene rebuild recolours the probe and the box linked to a positive sampling point,
        // and that is what the file keeps.
        QCOMPARE(written["annotations"][1]["color_hex"].get<std::string>(), std::string("#FF0000"));
        QCOMPARE(written["annotations"][2]["color_hex"].get<std::string>(), std::string("#FF0000"));
        // The four records the fixture holds that no kind reads are said, once.
        QCOMPARE(dialogs->message_titles(), QStringList{"Objets ignorés"});
        // The list of dialogs also holds the file choices made for the saves, so the message is
        // looked up by title rather than by position.
        const auto said = std::find_if(dialogs->asked.begin(), dialogs->asked.end(), [](const auto& q) {
            return q.title == QStringLiteral("Objets ignorés");
        });
        // Must come before the text check, which would otherwise dereference the end iterator.
        QVERIFY(said != dialogs->asked.end());
        QVERIFY(said->text.startsWith(QStringLiteral("4 objets du projet n'ont pas pu être lus")));
    }

    void background_files_are_stored_byte_for_byte_under_their_extension() {
        // The longer spelling is deliberate input: the entry must be named background_image.jpeg,
        // not shortened to jpg.
        const QString photo = path("photo.jpeg");
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(photo, "JPEG"));
        // The first answer is the picture new_project() asks for, the second the target of the
        // save.
        dialogs->file_answers = {photo, path("plan.rvproj")};
        QVERIFY(project->new_project());
        // A new project starts with one layer, so there is somewhere to put the first object.
        QCOMPARE(project->layers.size(), std::size_t(1));
        QVERIFY(project->save_project_as());
        QCOMPARE(ZipReader(path("plan.rvproj")).entry_names(), (QStringList{"project.json", "background_image.jpeg"}));
        // Compares bytes, not pixels: decoding and encoding the JPEG again would give a picture
        // that looks alike but fails here.
        QCOMPARE(archive_entry(path("plan.rvproj"), "background_image.jpeg"), read_file(photo));
    }

    // The save writes records straight to text, on two threads for long lists: the text must be
    // the pretty dump of the whole tree, byte for byte.
    void written_text_is_the_dump_of_the_whole_tree() {
        write_archive(path("s.rvproj"), read_fixture_json("all_kinds_project.json"), "background_image.png",
                      png_bytes());
        QVERIFY(project->validate_and_open_project(path("s.rvproj")));
        RecordList many;
        // 120 copies of the ten loaded annotations give 1200 records, which is the long-list case.
        // They are deep copies, so the list shares no record object with the project.
        for (int i = 0; i < 120; ++i) {
            for (const RecordPtr& record : project->annotations) {
                many.push_back(record->deep_copy());
            }
        }
        const ImageAdjustments adjustments{1.2, 0.8, true};
        // Three annotation lists, three plan lists and two layer lists make 18 combinations. The
        // empty ones matter because a pretty dump writes an empty array as [] on one line, a case
        // that text written piece by piece has to reproduce.
        for (const RecordList& annotations : {RecordList{}, project->annotations, many}) {
            for (const RecordList& plan : {RecordList{}, project->plan_objects, many}) {
                for (const Json& layers : {Json::array(), project->layers}) {
                    // Both calls take the plan objects before the annotations. Swapping them in
                    // one call would fail as soon as the two lists differ.
                    QCOMPARE(project_json_text(QStringLiteral("background_image.png"), adjustments, layers,
                                               plan, annotations),
                             dump_project_json(build_project_json(QStringLiteral("background_image.png"),
                                                                  adjustments, layers, plan, annotations)));
                }
            }
        }
    }

    // Deflating an already-compressed picture costs a full pass for under 1 %; a raw one still
    // gains from it.
    void compressed_backgrounds_are_stored_raw_ones_deflated_data() {
        // The format column serves three times: as the file extension, as the encoder name given
        // to QImage and as the extension of the expected entry.
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("method");
        // The libzip constants are cast so that the value has the int type declared for the
        // column; Qt Test requires the two to match exactly.
        QTest::newRow("jpeg") << "jpg" << int(ZIP_CM_STORE);
        QTest::newRow("png") << "png" << int(ZIP_CM_STORE);
        QTest::newRow("bmp") << "bmp" << int(ZIP_CM_DEFLATE);
    }
    void compressed_backgrounds_are_stored_raw_ones_deflated() {
        QFETCH(QString, format);
        QFETCH(int, method);
        const QString picture = path(QStringLiteral("plan.") + format);
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(200, 190, 180));
        QVERIFY(image.save(picture, format.toLatin1().constData()));
        dialogs->file_answers = {picture, path("plan.rvproj")};
        QVERIFY(project->new_project());
        QVERIFY(project->save_project_as());
        const QString entry = QStringLiteral("background_image.") + format;
        // Opened with libzip directly, because the compression method is a property of the entry
        // that its unpacked content doesn't reveal. A null error pointer is allowed and means no
        // error code is wanted.
        zip_t* raw = zip_open(QFile::encodeName(path("plan.rvproj")).constData(), ZIP_RDONLY, nullptr);
        QVERIFY(raw);
        zip_stat_t stat;
        const bool found = zip_stat(raw, entry.toUtf8().constData(), 0, &stat) == 0;
        // Closes the handle before any check on the result, since a failing QVERIFY returns from
        // the function at once and would leave the archive open. The values needed are already
        // copied into stat and found.
        zip_discard(raw);
        QVERIFY(found);
        QCOMPARE(int(stat.comp_method), method);
        // Whichever method was used, the entry must unpack to the exact bytes of the picture
        // chosen.
        QCOMPARE(archive_entry(path("plan.rvproj"), entry), read_file(picture));
        QVERIFY(project->validate_and_open_project(path("plan.rvproj")));
        QCOMPARE(project->get_source_image().pixelColor(5, 5), image.pixelColor(5, 5));
    }

    // An archive may hold a "background_image" entry that its description does not name: the
    // named picture is the background.
    void named_picture_wins_over_the_usual_entry_name() {
        Json data = read_fixture_json("all_kinds_project.json");
        // Names an entry inside a subfolder, so the archive written below holds two candidates:
        // this one and the usual background_image.png.
        data["image_filename"] = "plans/rdc.png";
        {
            // The inner scope destroys the writer before the archive is opened for reading.
            ZipWriter writer(path("p.rvproj"));
            writer.add_bytes(QStringLiteral("project.json"), dump_project_json(data));
            // The two pictures differ in size and colour, 7x7 red against 9x5 blue, so the checks
            // after loading can tell which one was picked.
            writer.add_bytes(QStringLiteral("background_image.png"), png_bytes(7, 7, Qt::red),
                             ZipWriter::kStored);
            writer.add_bytes(QStringLiteral("plans/rdc.png"), png_bytes(9, 5, Qt::blue), ZipWriter::kStored);
            writer.commit();
        }
        QVERIFY(project->validate_and_open_project(path("p.rvproj")));
        QCOMPARE(dialogs->message_titles(),
                 QStringList{"Objets ignorés"}); // the fixture's unreadable records
        QCOMPARE(project->get_source_image().size(), QSize(9, 5));
        QCOMPARE(project->get_source_image().pixelColor(0, 0), QColor(Qt::blue));
        // Opened again over itself, the usual name alone is used.
        data["image_filename"] = "background_image.png";
        // This archive has the usual entry alone. A result of 9x5 would mean the picture of the
        // previously open project had been kept.
        write_archive(path("q.rvproj"), data, "background_image.png", png_bytes(7, 7, Qt::red));
        QVERIFY(project->validate_and_open_project(path("q.rvproj")));
        QCOMPARE(project->get_source_image().size(), QSize(7, 7));
        // The scene item is checked apart from the source image: it has to be rebuilt for the new
        // picture, not just the stored pixels.
        QCOMPARE(window->context->background_image_item->boundingRect().size(), QSizeF(7, 7));
    }

    void pasted_image_is_stored_as_png_and_copied_back_after_reopening() {
        QImage pasted(12, 9, QImage::Format_ARGB32);
        pasted.fill(QColor(10, 20, 30));
        // The empty second argument means the picture comes from no file. That is why the path
        // stays empty and the project counts as unsaved.
        window->load_new_image_into_project(pasted, {});
        QVERIFY(!project->work_is_saved);
        QVERIFY(project->current_image_path.isEmpty());
        dialogs->file_answers = {path("a.rvproj"), path("b.rvproj")};
        QVERIFY(project->save_project_as());
        // With no file to take an extension from, the picture is encoded as PNG and named
        // accordingly.
        const QByteArray stored = archive_entry(path("a.rvproj"), "background_image.png");
        QCOMPARE(QImage::fromData(stored).pixelColor(0, 0), QColor(10, 20, 30));
        QVERIFY(project->validate_and_open_project(path("a.rvproj")));
        QVERIFY(QFileInfo(project->current_image_path).isFile());
        // After reopening, the background does have a file, the one unpacked from a.rvproj, so
        // this save takes the other route and must give back the same bytes as the first.
        QVERIFY(project->save_project_as());
        QCOMPARE(archive_entry(path("b.rvproj"), "background_image.png"), stored);
    }

    void vanished_background_file_is_saved_from_memory() {
        const QString photo = path("scan.jpg");
        write_file(photo, png_bytes(5, 5)); // PNG content behind a .jpg name: readers go by content
        dialogs->file_answers = {photo, path("x.rvproj")};
        QVERIFY(project->new_project());
        QVERIFY(!project->get_source_image().isNull());
        // The picture is already decoded in memory at this point, so the save has to encode it
        // from there instead of copying the file.
        QFile::remove(photo);
        QVERIFY(project->save_project_as());
        const QByteArray stored = archive_entry(path("x.rvproj"), "background_image.jpg");
        // Checks the size rather than the bytes, since a picture encoded from memory need not
        // match the deleted file. The entry keeps the .jpg extension of the original name.
        QCOMPARE(QImage::fromData(stored).size(), QSize(5, 5));
        QVERIFY(project->validate_and_open_project(path("x.rvproj")));
        QCOMPARE(project->get_source_image().size(), QSize(5, 5));
    }

    void missing_image_entry_opens_without_background() {
        Json data = read_fixture_json("all_kinds_project.json");
        // The archive is then written without any picture, so the name leads nowhere.
        data["image_filename"] = "background_image.tif";
        write_archive(path("p.rvproj"), data);
        QVERIFY(project->validate_and_open_project(path("p.rvproj")));
        // The open still succeeds. The order is part of the expectation: the missing picture is
        // reported before the unreadable records.
        QCOMPARE(dialogs->message_titles(), (QStringList{"Image Manquante", "Objets ignorés"}));
        QCOMPARE(
            dialogs->asked.front().text,
            QStringLiteral(
                "L'image 'background_image.tif' est introuvable. Le plan sera chargé sans image de fond."));
        QVERIFY(project->current_image_path.isEmpty());
        // Neither a path nor a scene item may remain, so a later save has no background to look
        // for.
        QVERIFY(!window->context->background_image_item);
    }

    void hostile_image_name_cannot_reach_outside_the_folder_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("climbing out") << "climbing";
        QTest::newRow("absolute path") << "absolute";
    }
    void hostile_image_name_cannot_reach_outside_the_folder() {
        QFETCH(QString, kind);
        // For the climbing row the leading slash is cut off: /tmp/t/secret.png becomes 64 times
        // "../" followed by tmp/t/secret.png. Surplus ".." steps at the root stay at the root, so
        // 64 need not match the real depth.
        const QString secret = QFileInfo(path("secret.png")).absoluteFilePath();
        // The target exists and is a valid picture, so the refusal can't come from the file being
        // absent or unreadable.
        write_file(secret, png_bytes());
        // Enough ".." to reach the root from wherever the archive is unpacked, then down to the
        // secret: without the confinement, this name would find the file.
        const QString hostile =
            kind == QLatin1String("absolute") ? secret : QStringLiteral("../").repeated(64) + secret.mid(1);
        Json data = read_fixture_json("all_kinds_project.json");
        data["image_filename"] = hostile.toStdString();
        write_archive(path("p.rvproj"), data);
        QVERIFY(project->validate_and_open_project(path("p.rvproj")));
        // The outcome is the same as for a picture that is missing from the archive: the project
        // opens, without a background.
        QCOMPARE(dialogs->message_titles(), (QStringList{"Image Manquante", "Objets ignorés"}));
        QVERIFY(project->current_image_path.isEmpty());
        QVERIFY(!window->context->background_image_item);
    }

    void extensions_decide_how_a_file_is_read_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("content"); // "archive", "bare zip", "text"
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QStringList>("messages");
        // The messages column is an ordered list; recovery from a .zip announces its success after
        // reporting the unreadable records.
        QTest::newRow("zip recovery")
            << "p.zip"
            << "archive" << true << QStringList{"Objets ignorés", "Récupération Réussie"};
        // Same content as the row above, yet refused: the extension is compared with its case.
        QTest::newRow("upper-case ZIP") << "p.ZIP" << "archive" << false << QStringList{"Fichier Incompatible"};
        // Two kinds of refusal are told apart. A project extension with unreadable content gives
        // an opening error, while an unknown extension, or a zip without a project description,
        // gives an incompatible file.
        QTest::newRow("rvproj not a zip") << "p.rvproj" << "text" << false << QStringList{"Erreur d'Ouverture"};
        QTest::newRow("zip without project") << "p.zip" << "bare zip" << false << QStringList{"Fichier Incompatible"};
        QTest::newRow("other extension") << "p.json" << "text" << false << QStringList{"Fichier Incompatible"};
        QTest::newRow("legacy not json") << "p.locproj" << "text" << false << QStringList{"Erreur d'Ouverture"};
    }
    void extensions_decide_how_a_file_is_read() {
        QFETCH(QString, name);
        QFETCH(QString, content);
        QFETCH(bool, opened);
        QFETCH(QStringList, messages);
        if (content == QLatin1String("archive")) {
            Json data = read_fixture_json("all_kinds_project.json");
            // An empty name means no background is expected, which keeps the missing-picture
            // message out of the lists in the rows.
            data["image_filename"] = "";
            write_archive(path(name), data);
        } else if (content == QLatin1String("bare zip")) {
            ZipWriter writer(path(name));
            writer.add_bytes(QStringLiteral("autre.json"), "{}");
            writer.commit();
        } else {
            write_file(path(name), "pas un projet");
        }
        // Emptied first so the last check can tell the outcomes apart: a refused open must leave
        // the list empty, and a successful one must fill it.
        project->annotations.clear();
        QCOMPARE(project->validate_and_open_project(path(name)), opened);
        QCOMPARE(dialogs->message_titles(), messages);
        QCOMPARE(project->annotations.empty(), !opened); // a failed open leaves the project alone
    }

    void absurdly_nested_records_are_refused_not_crashed_on() {
        const int depth = 50000;
        // Assembled as text, with every bracket closed, so the syntax is valid and the depth is
        // the reason for the refusal. Each repetition opens an object and an array, which makes
        // 100,000 levels inside the outer two.
        const QByteArray text = "{\"image_filename\": \"\", \"annotations\": [" +
                                QByteArray("{\"child_models\": [").repeated(depth) + QByteArray("]}").repeated(depth) +
                                "]}";
        ZipWriter writer(path("deep.rvproj"));
        writer.add_bytes(QStringLiteral("project.json"), text);
        writer.commit();
        QVERIFY(!project->validate_and_open_project(path("deep.rvproj")));
        QCOMPARE(dialogs->message_titles(), QStringList{"Erreur d'Ouverture"});
    }

    void recovery_from_an_archive_skips_the_unsaved_changes_prompt() {
        Json data = read_fixture_json("all_kinds_project.json");
        data["image_filename"] = "";
        write_archive(path("sauvetage.zip"), data);
        // Unsaved work would normally bring up a question first. No choice answer is queued, as
        // none should be needed.
        window->context->mark_as_unsaved();
        dialogs->file_answers = {path("sauvetage.zip")};
        window->context->main_action_handler->recover_project_from_zip();
        // The first dialog of all is the file choice, which shows that no question about unsaved
        // changes came before it. For a file choice the recorded text is the filter.
        QCOMPARE(dialogs->asked.front().title, QStringLiteral("Récupérer un projet depuis une archive"));
        QCOMPARE(dialogs->asked.front().text, QStringLiteral("Archives ZIP (*.zip)"));
        QCOMPARE(dialogs->message_titles(), (QStringList{"Objets ignorés", "Récupération Réussie"}));
        QCOMPARE(project->annotations.size(), std::size_t(10));
        // The mark set before the recovery is cleared by the load.
        QVERIFY(project->work_is_saved);
    }

    void adjustments_are_clamped_like_the_sliders() {
        Json data = Json::object();
        data["image_filename"] = "";
        // Brightness lies above the upper limit and is brought down from 2.0 to 1.5. Contrast is
        // left out and takes its neutral value of 1.0.
        data["image_adjustments"] = Json{{"brightness", 2.0}, {"grayscale", false}};
        write_archive(path("p.rvproj"), data);
        QVERIFY(project->validate_and_open_project(path("p.rvproj")));
        QCOMPARE(window->image_adjustments().brightness, 1.5);
        QCOMPARE(window->image_adjustments().contrast, 1.0);
        // The description has no layers member at all, which is the case that brings the default
        // layer in.
        QCOMPARE(project->layers.size(), std::size_t(1)); // the default layer is put back
        QCOMPARE(project->layers[0]["name"].get<std::string>(), std::string("Calque 1"));
    }

    void default_layer_is_inserted_in_front() {
        Json data = read_fixture_json("all_kinds_project.json");
        // Neither layer has the id "default", so one has to be added although the list isn't
        // empty.
        data["layers"] = Json::array({Json{{"id", "a"}, {"name", "A"}, {"visible", true}},
                                      Json{{"id", "b"}, {"name", "B"}, {"visible", false}}});
        write_archive(path("p.rvproj"), data);
        QVERIFY(project->validate_and_open_project(path("p.rvproj")));
        QStringList layer_ids;
        // Collects the ids in order, because the position of the added layer is what is being
        // checked: in front, with a and b keeping their order.
        for (const Json& layer : project->layers) {
            layer_ids << QString::fromStdString(layer["id"].get<std::string>());
        }
        QCOMPARE(layer_ids, (QStringList{"default", "a", "b"}));
    }

    void failed_save_reports_and_keeps_the_project_unsaved() {
        // Gives the project some content, without which the save would be refused for another
        // reason, as in nothing_to_save_is_refused().
        window->load_new_image_into_project(QImage(4, 4, QImage::Format_ARGB32), {});
        // The parent folders don't exist, so the archive can't be created there.
        dialogs->file_answers = {path("no/such/folder/p.rvproj")};
        QVERIFY(!project->save_project_as());
        QCOMPARE(dialogs->message_titles(), QStringList{"Erreur"});
        // Only the start of the text is fixed; what follows is the error detail, which depends on
        // the cause.
        QVERIFY(dialogs->asked.back().text.startsWith(QStringLiteral("Impossible de sauvegarder le projet.\nErreur : ")));
        QVERIFY(!project->work_is_saved);
    }

    void nothing_to_save_is_refused() {
        // The project is as init() left it, with nothing loaded, so the save returns false and
        // says why.
        QVERIFY(!project->save_project_as());
        QCOMPARE(dialogs->message_titles(), QStringList{"Action impossible"});
        QCOMPARE(dialogs->asked.back().text, QStringLiteral("Aucun contenu à sauvegarder."));
    }

    void legacy_file_finds_its_image_beside_it_or_asks() {
        const QString folder = path("legacy");
        QDir().mkpath(folder);
        write_file(QDir(folder).filePath("plan.png"), png_bytes(7, 3));
        Json data = read_fixture_json("all_kinds_project.json");
        // A legacy description is plain JSON that refers to its picture by image_path, a path on
        // disk, instead of naming an archive entry.
        data.erase("image_filename");
        // This folder belongs to another machine. The last part of the path, plan.png, is what
        // lets the picture be found next to the legacy file.
        data["image_path"] = "C:/Users/ancien/Documents/plan.png";
        write_file(QDir(folder).filePath("p.locproj_v3"), QByteArray::fromStdString(data.dump()));
        QVERIFY(project->validate_and_open_project(QDir(folder).filePath("p.locproj_v3")));
        QCOMPARE(project->current_image_path, QDir(folder).filePath("plan.png"));
        QCOMPARE(project->current_project_path, QDir(folder).filePath("p.locproj_v3"));

        data["image_path"] = "/nulle/part/absent.png";
        write_file(path("q.locproj"), QByteArray::fromStdString(data.dump()));
        // A marker value: if it is still there after the refused open, the current path was left
        // untouched.
        project->current_project_path = QStringLiteral("kept");
        // Declining to locate the picture cancels the whole open; the project isn't loaded without
        // a background as it is for an archive.
        dialogs->yes_no_answers = {false};
        QVERIFY(!project->validate_and_open_project(path("q.locproj")));
        QCOMPARE(dialogs->asked.back().title, QStringLiteral("Image manquante"));
        QCOMPARE(dialogs->asked.back().text,
                 QStringLiteral("L'image de fond « absent.png » est introuvable.\nVoulez-vous la localiser manuellement ?"));
        QCOMPARE(project->current_project_path, QStringLiteral("kept"));

        // The same file opens once the user agrees and picks a picture, so the yes answer must be
        // followed by a file answer.
        dialogs->yes_no_answers = {true};
        dialogs->file_answers = {QDir(folder).filePath("plan.png")};
        QVERIFY(project->validate_and_open_project(path("q.locproj")));
        QCOMPARE(project->current_image_path, QDir(folder).filePath("plan.png"));
    }

    void damaged_archive_after_a_good_one_leaves_the_open_project_whole() {
        const QByteArray good_image = png_bytes(6, 4, QColor(200, 0, 0));
        write_archive(path("good.rvproj"), read_fixture_json("all_kinds_project.json"),
                      "background_image.png", good_image);
        QVERIFY(project->validate_and_open_project(path("good.rvproj")));
        const QString image_path = project->current_image_path;
        const std::size_t annotation_count = project->annotations.size();
        dialogs->asked.clear(); // the good project's own message about its unreadable records

        // Same entry names as the open project's, and a project description that cannot be read.
        ZipWriter damaged(path("damaged.rvproj"));
        damaged.add_bytes(QStringLiteral("project.json"), "{ pas du json");
        // Valid, of the same size but blue instead of red. If unpacking wrote over the open
        // project's picture, the byte comparison further down would show it.
        damaged.add_bytes(QStringLiteral("background_image.png"), png_bytes(6, 4, QColor(0, 0, 200)));
        damaged.commit();
        QVERIFY(!project->validate_and_open_project(path("damaged.rvproj")));
        QCOMPARE(dialogs->message_titles(), QStringList{"Erreur d'Ouverture"});

        // The failed open must leave everything as it was: path, records and the unpacked picture
        // on disk.
        QCOMPARE(project->current_project_path, path("good.rvproj"));
        QCOMPARE(project->current_image_path, image_path);
        QCOMPARE(read_file(image_path), good_image);
        QCOMPARE(project->annotations.size(), annotation_count);
        dialogs->file_answers = {path("copy.rvproj")};
        QVERIFY(project->save_project_as());
        // Saving copies from the unpacked file, so this proves that the project is still usable,
        // not just that its fields are unchanged.
        QCOMPARE(archive_entry(path("copy.rvproj"), "background_image.png"), good_image);

        // A successful open replaces the files of the project it replaces, and only then.
        QVERIFY(project->validate_and_open_project(path("copy.rvproj")));
        // The folder of the replaced project goes away with it, so the old picture path no longer
        // exists.
        QVERIFY(!QFileInfo::exists(image_path));
        QCOMPARE(read_file(project->current_image_path), good_image);
    }

    void non_picture_for_a_new_project_is_refused_and_the_project_kept_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text under a picture name") << "notes.png" << QByteArray("pas une image\n");
        QTest::newRow("empty file") << "vide.jpg" << QByteArray();
        // A valid header alone is not a picture.
        QTest::newRow("truncated picture") << "coupé.png" << png_bytes(200, 100).left(60);
    }
    void non_picture_for_a_new_project_is_refused_and_the_project_kept() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        write_archive(path("current.rvproj"), read_fixture_json("all_kinds_project.json"),
                      "background_image.png", png_bytes());
        QVERIFY(project->validate_and_open_project(path("current.rvproj")));
        dialogs->asked.clear(); // what opening the fixture said of its unreadable records
        const QString image_path = project->current_image_path;
        // Makes new_project() ask about unsaved changes before it asks for the picture, hence the
        // two kinds of answers queued below.
        window->context->mark_as_unsaved();
        write_file(path(name), content);

        dialogs->choice_answers = {1}; // "Quitter sans sauvegarder"
        dialogs->file_answers = {path(name)};
        // The picture is checked before the current project is dropped. Although the user agreed
        // to lose the changes, the refusal leaves the project, its picture and its unsaved mark in
        // place.
        QVERIFY(!project->new_project());
        QCOMPARE(dialogs->message_titles(), QStringList{"Image invalide"});
        QVERIFY2(dialogs->asked.back().text.startsWith(
                     QStringLiteral("Le fichier « %1 » n'est pas une image lisible.\nErreur : ").arg(name)),
                 qPrintable(dialogs->asked.back().text));
        QCOMPARE(project->current_project_path, path("current.rvproj"));
        QCOMPARE(project->current_image_path, image_path);
        QCOMPARE(project->annotations.size(), std::size_t(10));
        QVERIFY(!project->work_is_saved);
        QVERIFY(window->context->background_image_item);
    }

    void legacy_image_path_is_taken_only_when_it_is_a_picture_data() {
        // "{folder}" is the legacy file's folder, "{elsewhere}" another one; "" expects the
        // locate question (answered no) and no open.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // The backslashes have to be understood on any platform: split at them, the path ends in
        // plan.png, which exists beside the legacy file.
        QTest::newRow("written on Windows") << "C:\\Users\\ancien\\Plans\\plan.png"
                                            << "{folder}/plan.png";
        QTest::newRow("picture where stored") << "{elsewhere}/photo.png"
                                              << "{elsewhere}/photo.png";
        // A relative path is resolved from the folder of the legacy file, not from the working
        // directory.
        QTest::newRow("relative to the file") << "images/relatif.png"
                                              << "{folder}/images/relatif.png";
        QTest::newRow("text file where stored") << "{elsewhere}/secret.txt"
                                                << "";
        // The stored path doesn't exist, but a faux.png lies beside the legacy file. Its content
        // is text, so neither the name nor the extension is enough.
        QTest::newRow("text file beside, picture name") << "/nulle/part/faux.png"
                                                        << "";
        // A path that exists but is a folder counts as missing.
        QTest::newRow("folder of that name") << "{elsewhere}"
                                             << "";
    }
    void legacy_image_path_is_taken_only_when_it_is_a_picture() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const QString folder = path("legacy");
        const QString elsewhere = path("ailleurs");
        QDir().mkpath(QDir(folder).filePath("images"));
        QDir().mkpath(elsewhere);
        write_file(QDir(folder).filePath("plan.png"), png_bytes(7, 3));
        write_file(QDir(folder).filePath("images/relatif.png"), png_bytes(7, 3));
        write_file(QDir(folder).filePath("faux.png"), "mot de passe : 1234\n");
        write_file(QDir(elsewhere).filePath("photo.png"), png_bytes(7, 3));
        write_file(QDir(elsewhere).filePath("secret.txt"), "mot de passe : 1234\n");
        // Takes its argument by value because replace() changes the string in place; the row's own
        // text must stay unexpanded for later use.
        const auto expand = [&](QString text) {
            return text.replace(QStringLiteral("{folder}"), folder)
                .replace(QStringLiteral("{elsewhere}"), elsewhere);
        };
        Json data = read_fixture_json("all_kinds_project.json");
        data.erase("image_filename");
        data["image_path"] = expand(stored).toStdString();
        const QString legacy = QDir(folder).filePath("p.locproj_v3");
        write_file(legacy, QByteArray::fromStdString(data.dump()));

        // Rows that open leave this answer unused. It is there for the rows that end in the locate
        // question.
        dialogs->yes_no_answers = {false};
        QCOMPARE(project->validate_and_open_project(legacy), !expected.isEmpty());
        if (expected.isEmpty()) {
            // A file found under that name but no picture is said as such, not as missing.
            const bool found_but_no_picture =
                QFileInfo(expand(stored)).isFile() ||
                QFileInfo::exists(QDir(folder).filePath(QFileInfo(stored).fileName()));
            // Traced for the refused rows: secret.txt is a file where stored and faux.png exists
            // beside the legacy file, so both are called unreadable. The folder row is neither, so
            // it is called missing.
            QCOMPARE(dialogs->asked.back().title, found_but_no_picture ? QStringLiteral("Image illisible")
                                                                       : QStringLiteral("Image manquante"));
            if (found_but_no_picture) {
                QVERIFY(dialogs->asked.back().text.contains(QStringLiteral("n'est pas une image lisible")));
            }
            // No project was open before, so the path must still be empty.
            QVERIFY(project->current_project_path.isEmpty());
            return;
        }
        // Nothing asked of the picture; only the fixture's unreadable records are said.
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Objets ignorés")});
        // Counts questions as well as messages, which shows that the queued "no" was not consumed.
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(project->current_image_path, expand(expected));
        QCOMPARE(project->get_source_image().size(), QSize(7, 3));
    }

    void located_legacy_image_must_be_a_picture() {
        write_file(path("notes.png"), "pas une image");
        Json data = read_fixture_json("all_kinds_project.json");
        data.erase("image_filename");
        data["image_path"] = "/nulle/part/plan.png";
        write_file(path("p.locproj"), QByteArray::fromStdString(data.dump()));
        // The user agrees to locate the picture and then picks a text file with a picture name; a
        // file chosen by hand goes through the same content check.
        dialogs->yes_no_answers = {true};
        dialogs->file_answers = {path("notes.png")};
        QVERIFY(!project->validate_and_open_project(path("p.locproj")));
        // The locate question was asked too, but the list of message titles leaves questions out.
        QCOMPARE(dialogs->message_titles(), QStringList{"Image invalide"});
        QVERIFY(project->current_project_path.isEmpty());
    }

    void out_of_range_number_refuses_only_its_record() {
        Json data = read_fixture_json("all_kinds_project.json");
        data["image_filename"] = "";
        write_archive(path("reference.rvproj"), data);
        // A first open without the bad numbers gives the counts to compare with, so the test
        // doesn't depend on the fixture's exact totals.
        QVERIFY(project->validate_and_open_project(path("reference.rvproj")));
        const std::size_t annotation_count = project->annotations.size();
        const std::size_t plan_count = project->plan_objects.size();
        const int skipped = project->skipped_records;

        // A marker number is swapped for one no double can hold, in one annotation and one plan record.
        data["annotations"][0]["start_pos"] = Json::array({424242.5, 0});
        data["plan_objects"][0]["thickness"] = 424242.5;
        // The swap is made in the text because a double can't hold 1e400, so a Json value couldn't
        // carry it to the dump.
        std::string text = data.dump(2);
        // Searches from the start each time. The loop ends because the replacement doesn't contain
        // the marker, which is 8 characters long.
        for (std::size_t at = text.find("424242.5"); at != std::string::npos; at = text.find("424242.5")) {
            text.replace(at, 8, "1e400");
        }
        ZipWriter writer(path("overflow.rvproj"));
        writer.add_bytes(QStringLiteral("project.json"), QByteArray::fromStdString(text));
        writer.commit();
        dialogs->asked.clear();
        QVERIFY(project->validate_and_open_project(path("overflow.rvproj")));
        // Refused one by one, and said.
        QCOMPARE(dialogs->message_titles(), QStringList{QStringLiteral("Objets ignorés")});
        // One annotation and one plan object add two to the records already skipped: with the
        // fixture's four, the message starts with "6 objets".
        QVERIFY(dialogs->asked.back().text.startsWith(QStringLiteral("%1 objets").arg(skipped + 2)));
        QCOMPARE(project->annotations.size(), annotation_count - 1);
        QCOMPARE(project->plan_objects.size(), plan_count - 1);
        QCOMPARE(project->skipped_records, skipped + 2);
    }

    void numbers_no_double_can_hold_become_null() {
        // The largest double is about 1.8e308, so 1e400 and -1E+999 don't fit and become null,
        // with either case of the exponent letter. 1e-400 is too small rather than too large and
        // becomes 0.0. The quoted "1e400" is a string and must be left alone.
        const Json parsed =
            parse_json_text(R"({"a": [1e400, -1E+999, 1e-400, 12, 2.5e3], "b": "1e400", "c": 1e400})");
        QVERIFY(parsed["a"][0].is_null());
        QVERIFY(parsed["a"][1].is_null());
        QCOMPARE(parsed["a"][2].get<double>(), 0.0);
        QCOMPARE(parsed["a"][3].get<int>(), 12);
        QCOMPARE(parsed["a"][4].get<double>(), 2500.0);
        QCOMPARE(parsed["b"].get<std::string>(), std::string("1e400"));
        QVERIFY(parsed["c"].is_null());
    }

    void loading_clears_the_history() {
        // A command without effect is enough: what matters is that running it puts an entry in the
        // history and marks the project as unsaved.
        struct Noop : Command {
            void execute() override {}
            void undo() override {}
        };
        window->context->history_manager->execute(std::make_unique<Noop>());
        QVERIFY(!project->work_is_saved);
        write_archive(path("p.rvproj"), read_fixture_json("all_kinds_project.json"));
        QVERIFY(project->validate_and_open_project(path("p.rvproj")));
        // Undo entries belong to the replaced project, so applying one to the newly loaded records
        // would make no sense.
        QVERIFY(!window->context->history_manager->can_undo());
        QVERIFY(project->work_is_saved);
        // The title shows the file name without its folder, and no sign of unsaved changes.
        QCOMPARE(window->windowTitle(), QStringLiteral("Relevio - p.rvproj"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that, the functions Q_OBJECT declares would have no definition at link time.
RELEVIO_TEST_MAIN(TestProjectFiles)
#include "test_project_files.moc"
