#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QTimer;

namespace relevio {

// The status bar's compact progress of a long task, hidden until a task starts and hidden again a
// moment after it ends. Its "state" property ("idle", "active", "done") keys the style sheet.
class StatusProgressWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int DEFAULT_HIDE_DELAY_MS = 1200;

    explicit StatusProgressWidget(QWidget* parent = nullptr);

    // A negative maximum makes the bar indeterminate.
    void start(const QString& message, int maximum = -1);
    void set_value(int value);
    // An empty message keeps the current one; a delay of 0 or less hides at once.
    void finish(const QString& message = QString(), int delay_ms = DEFAULT_HIDE_DELAY_MS);

    QString state() const;
    QLabel* label() const { return label_; }
    QProgressBar* bar() const { return bar_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void set_state(const char* state);
    // A widget whose window is not shown gets no hide event: the state is set back here too.
    void hide_now();

    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QTimer* hide_timer_ = nullptr;
};

} // namespace relevio
