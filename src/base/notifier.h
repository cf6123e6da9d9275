#pragma once

#include <QString>

class QWidget;

namespace relevio {

// Toast kinds; any other text is shown as "info".
inline constexpr const char* TOAST_SUCCESS = "success";
inline constexpr const char* TOAST_ERROR = "error";
inline constexpr const char* TOAST_WARNING = "warning";
inline constexpr const char* TOAST_INFO = "info";

// What a window offers the code below it to tell the user something without asking anything: short
// notifications and the status-bar progress of a long task. Implemented by the main window; code of
// the lower layers finds it from any widget of that window (find_notifier), so it never needs the
// window's own header. Headless windows and widgets without such a window simply show nothing.
class Notifier {
public:
    virtual ~Notifier() = default;

    // `text` is shown as plain text: it may hold file names.
    virtual void show_toast(const QString& kind, const QString& text) = 0;

    // A long task in the status bar: a negative maximum means an unknown length.
    virtual void begin_status_task(const QString& message, int maximum) = 0;
    virtual void update_status_task(int value) = 0;
    // An empty message keeps the last one; the bar hides after `delay_ms` (at once when 0 or less).
    virtual void end_status_task(const QString& message, int delay_ms = 1200) = 0;

protected:
    Notifier() = default;
    Notifier(const Notifier&) = default;
    Notifier& operator=(const Notifier&) = default;
};

// The notifier of the window holding `widget` (the widget itself when it is one), or null.
Notifier* find_notifier(QWidget* widget);

// Shorthands that do nothing when `widget` has no notifier.
void raise_toast(QWidget* widget, const QString& kind, const QString& text);

} // namespace relevio
