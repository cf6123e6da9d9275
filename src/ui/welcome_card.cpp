/*
 * Builds a clickable card from stacked labels and animates its geometry while the pointer is over
 * it. Entering records where the card rests and moves it to a raised rectangle; leaving sends it
 * back to the recorded one. Both directions share a single animation, and the hover flag they set
 * decides whether painting adds a dark layer.
 */
#include "ui/welcome_card.h"

#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace relevio {

namespace {
constexpr int ICON_SIZE = 48;
constexpr int HOVER_ANIMATION_MS = 200;
} // namespace

QString WelcomeCard::fallback_symbol(const QString& icon_name) {
    if (icon_name == QLatin1String("add-circle")) {
        return QStringLiteral("+");
    }
    if (icon_name == QLatin1String("open-folder")) {
        return QStringLiteral("□");
    }
    if (icon_name == QLatin1String("image")) {
        return QStringLiteral("▤");
    }
    if (icon_name == QLatin1String("search")) {
        return QStringLiteral("?");
    }
    return QStringLiteral("●");
}

WelcomeCard::WelcomeCard(const QString& title, const QString& description, const QString& icon_name,
                         const QString& icon_path, const WelcomeColors& colors, QWidget* parent)
    : QFrame(parent), title_(title), description_(description), icon_name_(icon_name), icon_path_(icon_path) {
    setObjectName(QStringLiteral("WelcomeCard"));
    setMinimumSize(140, 120);
    setMaximumSize(200, 180);
    // The width stretches between 140 and 200, while the height follows the size hint within 120
    // to 180.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(15, 12, 15, 12);
    layout->setSpacing(8);
    layout->setAlignment(Qt::AlignCenter);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("WelcomeCardIcon"));
    icon->setFixedSize(ICON_SIZE, ICON_SIZE);
    icon->setAlignment(Qt::AlignCenter);
    // A null pixmap stands for both an empty path and a file that cannot be loaded, so one test
    // below selects the symbol.
    const QPixmap pixmap = icon_path.isEmpty() ? QPixmap() : QPixmap(icon_path);
    if (!pixmap.isNull()) {
        // The longer side becomes 48 and the proportions stay: a 96 by 48 image is shown as 48 by
        // 24.
        icon->setPixmap(pixmap.scaled(ICON_SIZE, ICON_SIZE, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // The window's style sheet gives every widget a background; the icon sits on the card.
        icon->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    } else {
        icon->setText(fallback_symbol(icon_name));
        icon->setStyleSheet(
            QStringLiteral("font-size: 36px; color: %1; font-weight: 400; background: transparent; "
                           "border: none;")
                .arg(colors.accent));
    }
    layout->addWidget(icon, 0, Qt::AlignHCenter);

    auto* title_label = new QLabel(title, this);
    title_label->setObjectName(QStringLiteral("WelcomeCardTitle"));
    title_label->setAlignment(Qt::AlignCenter);
    // At the narrowest card a title may not fit on one line: it wraps rather than losing letters.
    title_label->setWordWrap(true);
    title_label->setStyleSheet(
        QStringLiteral("font-size: 15px; font-weight: 600; color: %1; background: transparent; border: none;")
            .arg(colors.text_main));
    layout->addWidget(title_label);

    auto* description_label = new QLabel(description, this);
    description_label->setObjectName(QStringLiteral("WelcomeCardDescription"));
    description_label->setAlignment(Qt::AlignCenter);
    description_label->setWordWrap(true);
    description_label->setStyleSheet(
        QStringLiteral("font-size: 12px; color: %1; background: transparent; border: none;")
            .arg(colors.text_dim));
    layout->addWidget(description_label);
}

QSize WelcomeCard::sizeHint() const {
    // Cards take their widest size when there is room: a row of four then needs more than the
    // 700 px below which the screen stacks them in two rows, so the layout never flips back.
    return QSize(maximumWidth(), QFrame::sizeHint().height());
}

void WelcomeCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Q_EMIT clicked();
        event->accept();
        return;
    }
    // Other buttons get the frame's default handling and emit nothing.
    QFrame::mousePressEvent(event);
}

void WelcomeCard::animate_to(const QRect& target) {
    // Created on first use and owned by the card; it is kept when it stops, so later hovers reuse
    // it.
    if (!animation_) {
        animation_ = new QPropertyAnimation(this, "geometry", this);
        animation_->setDuration(HOVER_ANIMATION_MS);
        animation_->setEasingCurve(QEasingCurve::OutCubic);
    }
    animation_->stop();
    // Starting from the current geometry lets a movement reversed halfway continue from there
    // instead of jumping.
    animation_->setStartValue(geometry());
    animation_->setEndValue(target);
    animation_->start();
}

void WelcomeCard::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    // While an animation runs the geometry is a passing one; recording it would make the card
    // drift a little with each quick re-entry, so the earlier resting place is kept.
    if (!animation_ || animation_->state() != QAbstractAnimation::Running) {
        resting_geometry_ = geometry();
    }
    // Two pixels wider on each side and five higher, at the same height: 180 by 120 at (100, 50)
    // aims for 184 by 120 at (98, 45).
    animate_to(resting_geometry_.adjusted(-2, -5, 2, -5));
    update();
    QFrame::enterEvent(event);
}

void WelcomeCard::leaveEvent(QEvent* event) {
    hovered_ = false;
    // The rectangle is invalid until the first enter, so a leave before that moves nothing.
    if (resting_geometry_.isValid()) {
        animate_to(resting_geometry_);
    }
    update();
    QFrame::leaveEvent(event);
}

void WelcomeCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!hovered_) {
        return;
    }
    // Child labels paint after their parent, so this translucent black darkens the card's
    // background and leaves the icon and texts on top.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shadow;
    shadow.addRoundedRect(QRectF(0, 0, width(), height() + 8), 12, 12);
    painter.fillPath(shadow, QColor(0, 0, 0, 80));
}

} // namespace relevio
