#include "support/annotation_builders.h"
#include "support/test_support.h"

#include "annotator/commands/add_items_command.h"
#include "annotator/view_manager.h"
#include "app/app_context.h"
#include "app/main_window.h"
#include "base/app_settings_manager.h"
#include "base/scripted_user_dialogs.h"
#include "base/widgets/elided_label.h"
#include "core/history_service.h"
#include "core/interactive_graphics_view.h"
#include "project/project_manager.h"
#include "project/recent_projects_manager.h"
#include "ui/recent_project_card.h"
#include "ui/welcome_card.h"
#include "ui/welcome_screen_widget.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>

using namespace relevio;
using namespace relevio::tests;

// Qt Test runs the private slots as test functions, except init, which it calls before each
// function and each data row, and slots ending in _data, which fill the table for the slot of the
// same name.
class TestWelcome : public QObject {
    Q_OBJECT
    ScriptedUserDialogs* dialogs = nullptr;
    // Lives as long as the test object, so files made by one test are still on disk in the next. A
    // project is forgotten between tests because the settings go, not because its file does.
    QTemporaryDir dir;

private Q_SLOTS:
    void init() {
        auto scripted = std::make_unique<ScriptedUserDialogs>();
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // tests use it to queue answers and read the questions, but do not own the object.
        dialogs = scripted.get();
        install_user_dialogs(std::move(scripted));
        // On a first run there may be no settings file; remove then returns false and the test
        // starts from defaults all the same.
        QFile::remove(AppSettingsManager::default_file_path());
    }

    void content_is_the_title_version_four_cards_and_tip() {
        AppSettingsManager settings;
        WelcomeServices services;
        // The services hold a plain pointer to the settings. Declaring settings first makes it
        // outlive the screen, as locals are destroyed in reverse order.
        services.settings = &settings;
        WelcomeScreenWidget welcome(services);
        QCOMPARE(welcome.objectName(), QStringLiteral("WelcomeScreenWidget"));
        QCOMPARE(welcome.findChild<QLabel*>(QStringLiteral("WelcomeTitle"))->text(),
                 QStringLiteral("Relevio"));
        QCOMPARE(welcome.findChild<QLabel*>(QStringLiteral("WelcomeSubtitle"))->text(),
                 QStringLiteral("Version 2.2.9 • Prêt à créer"));
        QCOMPARE(welcome.findChild<QLabel*>(QStringLiteral("WelcomeTip"))->text(),
                 QStringLiteral("💡 Astuce : Utilisez Ctrl+V pour coller une image rapidement"));
        QStringList titles;
        QStringList descriptions;
        for (WelcomeCard* card : welcome.cards()) {
            titles << card->title();
            descriptions << card->description();
            QCOMPARE(card->objectName(), QStringLiteral("WelcomeCard"));
        }
        // The order matters as well as the wording: cards_reach_the_project_and_the_clipboard
        // clicks cards by position, 1 for opening a project and 2 for pasting.
        QCOMPARE(titles, QStringList({"Nouveau Projet", "Ouvrir Projet", "Coller Image", "Guide"}));
        QCOMPARE(descriptions,
                 QStringList({"Partir d'un scan ou d'une photo du plan", "Charger un projet existant",
                              "Importer depuis le presse-papiers", "Découvrir les fonctionnalités"}));
    }

    // Each row gives a viewport width and the number of card rows expected there. The change from
    // two rows to one lies somewhere above 760 and at or below 1200.
    void cards_follow_the_width_data() {
        QTest::addColumn<int>("viewport_width");
        QTest::addColumn<int>("rows");
        QTest::newRow("600 px") << 600 << 2;
        QTest::newRow("760 px") << 760 << 2;
        QTest::newRow("1200 px") << 1200 << 1;
    }

    void cards_follow_the_width() {
        QFETCH(int, viewport_width);
        QFETCH(int, rows);
        MainWindow window(QStringLiteral("Lexend"), true);
        // The window is never shown here, so the viewport is given its size directly, and before
        // the refresh, which measures it.
        window.canvas_view->viewport()->resize(viewport_width, 700);
        window.update_welcome_message();
        auto* welcome = qobject_cast<WelcomeScreenWidget*>(window.welcome_screen());
        QVERIFY(welcome);
        QCOMPARE(welcome->card_rows(), rows);
        // The panel may take at most nine tenths of the width, rounded down: 540 of 600, 684 of
        // 760, 1080 of 1200.
        QVERIFY(welcome->width() <= int(0.9 * viewport_width));
        // Centred with integer division: a panel 540 wide in a 600 viewport sits at x = 30, and an
        // odd remainder loses its half pixel.
        QCOMPARE(welcome->x(), (viewport_width - welcome->width()) / 2);
        // Arranging again for the size it took (what its own resize does) keeps the arrangement.
        welcome->arrange_cards();
        QCOMPARE(welcome->card_rows(), rows);
    }

    void cards_without_icon_files_show_their_symbol_in_the_accent() {
        WelcomeColors colors;
        // The two lists are read in parallel by index. The last name matches none of the known
        // icons and must fall back to the round dot.
        const QStringList names = {"add-circle", "open-folder", "image", "search", "autre"};
        const QStringList symbols = {"+", "□", "▤", "?", "●"};
        for (int i = 0; i < names.size(); ++i) {
            WelcomeCard card(QStringLiteral("T"), QStringLiteral("D"), names[i], QString(), colors);
            const QLabel* icon = card.findChild<QLabel*>(QStringLiteral("WelcomeCardIcon"));
            QCOMPARE(icon->text(), symbols[i]);
            QVERIFY(icon->styleSheet().contains(QStringLiteral("#0A84FF")));
        }
    }

    // Follows one vanished project through its whole life: listed, marked missing, kept after a
    // "no", forgotten after a "yes".
    void recent_projects_show_and_offer_to_forget_vanished_files() {
        AppSettingsManager settings;
        WelcomeServices services;
        services.settings = &settings;
        {
            // The inner scope destroys this first screen before any project is recorded. isHidden
            // is used because it reports an explicit hide even though the screen itself is never
            // shown, where isVisible would be false either way.
            WelcomeScreenWidget welcome(services);
            QVERIFY(welcome.recent_section()->isHidden());
        }
        const QString kept = dir.filePath(QStringLiteral("chantier.rvproj"));
        const QString gone = dir.filePath(QStringLiteral("ancien.rvproj"));
        // Empty files are enough, as the listing is checked here for their presence on disk and
        // not for their content.
        for (const QString& path : {gone, kept}) {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
        }
        RecentProjectsManager recent(settings);
        recent.add_project(gone, QStringLiteral("ancien"));
        // Added last, so it is listed first: the cards come newest first, with "chantier" at index
        // 0 and "ancien" at index 1.
        recent.add_project(kept, QStringLiteral("chantier"));
        WelcomeScreenWidget welcome(services);
        QVERIFY(!welcome.recent_section()->isHidden());
        QList<RecentProjectCard*> cards = welcome.recent_cards();
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards[0]->name(), QStringLiteral("chantier"));
        QCOMPARE(cards[0]->path(), kept);

        // A vanished file is still listed, said to be missing; a click says so and asks before
        // forgetting it.
        QFile::remove(gone);
        // Nothing in the settings has changed, only the disk, so the state the screen compares
        // must include whether the files exist.
        QVERIFY(!welcome.shows_current_state());
        welcome.load_recent_projects();
        // Deferred deletes normally wait for the event loop, which doesn't turn here. Sending them
        // by hand finishes off widgets handed to deleteLater, and the card list is then fetched
        // again rather than reused.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cards = welcome.recent_cards();
        QCOMPARE(cards.size(), 2);
        // Reads the full text, because the text an elided label displays can be shortened to fit
        // its width.
        const auto path_text = [](RecentProjectCard* card) {
            return card->findChild<ElidedLabel*>(QStringLiteral("RecentProjectPath"))->full_text();
        };
        QCOMPARE(path_text(cards[1]), QStringLiteral("Introuvable : ") + QDir::toNativeSeparators(gone));
        QCOMPARE(path_text(cards[0]), QDir::toNativeSeparators(kept));
        // The answer has to be queued before the click, since the question is asked and answered
        // while the click is being handled.
        dialogs->yes_no_answers = {false};
        QTest::mouseClick(cards[1], Qt::LeftButton);
        QCOMPARE(dialogs->asked.size(), std::size_t(1));
        QCOMPARE(dialogs->asked[0].title, QStringLiteral("Projet introuvable"));
        QVERIFY(dialogs->asked[0].text.contains(QDir::toNativeSeparators(gone)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cards = welcome.recent_cards();
        QCOMPARE(cards.size(), 2);
        // The same click with the opposite answer. After the "no" both cards were still there, so
        // the drop to one below comes from this "yes".
        dialogs->yes_no_answers = {true};
        QTest::mouseClick(cards[1], Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        cards = welcome.recent_cards();
        QCOMPARE(cards.size(), 1);
        QCOMPARE(cards[0]->path(), kept);
        // A new manager reads the list back from the settings, which shows that the entry is gone
        // from there and not just from the panel.
        QCOMPARE(RecentProjectsManager(settings).get_recent_projects().size(), std::size_t(1));
    }

    void shown_while_the_project_is_empty_and_gone_as_soon_as_it_is_not() {
        MainWindow window(QStringLiteral("Lexend"), true);
        window.update_welcome_message();
        QVERIFY(window.welcome_screen());
        QCOMPARE(window.welcome_screen()->parentWidget(), window.canvas_view->viewport());

        // A record added through the history.
        window.context->history_service->execute(
            std::make_unique<AddItemsCommand>(*window.context, RecordList{make_text({10, 10})}));
        QVERIFY(!window.welcome_screen());
        window.context->history_service->undo();
        QVERIFY(window.welcome_screen());

        // A background.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        window.load_new_image_into_project(image, {});
        QVERIFY(!window.welcome_screen());
    }

    // Every resize of the window refreshes the panel: it is built again only when what it shows
    // has changed (recent projects, theme), never to show the same thing.
    void a_refresh_rebuilds_the_panel_only_when_what_it_shows_changed() {
        MainWindow window(QStringLiteral("Lexend"), true);
        window.update_welcome_message();
        // A QPointer turns null if the widget is destroyed, so the later comparison can't mistake
        // a new panel allocated at the same address for the old one.
        QPointer<QWidget> first = window.welcome_screen();
        QVERIFY(first);
        window.update_welcome_message();
        QCOMPARE(window.welcome_screen(), first.data());
        // The window isn't shown, so isVisible would be false. isVisibleTo asks whether the panel
        // would appear if the viewport did.
        QVERIFY(first->isVisibleTo(window.canvas_view->viewport()));

        const QString path = dir.filePath(QStringLiteral("nouveau.rvproj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Goes through the window's own settings manager, which is what the panel reads; a
        // separate AppSettingsManager would be a different object.
        RecentProjectsManager(*window.context->settings_manager).add_project(path, QStringLiteral("nouveau"));
        window.update_welcome_message();
        auto* rebuilt = qobject_cast<WelcomeScreenWidget*>(window.welcome_screen());
        QVERIFY(rebuilt && rebuilt != first.data());
        // Exactly one card, because init deleted the settings file before this window was created.
        QCOMPARE(rebuilt->recent_cards().size(), 1);
        QCOMPARE(rebuilt->recent_cards().first()->path(), path);
        window.update_welcome_message();
        QCOMPARE(window.welcome_screen(), rebuilt);

        // The second cause of a rebuild. The recent projects stay the same here, so the new panel
        // can only come from the theme.
        window.context->settings_manager->set(QStringLiteral("theme"), Json("light"));
        window.update_welcome_message();
        QVERIFY(window.welcome_screen() && window.welcome_screen() != rebuilt);
        QVERIFY(window.welcome_screen()->styleSheet().contains(QStringLiteral("#F5F5F7")));
        // The window is destroyed at the end of the test; the flag is set first so that it goes
        // with its work marked as saved.
        window.context->project_manager->work_is_saved = true;
    }

    // Cards are sized in the fonts their style sheets give them from the first arrangement on,
    // even when later refreshes find the same room: in a narrow window a title wraps and its card
    // makes room for it.
    void cards_are_measured_in_their_own_fonts() {
        MainWindow window(QStringLiteral("Lexend"), true);
        window.resize(900, 650);
        window.tab_bar->setCurrentIndex(1);
        // Builds the panel before the window is on screen; the refresh after it is exposed then
        // has to leave every card tall enough.
        window.update_welcome_message();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.update_welcome_message();
        auto* welcome = qobject_cast<WelcomeScreenWidget*>(window.welcome_screen());
        QVERIFY(welcome);
        for (WelcomeCard* card : welcome->cards()) {
            auto* title = card->findChild<QLabel*>(QStringLiteral("WelcomeCardTitle"));
            // Asks the card's layout how much height its content needs at the width the card
            // really has, wrapped lines and margins included. On failure the message names the
            // card.
            QVERIFY2(card->height() >= card->layout()->totalHeightForWidth(card->width()),
                     qPrintable(card->title()));
            QVERIFY2(title->height() >= title->heightForWidth(title->width()), qPrintable(card->title()));
            // A label narrower than its minimum hint would have a word cut off, which a height
            // check alone would not notice.
            QVERIFY2(title->width() >= title->minimumSizeHint().width(), qPrintable(card->title()));
        }
        window.context->project_manager->work_is_saved = true;
    }

    void cards_reach_the_project_and_the_clipboard() {
        MainWindow window(QStringLiteral("Lexend"), true);
        window.update_welcome_message();
        auto* welcome = qobject_cast<WelcomeScreenWidget*>(window.welcome_screen());
        QVERIFY(welcome);
        // "Ouvrir Projet" asks for a file.
        QTest::mouseClick(welcome->cards()[1], Qt::LeftButton);
        // Checked first because calling back() on an empty list is undefined. The last question is
        // the one that counts, whatever was asked before it.
        QVERIFY(!dialogs->asked.empty());
        QCOMPARE(dialogs->asked.back().kind, QStringLiteral("open_file"));
        // "Coller Image" imports the clipboard's picture, which removes the welcome screen.
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::red);
        QApplication::clipboard()->setImage(image);
        // Looked up again because the previous click may have led to another panel, which would
        // leave the earlier pointer dangling.
        welcome = qobject_cast<WelcomeScreenWidget*>(window.welcome_screen());
        QTest::mouseClick(welcome->cards()[2], Qt::LeftButton);
        QCOMPARE(window.context->project_manager->source_image.size(), QSize(40, 30));
        QVERIFY(!window.welcome_screen());
    }

    // recent_rows is a minimum and whole_content is exact: it says whether the content must fit
    // without a vertical scroll bar.
    void fits_the_window_with_whole_recent_cards_data() {
        QTest::addColumn<QSize>("window_size");
        QTest::addColumn<int>("recent_rows");
        QTest::addColumn<bool>("whole_content");
        // A maximised full HD window has the Part's spacing and room for two recent projects; the
        // common laptop size shows everything without scrolling; a small window scrolls the
        // content rather than squeezing it.
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 2 << true;
        QTest::newRow("1280 x 720") << QSize(1280, 720) << 1 << true;
        QTest::newRow("1024 x 640") << QSize(1024, 640) << 1 << false;
    }

    void fits_the_window_with_whole_recent_cards() {
        QFETCH(QSize, window_size);
        QFETCH(int, recent_rows);
        QFETCH(bool, whole_content);
        MainWindow window(QStringLiteral("DejaVu Sans"), true);
        RecentProjectsManager recent(*window.context->settings_manager);
        // Three projects are more than the one or two rows required below, so the list has to
        // choose how many whole cards it shows.
        for (const char* name : {"ancien", "chantier", "école"}) {
            const QString path = dir.filePath(name + QStringLiteral(".rvproj"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            recent.add_project(path, name);
        }
        window.resize(window_size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tab_bar->setCurrentIndex(1);
        // The canvas has to reach its final place before the panel is measured against it, so the
        // test waits up to a second for it to arrive at the origin.
        QTRY_COMPARE_WITH_TIMEOUT(window.canvas_view->pos(), QPoint(0, 0), 1000);
        window.update_welcome_message();
        auto* welcome = qobject_cast<WelcomeScreenWidget*>(window.welcome_screen());
        QVERIFY(welcome);
        // Layout requests are posted, not immediate. Sending them and then processing events gives
        // the panel its settled geometry before it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();

        const QSize viewport = window.canvas_view->viewport()->size();
        QVERIFY(welcome->height() <= int(0.9 * viewport.height()));
        QVERIFY(welcome->recent_rows() >= recent_rows);
        // The scroll area settles through posted layout requests.
        QTRY_COMPARE(!welcome->scroll_area()->verticalScrollBar()->isVisible(), whole_content);
        // Only the full HD row requires the roomy form; the other sizes are free to be compact or
        // not.
        if (recent_rows == 2) {
            QVERIFY(!welcome->is_compact());
        }

        // The section's list shows its first card whole, and as many whole cards as it says.
        const QList<RecentProjectCard*> cards = welcome->recent_cards();
        QCOMPARE(cards.size(), 3);
        const QWidget* list = cards[0]->parentWidget()->parentWidget(); // the list's viewport
        QCOMPARE(cards[0]->height(), 60);
        for (int i = 0; i < welcome->recent_rows(); ++i) {
            // The card's position is relative to its own parent, so it is mapped to the list's
            // viewport before the comparison. mapTo requires that viewport to be an ancestor of
            // the card.
            const QRect shown(cards[i]->mapTo(list, QPoint(0, 0)), cards[i]->size());
            QVERIFY2(list->rect().contains(shown), qPrintable(QStringLiteral("recent card %1").arg(i)));
        }

        // No card is squeezed: its icon stays above its title, its description below.
        for (WelcomeCard* card : welcome->cards()) {
            const auto* icon = card->findChild<QLabel*>(QStringLiteral("WelcomeCardIcon"));
            const auto* title = card->findChild<QLabel*>(QStringLiteral("WelcomeCardTitle"));
            const auto* description = card->findChild<QLabel*>(QStringLiteral("WelcomeCardDescription"));
            // QRect's bottom is top + height - 1, so touching labels pass: an icon at 10 with
            // height 20 ends at 29, and a title starting at 30 is accepted while one at 29
            // overlaps.
            QVERIFY2(icon->geometry().bottom() < title->geometry().top(), qPrintable(card->title()));
            QVERIFY2(title->geometry().bottom() < description->geometry().top(), qPrintable(card->title()));
            // The description must have the height its wrapped text needs, and the next check
            // keeps that whole height inside the card.
            QVERIFY(description->height() >= description->heightForWidth(description->width()));
            QVERIFY(card->rect().contains(description->geometry()));
        }
        window.context->project_manager->work_is_saved = true;
    }

    void a_small_window_keeps_the_panel_whole_and_clear_of_the_canvas_labels_data() {
        QTest::addColumn<QSize>("window_size");
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("1024 x 700") << QSize(1024, 700);
    }
    void a_small_window_keeps_the_panel_whole_and_clear_of_the_canvas_labels() {
        QFETCH(QSize, window_size);
        MainWindow window(QStringLiteral("DejaVu Sans"), true);
        RecentProjectsManager recent(*window.context->settings_manager);
        const QString folder =
            dir.filePath(QStringLiteral("Chantier de la rue des Tilleuls bâtiment B étage 3"));
        // Opening a file for writing doesn't create its folder, so the folder has to exist first.
        QVERIFY(QDir().mkpath(folder));
        // Both the folder and the name are long, so neither label fits its card and the shortening
        // checked below really takes place.
        const QString name =
            QStringLiteral("Diagnostic amiante avant travaux - Résidence Les Jardins du Parc bâtiment C");
        const QString path = QDir(folder).filePath(name + QStringLiteral(".rvproj"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        recent.add_project(path, name);
        window.resize(window_size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.tab_bar->setCurrentIndex(1);
        QTRY_COMPARE_WITH_TIMEOUT(window.canvas_view->pos(), QPoint(0, 0), 1000);
        window.update_welcome_message();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        auto* welcome = qobject_cast<WelcomeScreenWidget*>(window.welcome_screen());
        QVERIFY(welcome);
        const QWidget* viewport = window.canvas_view->viewport();
        // The panel is a child of the viewport, so its geometry is already in the viewport's
        // coordinates. The message gives both sizes when it sticks out.
        QVERIFY2(viewport->rect().contains(welcome->geometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                                                .arg(welcome->width())
                                                                                .arg(welcome->height())
                                                                                .arg(viewport->width())
                                                                                .arg(viewport->height())));
        const QRect label = window.canvas_view->active_layer_label_rect();
        // An intersection test with a null rectangle is false, so without this check the next line
        // would pass even if no label were laid out.
        QVERIFY(!label.isEmpty());
        QVERIFY(!welcome->geometry().intersects(label));

        // The recent project is shortened to its card, its file name kept, its whole path in the tooltip.
        const QList<RecentProjectCard*> cards = welcome->recent_cards();
        QCOMPARE(cards.size(), 1);
        auto* shown_name = cards[0]->findChild<ElidedLabel*>(QStringLiteral("RecentProjectName"));
        auto* shown_path = cards[0]->findChild<ElidedLabel*>(QStringLiteral("RecentProjectPath"));
        QVERIFY(shown_name && shown_path);
        // Retried because shortening depends on the final width of the label, which can arrive
        // with a later layout pass.
        QTRY_VERIFY(shown_name->is_elided());
        // The two labels are cut at different places: the name loses its end, while the path must
        // keep its end so that the file can still be recognised.
        QVERIFY(shown_name->text().endsWith(QStringLiteral("…")));
        QCOMPARE(shown_name->toolTip(), name);
        QVERIFY(shown_path->is_elided());
        QVERIFY(shown_path->text().endsWith(QStringLiteral(".rvproj"))); // the end of the file name stays
        QCOMPARE(shown_path->toolTip(), QDir::toNativeSeparators(path));
        QVERIFY(cards[0]->rect().contains(shown_path->geometry()));
        window.context->project_manager->work_is_saved = true;
    }

    // The style sheet is a function of the theme name alone, so it is checked here without
    // building a window.
    void style_follows_the_theme() {
        const QString dark = ViewManager::welcome_style_sheet(QStringLiteral("dark"));
        QVERIFY(dark.contains(QStringLiteral("rgba(18, 20, 25, 240)")));
        const QString light = ViewManager::welcome_style_sheet(QStringLiteral("light"));
        QVERIFY(light.contains(QStringLiteral("QWidget#WelcomeScreenWidget { background-color: #F5F5F7")));
        QVERIFY(light.contains(QStringLiteral("QFrame#RecentProjectCard { background-color: #FFFFFF")));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output is included right after;
// without it the meta-object code would be missing at link time.
RELEVIO_TEST_MAIN(TestWelcome)
#include "test_welcome.moc"
