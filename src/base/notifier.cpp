/*
 * Climbs from a widget through its parents to the nearest one that is also a Notifier; raise_toast
 * passes its toast there, or drops it.
 */
#include "base/notifier.h"

#include <QWidget>

namespace relevio {

Notifier* find_notifier(QWidget* widget) {
    for (QWidget* candidate = widget; candidate; candidate = candidate->parentWidget()) {
        // The cast crosses from QWidget to an unrelated base, so it depends on the object's
        // run-time type.
        if (auto* notifier = dynamic_cast<Notifier*>(candidate)) {
            return notifier;
        }
    }
    return nullptr;
}

void raise_toast(QWidget* widget, const QString& kind, const QString& text) {
    if (Notifier* notifier = find_notifier(widget)) {
        notifier->show_toast(kind, text);
    }
}

} // namespace relevio
