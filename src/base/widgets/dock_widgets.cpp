/*
 * Provides dock panels that scroll their content, with a fade on showing. The content lives in a
 * holder widget inside the scroll area, so it can be swapped while the scroll area stays. The two
 * concrete docks add their object names, allowed areas, scroll policy and width reporting.
 */
#include "base/widgets/dock_widgets.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace relevio {

ScrollingDockWidget::ScrollingDockWidget(const QString& title, const QString& object_name, QWidget* parent)
    : QDockWidget(title, parent), scroll_area_(new QScrollArea(this)), holder_(new QWidget),
      layout_(new QVBoxLayout(holder_)) {
    setObjectName(object_name);
    scroll_area_->setFrameShape(QFrame::NoFrame);
    scroll_area_->setWidgetResizable(true);
    layout_->setContentsMargins(0, 0, 0, 0);
    scroll_area_->setWidget(holder_);
    setWidget(scroll_area_);
}

// Null is accepted and leaves the dock empty.
void ScrollingDockWidget::set_content_widget(QWidget* widget) {
    while (QLayoutItem* item = layout_->takeAt(0)) {
        if (QWidget* previous = item->widget()) {
            previous->hide();
            // Without a parent the old widget is no longer destroyed with the holder, so its owner
            // must keep it. Deleting the layout item below does not delete the widget.
            previous->setParent(nullptr);
        }
        delete item;
    }
    content_ = widget;
    if (widget) {
        layout_->addWidget(widget);
        widget->show();
    }
}

void ScrollingDockWidget::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    // Window opacity only shows on a floating dock; a docked one appears at once.
    if (fade_ && fade_->state() == QAbstractAnimation::Running) {
        return;
    }
    auto* animation = new QPropertyAnimation(this, "windowOpacity", this);
    animation->setDuration(200);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    // The animation deletes itself when it stops, and the QPointer then becomes null, so the check
    // above never meets a dangling pointer.
    fade_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

ToolsDockWidget::ToolsDockWidget(const QString& title, QWidget* parent)
    : ScrollingDockWidget(title, QStringLiteral("ToolsDock"), parent) {
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
}

PropertiesDockWidget::PropertiesDockWidget(const QString& title, QWidget* parent)
    : ScrollingDockWidget(title, QStringLiteral("PropertiesDock"), parent) {
    scroll_area()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void PropertiesDockWidget::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    // Widths of a floating dock are not reported.
    if (!isFloating()) {
        Q_EMIT widthChanged(event->size().width());
    }
}

} // namespace relevio
