#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>

class QLabel;

namespace relevio {

// The About box. Seven presses on the logo reveal one of a few sayings.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int SECRET_CLICK_COUNT = 7;

    explicit AboutDialog(const QPixmap& logo_pixmap, QWidget* parent = nullptr);

    static const QStringList& sayings();
    // The built-in information logo, a null pixmap when it cannot be decoded.
    static QPixmap info_logo();

    QLabel* logo_label() const { return logo_label_; }
    int logo_click_count() const { return logo_clicks_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reveal_saying();

    QLabel* logo_label_ = nullptr;
    int logo_clicks_ = 0;
};

} // namespace relevio
