/*
 * Keeps the whole text apart from the text on display and shortens it again whenever the text,
 * width, font or style changes.
 */
#include "base/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace relevio {

ElidedLabel::ElidedLabel(const QString& text, Qt::TextElideMode mode, QWidget* parent)
    : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored lets the layout squeeze the label below the width of its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    set_full_text(text);
}

void ElidedLabel::set_full_text(const QString& text) {
    full_text_ = text;
    setToolTip(text);
    setAccessibleName(text);
    elide();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const {
    // Room for an ellipsis and a letter or two: the layout, not the text, decides the width.
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("W…")), QLabel::minimumSizeHint().height()};
}

// Measured on the full text: a hint taken from the shortened one would keep the label narrow after
// room became available.
QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(full_text_) + contentsMargins().left() + contentsMargins().right(),
            QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        elide();
    }
}

void ElidedLabel::elide() {
    const int room = contentsRect().width();
    const QString shown = room > 0 ? QFontMetrics(font()).elidedText(full_text_, mode_, room) : full_text_;
    // Setting the same text again would ask for another layout pass, which could come back here
    // through resizeEvent.
    if (shown != text()) {
        setText(shown);
    }
}

} // namespace relevio
