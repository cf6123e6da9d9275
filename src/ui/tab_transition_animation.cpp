/*
 * Switches the stack to the arriving page at once, then slides that page alone from beside the
 * stack to its origin with a self-deleting animation.
 */
#include "ui/tab_transition_animation.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QStackedWidget>

namespace relevio {

TabTransitionAnimation::TabTransitionAnimation(QStackedWidget* stacked_widget)
    : QObject(stacked_widget), stack_(stacked_widget) {}

bool TabTransitionAnimation::is_running() const {
    // The pointer clears itself once a finished animation is deleted, so null also means not
    // running.
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void TabTransitionAnimation::animate_transition(int from_index, int to_index, const QString& direction) {
    if (!stack_ || from_index == to_index || from_index < 0 || to_index < 0) {
        return;
    }
    QWidget* leaving = stack_->widget(from_index);
    QWidget* arriving = stack_->widget(to_index);
    if (!arriving) {
        return;
    }
    QString side = direction;
    if (side == QLatin1String("auto")) {
        side = to_index > from_index ? QStringLiteral("right") : QStringLiteral("left");
    }
    if (animation_) {
        animation_->stop(); // deletes it
    }
    const int width = stack_->width();
    // In a stack 800 wide, going from page 0 to 2 with "auto" gives "right" and a start at x =
    // -800.
    const QPoint start(side == QLatin1String("right") ? -width : width, 0);
    arriving->move(start);
    stack_->setCurrentIndex(to_index);
    arriving->show();
    arriving->raise();
    if (leaving && leaving != arriving) {
        // A page left in the middle of its own slide could otherwise keep that offset for its next
        // showing.
        leaving->move(0, 0);
    }
    animation_ = new QPropertyAnimation(arriving, "pos", arriving);
    animation_->setDuration(SLIDE_DURATION);
    animation_->setStartValue(start);
    animation_->setEndValue(QPoint(0, 0));
    animation_->setEasingCurve(QEasingCurve::InOutCubic);
    animation_->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace relevio
