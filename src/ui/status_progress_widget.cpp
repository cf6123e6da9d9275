/*
 * Drives one label and one bar through the states idle, active and done: start shows them for a
 * new task, set_value advances the bar, and finish fills it and hides the row, at once or through
 * a single-shot timer. State changes pass through set_state, which also makes the style sheet look
 * at the widget and its two children again.
 */
#include "ui/status_progress_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>

namespace relevio {

StatusProgressWidget::StatusProgressWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusProgressWidget"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(8);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label_);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("StatusProgressBar"));
    bar_->setTextVisible(false);
    bar_->setFixedHeight(12);
    bar_->setRange(0, 1);
    bar_->setValue(1);
    layout->addWidget(bar_, 1);
    hide_timer_ = new QTimer(this);
    hide_timer_->setSingleShot(true);
    connect(hide_timer_, &QTimer::timeout, this, &StatusProgressWidget::hide_now);
    set_state("idle");
    hide();
}

QString StatusProgressWidget::state() const {
    return property("state").toString();
}

void StatusProgressWidget::set_state(const char* state) {
    setProperty("state", QString::fromLatin1(state));
    // Property selectors of the style sheet are only read again when the style is re-applied.
    style()->unpolish(this);
    style()->polish(this);
    for (QWidget* child : {static_cast<QWidget*>(label_), static_cast<QWidget*>(bar_)}) {
        style()->unpolish(child);
        style()->polish(child);
    }
    update();
}

void StatusProgressWidget::start(const QString& message, int maximum) {
    // A hide still pending from the previous finish would otherwise make the new task's progress
    // vanish midway.
    hide_timer_->stop();
    label_->setText(message);
    if (maximum < 0) {
        bar_->setRange(0, 0);
    } else {
        bar_->setRange(0, maximum);
        // finish leaves the value at 1, which setRange keeps when it fits, so a bar of 10 steps
        // would open at 1.
        bar_->setValue(0);
    }
    set_state("active");
    show();
}

void StatusProgressWidget::set_value(int value) {
    // A range of 0 to 0 is the busy bar; the first value turns it into a percentage, so 40 then
    // shows as 40 of 100.
    if (bar_->minimum() == 0 && bar_->maximum() == 0) {
        bar_->setRange(0, 100);
    }
    bar_->setValue(value);
}

void StatusProgressWidget::finish(const QString& message, int delay_ms) {
    if (!message.isEmpty()) {
        label_->setText(message);
    }
    bar_->setRange(0, 1);
    bar_->setValue(1);
    set_state("done");
    if (delay_ms <= 0) {
        hide_timer_->stop();
        hide_now();
    } else {
        hide_timer_->start(delay_ms);
    }
}

void StatusProgressWidget::hide_now() {
    hide();
    set_state("idle");
}

void StatusProgressWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    set_state("idle");
}

} // namespace relevio
