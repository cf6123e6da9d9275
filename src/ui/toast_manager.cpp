#include "ui/toast_manager.h"

#include "ui/toast_notification.h"

#include <QWidget>

namespace relevio {

ToastManager& ToastManager::instance() {
    static ToastManager manager;
    return manager;
}

void ToastManager::forget_closed() {
    toasts_.removeIf([](const QPointer<ToastNotification>& toast) { return !toast || !toast->isVisible(); });
}

QList<ToastNotification*> ToastManager::visible_toasts() const {
    QList<ToastNotification*> shown;
    for (const QPointer<ToastNotification>& toast : toasts_) {
        if (toast && toast->isVisible()) {
            shown.append(toast);
        }
    }
    return shown;
}

// The new toast takes the lowest place; the latest toasts of the same window stand above it, newest
// lowest, each 10 pixels above the next, so that none covers another. Toasts of that window beyond
// the stack leave early rather than pile up under it.
void ToastManager::restack_above(const ToastNotification& newest, QWidget* parent) {
    QList<ToastNotification*> same_window;
    for (ToastNotification* toast : visible_toasts()) {
        if (toast != &newest && toast->parentWidget() == parent) {
            same_window.append(toast);
        }
    }
    int lift = newest.height() + STACK_GAP;
    int stacked = 1;
    for (auto it = same_window.rbegin(); it != same_window.rend(); ++it) {
        ToastNotification* toast = *it;
        if (stacked >= MAX_STACKED) {
            toast->dismiss();
            continue;
        }
        toast->settle_at(toast->resting_place(lift));
        lift += toast->height() + STACK_GAP;
        ++stacked;
    }
}

ToastNotification* ToastManager::show(const QString& message, const QString& kind, QWidget* parent) {
    forget_closed();
    auto* toast = new ToastNotification(message, kind, parent);
    if (parent) {
        restack_above(*toast, parent);
    }
    toast->present();
    toasts_.append(toast);
    forget_closed();
    return toast;
}

ToastNotification* ToastManager::show_success(const QString& message, QWidget* parent) {
    return show(message, QStringLiteral("success"), parent);
}

ToastNotification* ToastManager::show_error(const QString& message, QWidget* parent) {
    return show(message, QStringLiteral("error"), parent);
}

ToastNotification* ToastManager::show_info(const QString& message, QWidget* parent) {
    return show(message, QStringLiteral("info"), parent);
}

ToastNotification* ToastManager::show_warning(const QString& message, QWidget* parent) {
    return show(message, QStringLiteral("warning"), parent);
}

} // namespace relevio
