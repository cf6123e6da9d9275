/*
 * Builds and drives the start-up window: the constructor lays out a title bar above a content
 * area, and callers then push progress and messages into labels held in that area.
 * show_with_fade() brings the window up through its opacity and, after a short delay, starts two
 * looping effects, the background gradient and the progress bar's own. fade_and_close() does the
 * reverse and ends the object's life, while force_close() only takes the window off the screen.
 * Fades go through animate_opacity(), which stops the fade in progress before it starts another.
 */
#include "app/animated_splash.h"

#include "base/app_constants.h"
#include "base/widgets/premium_progress_bar.h"

#include <QApplication>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace relevio {

namespace {
const char* const kTitleButtonStyle =
    "QPushButton { background: transparent; color: white; font-size: 12px; font-weight: 600;"
    " padding: 4px 12px; min-width: 32px; border: none; }"
    "QPushButton:hover { background: rgba(255, 255, 255, 0.1); }"
    "QPushButton:pressed { background: rgba(255, 255, 255, 0.2); }";
// Differs from the other title buttons only in its red hover, so a change of font or padding
// belongs in both strings.
const char* const kCloseButtonStyle =
    "QPushButton { background: transparent; color: white; font-size: 12px; font-weight: 600;"
    " padding: 4px 12px; min-width: 32px; border: none; }"
    "QPushButton:hover { background: #E81123; }"
    "QPushButton:pressed { background: rgba(255, 255, 255, 0.2); }";
const QString kMaximizeText = QStringLiteral("□");
const QString kRestoreText = QStringLiteral("❐");
} // namespace

AnimatedSplash::AnimatedSplash(const QString& logo_path, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window) {
    setFixedSize(450, 580);
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector below matches by object name, which keeps the colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setObjectName(QStringLiteral("AnimatedSplash"));
    setStyleSheet(QStringLiteral("#AnimatedSplash { background-color: rgba(18, 20, 26, 255); }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_title_bar());
    // Stretch 1 hands the content all the height the 32-pixel title bar leaves: 580 - 32 = 548.
    layout->addWidget(build_content(logo_path), 1);

    gradient_animation_ = new QVariantAnimation(this);
    gradient_animation_->setStartValue(0.0);
    gradient_animation_->setEndValue(1.0);
    gradient_animation_->setDuration(5000);
    // Repeats until stopped. Nothing moves yet: start_looping_animations() starts it once the
    // window is shown.
    gradient_animation_->setLoopCount(-1);
    // A step only stores the offset and requests a repaint; the drawing itself happens in
    // eventFilter().
    connect(gradient_animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& offset) {
        gradient_offset_ = offset.toDouble();
        content_->update();
    });
}

QWidget* AnimatedSplash::build_title_bar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("TitleBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setFixedHeight(32);
    bar->setStyleSheet(QStringLiteral("#TitleBar { background-color: rgba(25, 27, 35, 255);"
                                      " border-bottom: 1px solid rgba(255, 255, 255, 0.1); }"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(0);

    auto* title = new QLabel(QLatin1String(APP_TITLE), bar);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 11px; font-weight: 500; background: transparent;"));
    layout->addWidget(title);
    layout->addStretch(1);

    auto* minimize = new QPushButton(QStringLiteral("−"), bar);
    maximize_button_ = new QPushButton(kMaximizeText, bar);
    auto* close = new QPushButton(QStringLiteral("×"), bar);
    for (QPushButton* button : {minimize, maximize_button_}) {
        button->setFlat(true);
        button->setStyleSheet(QLatin1String(kTitleButtonStyle));
        layout->addWidget(button);
    }
    close->setFlat(true);
    close->setStyleSheet(QLatin1String(kCloseButtonStyle));
    layout->addWidget(close);
    connect(minimize, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(maximize_button_, &QPushButton::clicked, this, &AnimatedSplash::toggle_maximized);
    // Closes at once, without the fade and the deleteLater() of fade_and_close().
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    return bar;
}

QWidget* AnimatedSplash::build_content(const QString& logo_path) {
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("SplashContent"));
    // The content is a plain QWidget without a paintEvent of its own, so its gradient is drawn
    // from this object's eventFilter().
    content_->installEventFilter(this);
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(40, 30, 40, 40);
    layout->setSpacing(20);

    auto* title = new QLabel(QLatin1String(APP_TITLE), content_);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 700; letter-spacing: 0.5px;"
                                        " margin-bottom: 10px; background: transparent;"));
    layout->addWidget(title);

    // What counts is whether the picture loads, not whether a path was given: an unreadable file
    // yields a null pixmap and so the monogram, just as an empty path does.
    const QPixmap logo = logo_path.isEmpty() ? QPixmap() : QPixmap(logo_path);
    has_logo_ = !logo.isNull();
    logo_label_ = new QLabel(content_);
    logo_label_->setAlignment(Qt::AlignCenter);
    logo_label_->setStyleSheet(QStringLiteral("background: transparent;"));
    if (has_logo_) {
        logo_label_->setFixedSize(280, 280);
        // The aspect ratio is kept, so a 520 x 260 logo becomes 260 x 130, centred in the
        // 280-pixel square.
        logo_label_->setPixmap(logo.scaled(260, 260, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        logo_label_->setFixedSize(220, 220);
        logo_label_->setText(QStringLiteral("RV"));
        logo_label_->setStyleSheet(
            QStringLiteral("color: #0A84FF; font-size: 72px; font-weight: 700; background: transparent;"));
    }
    layout->addWidget(logo_label_, 0, Qt::AlignHCenter);

    auto* version = new QLabel(QStringLiteral("Version %1").arg(QLatin1String(CURRENT_VERSION)).toUpper(), content_);
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet(QStringLiteral("color: #0A84FF; font-size: 12px; font-weight: 600; letter-spacing: 1px;"
                                          " background: transparent;"));
    layout->addWidget(version);

    message_label_ = new QLabel(QStringLiteral("Initialisation…"), content_);
    message_label_->setAlignment(Qt::AlignCenter);
    message_label_->setStyleSheet(QStringLiteral("color: #B0B0B0; font-size: 14px; background: transparent;"));
    layout->addWidget(message_label_);

    auto* progress_box = new QWidget(content_);
    progress_box->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* progress_layout = new QVBoxLayout(progress_box);
    progress_layout->setContentsMargins(20, 12, 20, 0);
    progress_layout->setSpacing(6);
    progress_bar_ = new PremiumProgressBar(progress_box);
    percent_label_ = new QLabel(QStringLiteral("0%"), progress_box);
    percent_label_->setAlignment(Qt::AlignCenter);
    percent_label_->setStyleSheet(QStringLiteral("color: #0A84FF; font-size: 11px; font-weight: 600;"));
    progress_layout->addWidget(progress_bar_);
    progress_layout->addWidget(percent_label_);
    layout->addWidget(progress_box);
    return content_;
}

// Paints the gradient before the content handles its own paint event; the labels are child widgets
// and are drawn over it afterwards.
bool AnimatedSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && event->type() == QEvent::Paint) {
        QPainter painter(content_);
        QLinearGradient gradient(0, 0, 0, content_->height());
        gradient.setColorAt(0, QColor(25, 27, 35));
        // The middle stop travels from 0.5 to 0.8 as the offset goes from 0 to 1 (0.65 at half
        // way), so it stays between the two fixed end stops.
        gradient.setColorAt(0.5 + 0.3 * gradient_offset_, QColor(22, 24, 32));
        gradient.setColorAt(1, QColor(18, 20, 26));
        painter.fillRect(content_->rect(), gradient);
        // Returning false lets the widget go on with its normal paint event. The painter ends with
        // this scope, before that event is delivered.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

// Out-of-range values are clamped, so 130 shows as "100%" and -5 as "0%". An empty message keeps
// the line already shown.
void AnimatedSplash::set_progress(int value, const QString& message) {
    value = std::clamp(value, 0, 100);
    progress_bar_->setValue(value);
    percent_label_->setText(QStringLiteral("%1%").arg(value));
    if (!message.isEmpty()) {
        message_label_->setText(message);
    }
}

// Unlike set_progress(), this replaces the text even with an empty one. A negative progress, the
// default, leaves the bar alone, while 0 resets it.
void AnimatedSplash::update_message(const QString& message, int progress) {
    message_label_->setText(message);
    if (progress >= 0) {
        set_progress(progress);
    }
}

QString AnimatedSplash::message_text() const { return message_label_->text(); }
QString AnimatedSplash::percentage_text() const { return percent_label_->text(); }
int AnimatedSplash::progress_value() const { return progress_bar_->value(); }
// Empty when a logo is shown, because the label then holds a pixmap instead of text.
QString AnimatedSplash::monogram_text() const { return has_logo_ ? QString() : logo_label_->text(); }

void AnimatedSplash::center_on_screen() {
    QScreen* screen = QApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect available = screen->availableGeometry();
    // The available area leaves out task bars and may not start at 0, hence the added left and
    // top. For 1920 x 1040 at the origin the window lands at (735, 230).
    move((available.width() - width()) / 2 + available.left(), (available.height() - height()) / 2 + available.top());
}

// On a window already visible this changes the message and makes sure the loops run, without a
// second fade.
void AnimatedSplash::show_with_fade(const QString& message) {
    message_label_->setText(message);
    if (isVisible()) {
        QTimer::singleShot(100, this, &AnimatedSplash::start_looping_animations);
        return;
    }
    center_on_screen();
    // Fully transparent before show(), otherwise the window would flash at full opacity before the
    // fade begins.
    setWindowOpacity(0.0);
    show();
    raise();
    activateWindow();
    // Lets the window system and the first paint go through now, as the caller may keep the event
    // loop busy with start-up work right after.
    QApplication::processEvents();
    animate_opacity(1.0, 300);
    // The loops start 200 ms into the 300 ms fade. The timer is tied to this object, so it does
    // not fire once the splash is destroyed.
    QTimer::singleShot(200, this, &AnimatedSplash::start_looping_animations);
}

void AnimatedSplash::start_looping_animations() {
    // start() does nothing on an animation already running, so the gradient does not jump back
    // when the splash is shown again.
    gradient_animation_->start();
    progress_bar_->start_animation();
}

void AnimatedSplash::stop_looping_animations() {
    gradient_animation_->stop();
    progress_bar_->stop_animation();
}

void AnimatedSplash::animate_opacity(double to, int duration_ms) {
    // Two animations writing windowOpacity at once would fight over it. A fade stopped before its
    // end does not emit finished(), so an interrupted closing fade does not run its closing steps.
    if (opacity_animation_) {
        opacity_animation_->stop();
    }
    auto* animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(duration_ms);
    // Starts from the present opacity: a closing fade that interrupts the opening one at 0.4 goes
    // from 0.4 to 0 without a jump.
    animation->setStartValue(windowOpacity());
    animation->setEndValue(to);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    opacity_animation_ = animation;
    // The animation deletes itself when it ends, which resets the QPointer opacity_animation_.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AnimatedSplash::fade_and_close(int delay_ms) {
    auto fade = [this] {
        stop_looping_animations();
        animate_opacity(0.0, 300);
        // Connected to the animation just created by animate_opacity(); it needs the event loop to
        // advance, so it cannot have finished before this line.
        connect(opacity_animation_.data(), &QAbstractAnimation::finished, this, [this] {
            hide();
            close();
            deleteLater();
        });
    };
    if (delay_ms > 0) {
        QTimer::singleShot(delay_ms, this, fade);
    } else {
        fade();
    }
}

// Leaves the object alive, unlike fade_and_close(): whoever created it still has to delete it.
void AnimatedSplash::force_close() {
    stop_looping_animations();
    if (opacity_animation_) {
        opacity_animation_->stop();
    }
    hide();
    close();
}

void AnimatedSplash::toggle_maximized() {
    if (isMaximized()) {
        showNormal();
        maximize_button_->setText(kMaximizeText);
    } else {
        showMaximized();
        maximize_button_->setText(kRestoreText);
    }
}

void AnimatedSplash::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        // The distance from the window's corner to the cursor. Pressing at (500, 300) with the
        // window at (400, 200) gives (100, 100); moving to (520, 310) then puts the window at
        // (420, 210).
        drag_offset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void AnimatedSplash::mouseMoveEvent(QMouseEvent* event) {
    // The button state is checked besides the flag, so a release that went elsewhere does not
    // leave the window stuck to the cursor.
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - drag_offset_);
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void AnimatedSplash::mouseReleaseEvent(QMouseEvent* event) {
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

} // namespace relevio
