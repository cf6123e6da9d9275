#pragma once

#include "ui/welcome_colors.h"

#include <QFrame>
#include <QRect>

class QPropertyAnimation;

namespace relevio {

// One action card of the welcome screen: an icon, a title and a description; a left press emits
// clicked(). It lifts a little while the pointer is over it.
class WelcomeCard : public QFrame {
    Q_OBJECT
public:
    // `icon_path` is the file to show; a missing or unreadable file shows the card's symbol.
    WelcomeCard(const QString& title, const QString& description, const QString& icon_name,
                const QString& icon_path, const WelcomeColors& colors, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    const QString& description() const { return description_; }
    const QString& icon_name() const { return icon_name_; }
    const QString& icon_path() const { return icon_path_; }
    bool is_hovered() const { return hovered_; }

    // The symbol shown without an icon file: "+", "□", "▤", "?", or "●" for another name.
    static QString fallback_symbol(const QString& icon_name);

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void animate_to(const QRect& target);

    QString title_;
    QString description_;
    QString icon_name_;
    QString icon_path_;
    bool hovered_ = false;
    QRect resting_geometry_;
    QPropertyAnimation* animation_ = nullptr;
};

} // namespace relevio
