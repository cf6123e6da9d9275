#pragma once

#include <QLabel>

class QPropertyAnimation;

namespace relevio {

// The unsaved-work badge: a label whose text pulses (drawn again at a varying opacity) while the
// project has unsaved work.
class StatusBadge : public QLabel {
    Q_OBJECT
    Q_PROPERTY(double pulse_opacity READ pulse_opacity WRITE set_pulse_opacity)

public:
    static constexpr int PULSE_MS = 1500;

    explicit StatusBadge(const QString& text, QWidget* parent = nullptr);

    double pulse_opacity() const { return pulse_opacity_; }
    void set_pulse_opacity(double opacity);
    bool is_pulsing() const;

    void start_pulse();
    void stop_pulse();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double pulse_opacity_ = 1.0;
    QPropertyAnimation* pulse_ = nullptr;
};

} // namespace relevio
