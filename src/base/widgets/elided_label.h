#pragma once

#include <QLabel>
#include <QString>

namespace relevio {

// A one-line plain-text label that shortens its text with "…" to the width it is given instead of
// widening its layout or being cut off; the whole text stays in its tooltip and accessible name.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text, Qt::TextElideMode mode = Qt::ElideRight,
                         QWidget* parent = nullptr);

    void set_full_text(const QString& text);
    const QString& full_text() const { return full_text_; }
    // True when the text shown is shortened.
    bool is_elided() const { return text() != full_text_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString full_text_;
    Qt::TextElideMode mode_;
};

} // namespace relevio
