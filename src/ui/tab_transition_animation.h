#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QPropertyAnimation>
class QStackedWidget;

namespace relevio {

// Slides the page being shown into a stacked widget from one side, over 300 ms.
class TabTransitionAnimation : public QObject {
    Q_OBJECT

public:
    static constexpr int SLIDE_DURATION = 300;

    explicit TabTransitionAnimation(QStackedWidget* stacked_widget);

    // `direction`: "right" places the new page one width to the left and slides it right, "left" the
    // reverse, "auto" slides right toward a higher index. Equal or negative indices do nothing.
    void animate_transition(int from_index, int to_index, const QString& direction = QStringLiteral("auto"));

    bool is_running() const;
    QPropertyAnimation* current_animation() const { return animation_; }

private:
    QPointer<QStackedWidget> stack_;
    QPointer<QPropertyAnimation> animation_;
};

} // namespace relevio
