/*
 * Raises toasts through the shared manager over a real 900 x 600 window and checks what a user
 * would see: colour, text, width, slide, stack and end of life. init gives every test a new
 * exposed window, and cleanup destroys it with the toasts it parents. The manager itself outlives
 * both, so the tests that count visible toasts rely on that clean-up. Many checks depend on
 * timing: some must run before the event loop does, others wait for an animation or a deadline.
 * The last test starts from plain widgets and follows their parents up to the window that shows
 * the toast.
 */
#include "support/test_support.h"

#include "base/notifier.h"
#include "ui/toast_manager.h"
#include "ui/toast_notification.h"

#include <QLabel>
#include <QPointer>

using namespace relevio;

namespace {

// A window that raises its toasts itself, as the main window does.
class NotifyingWindow : public QWidget, public Notifier {
public:
    // The interface hands over the kind first, the manager wants the text first. Both are strings,
    // so swapping them would compile and show the kind as the message.
    void show_toast(const QString& kind, const QString& text) override {
        last = ToastManager::instance().show(text, kind, this);
    }
    void begin_status_task(const QString&, int) override {}
    void update_status_task(int) override {}
    void end_status_task(const QString&, int) override {}
    // Becomes null by itself when the toast is deleted, so a test can look at it without holding a
    // dangling pointer.
    QPointer<ToastNotification> last;
};

QRect parent_area(QWidget& window) {
    return window.geometry();
}

} // namespace

class TestToasts : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;

private Q_SLOTS:
    void init() {
        window = std::make_unique<QWidget>();
        window->setGeometry(100, 100, 900, 600);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        window.reset(); // takes its toasts along
    }

    void kinds_have_their_colours_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("success") << "success" << QColor(34, 197, 94);
        QTest::newRow("error") << "error" << QColor(239, 68, 68);
        QTest::newRow("warning") << "warning" << QColor(234, 179, 8);
        QTest::newRow("info") << "info" << QColor(10, 132, 255);
        // Names are matched exactly, and a name that is not recognised falls back to the blue of
        // info.
        QTest::newRow("unknown kind") << "critique" << QColor(10, 132, 255);
        QTest::newRow("case matters") << "SUCCESS" << QColor(10, 132, 255);
    }

    void kinds_have_their_colours() {
        QFETCH(QString, kind);
        QFETCH(QColor, colour);
        ToastNotification* toast =
            ToastManager::instance().show(QStringLiteral("Message"), kind, window.get());
        QCOMPARE(toast->background_color(), colour);
        // The painted middle of the toast is that colour.
        const QImage picture = toast->grab().toImage();
        // Sampled three rows below the top edge, away from the letters in the middle of the toast.
        const QColor middle = picture.pixelColor(picture.width() / 2, 3);
        QCOMPARE(middle.rgb(), colour.rgb());
    }

    void every_kind_of_toast_is_readable() {
        for (const char* kind : {"success", "error", "warning", "info"}) {
            ToastNotification* toast =
                ToastManager::instance().show(QStringLiteral("Message"), kind, window.get());
            const QColor text = ToastNotification::text_color_of_kind(kind);
            QVERIFY2(relevio::tests::contrast_ratio(text, toast->background_color()) >= 4.5, kind);
            // The label is drawn in that colour.
            auto* label = toast->findChild<QLabel*>();
            QVERIFY2(label->styleSheet().contains(QStringLiteral("color: %1;").arg(text.name())), kind);
        }
    }

    void text_is_plain_and_width_bounded() {
        const QString markup = QStringLiteral("<b>plan</b> & <img src=x>.rvproj");
        ToastNotification* toast = ToastManager::instance().show_info(markup, window.get());
        auto* label = toast->findChild<QLabel*>();
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), markup);
        QVERIFY(toast->width() >= ToastNotification::MIN_WIDTH);
        // The only space comes after 20 letters, which leaves a word of 279 letters. Wrapping at
        // spaces cannot narrow it, so the limit itself has to hold.
        ToastNotification* long_one = ToastManager::instance().show_warning(
            QString(300, QLatin1Char('x')).replace(20, 1, " "), window.get());
        QVERIFY(long_one->width() <= ToastNotification::MAX_WIDTH);
    }

    void slides_in_from_below_the_window_and_rests_bottom_right() {
        ToastNotification* toast = ToastManager::instance().show_success(
            QStringLiteral("Projet sauvegardé : a.rvproj"), window.get());
        const QRect area = parent_area(*window);
        // QRect::right() and bottom() name the last pixel inside, hence the + 1. With the window
        // at 100, 100 and 900 x 600 in size, the toast ends at x 980 and y 680, 20 pixels in from
        // both edges.
        const QPoint rest(area.right() + 1 - toast->width() - 20, area.bottom() + 1 - toast->height() - 20);
        QCOMPARE(toast->resting_place(), rest);
        // This and the opacity check have to come before anything that runs the event loop, which
        // would let the animation advance.
        QVERIFY(toast->pos().y() > rest.y()); // on its way up
        QVERIFY(toast->windowOpacity() < 1.0);
        QTRY_COMPARE_WITH_TIMEOUT(toast->pos(), rest, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(toast->windowOpacity(), 1.0, 1000);
    }

    void toasts_stack_without_covering_each_other() {
        QList<QPointer<ToastNotification>> toasts;
        for (const char* text : {"Premier", "Deuxième", "Troisième"}) {
            toasts.append(ToastManager::instance().show_info(QString::fromUtf8(text), window.get()));
            QTest::qWait(50);
        }
        QTest::qWait(400); // every slide has ended
        QCOMPARE(ToastManager::instance().visible_toasts().size(), 3);
        // The newest is lowest, at the resting place; each older one is 10 pixels above the next.
        QCOMPARE(toasts[2]->pos(), toasts[2]->resting_place());
        for (int i = 0; i < 2; ++i) {
            // A toast 40 high at y 600 has its bottom() at 639; with a gap of 10 the next one
            // starts at 650.
            QCOMPARE(toasts[i]->geometry().bottom() + 1 + ToastManager::STACK_GAP,
                     toasts[i + 1]->geometry().top());
            QCOMPARE(toasts[i]->x(), toasts[i + 1]->x() + toasts[i + 1]->width() - toasts[i]->width());
        }
    }

    // All six are far younger than three seconds when the first one goes, so the limit on the
    // stack removed it, not its age.
    void only_the_latest_five_stay_stacked() {
        QList<QPointer<ToastNotification>> toasts;
        for (int i = 0; i < 6; ++i) {
            toasts.append(
                ToastManager::instance().show_info(QStringLiteral("Toast %1").arg(i), window.get()));
        }
        // The oldest leaves early instead of sitting under the stack.
        QTRY_VERIFY_WITH_TIMEOUT(toasts[0].isNull(), 1000);
        for (int i = 1; i < 6; ++i) {
            QVERIFY(toasts[i] && toasts[i]->isVisible());
        }
    }

    void toasts_disappear_after_three_seconds() {
        QPointer<ToastNotification> first =
            ToastManager::instance().show_error(QStringLiteral("Erreur"), window.get());
        // The second toast starts one second later. When the first goes, a little after three
        // seconds, the second is only some two seconds old, which shows that each has its own
        // clock.
        QTest::qWait(1000);
        QPointer<ToastNotification> second =
            ToastManager::instance().show_success(QStringLiteral("Ok"), window.get());
        // Checked well before the end of its three seconds: a loaded machine delays the waits.
        QTest::qWait(1400);
        QVERIFY(first && first->isVisible()); // about 2.4 s old: still fully there
        QCOMPARE(first->windowOpacity(), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(first.isNull(), 1500); // fades 200 ms, then closes and goes away
        QVERIFY(second && second->isVisible());
        QCOMPARE(ToastManager::instance().visible_toasts().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(second.isNull(), 1500);
        QVERIFY(ToastManager::instance().visible_toasts().isEmpty());
    }

    void a_toast_without_parent_fades_in_where_it_is_put() {
        QPointer<ToastNotification> toast =
            ToastManager::instance().show(QStringLiteral("Seul"), QStringLiteral("info"), nullptr);
        // Without a window there is nothing to slide up from, so the position read right after
        // show() has to be the final one.
        const QPoint placed = toast->pos();
        QVERIFY(toast->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(toast->windowOpacity(), 1.0, 1000);
        QCOMPARE(toast->pos(), placed);
        QTRY_VERIFY_WITH_TIMEOUT(toast.isNull(), 4000);
    }

    void code_below_the_window_raises_toasts_through_any_of_its_widgets() {
        NotifyingWindow notifying;
        auto* child = new QWidget(&notifying);
        auto* grandchild = new QWidget(child);
        raise_toast(grandchild, QLatin1String(TOAST_WARNING),
                    QStringLiteral("Aucune image détectée dans le presse-papiers"));
        QVERIFY(notifying.last);
        QCOMPARE(notifying.last->kind(), QStringLiteral("warning"));
        QCOMPARE(notifying.last->parentWidget(), &notifying);
        // Notifier is the second base of the window, so its address differs from that of the
        // QWidget part; the cast makes both sides the same type.
        QCOMPARE(find_notifier(child), static_cast<Notifier*>(&notifying));

        // A widget of no such window shows nothing.
        QWidget lonely;
        QVERIFY(!find_notifier(&lonely));
        raise_toast(&lonely, QLatin1String(TOAST_INFO), QStringLiteral("rien"));
        raise_toast(nullptr, QLatin1String(TOAST_INFO), QStringLiteral("rien"));
    }
};

RELEVIO_TEST_MAIN(TestToasts)
#include "test_toasts.moc"
