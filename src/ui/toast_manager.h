#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace relevio {

class ToastNotification;

// The one place that raises toasts for the whole application and keeps those still on screen, so
// that a new toast stacks below the ones already shown instead of covering them.
class ToastManager {
public:
    // At most this many of the latest toasts are kept stacked; older ones still shown fade out.
    static constexpr int MAX_STACKED = 5;
    static constexpr int STACK_GAP = 10;

    static ToastManager& instance();

    // `message` is plain text. Returns the toast, which deletes itself when it closes.
    ToastNotification* show(const QString& message, const QString& kind, QWidget* parent);
    ToastNotification* show_success(const QString& message, QWidget* parent);
    ToastNotification* show_error(const QString& message, QWidget* parent);
    ToastNotification* show_info(const QString& message, QWidget* parent);
    ToastNotification* show_warning(const QString& message, QWidget* parent);

    // The toasts still shown, oldest first.
    QList<ToastNotification*> visible_toasts() const;

private:
    ToastManager() = default;
    void forget_closed();
    void restack_above(const ToastNotification& newest, QWidget* parent);

    QList<QPointer<ToastNotification>> toasts_;
};

} // namespace relevio
