/*
 * Declares the start-up window whose progress, message and fades its caller drives; the text and
 * progress getters read the child widgets themselves, so there is no second copy to keep in step.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QPushButton;
class QVariantAnimation;

namespace relevio {

class PremiumProgressBar;

// The frameless start-up window: title bar, logo, version, message line and progress.
class AnimatedSplash : public QWidget {
    Q_OBJECT
public:
    // Without a logo file the splash shows the "RV" monogram.
    explicit AnimatedSplash(const QString& logo_path = QString(), QWidget* parent = nullptr);

    void set_progress(int value, const QString& message = QString());
    void update_message(const QString& message, int progress = -1);
    void show_with_fade(const QString& message);
    // The splash deletes itself once the fade ends, so its pointer must not be used after that.
    void fade_and_close(int delay_ms = 0);
    void force_close();
    void center_on_screen();

    QString message_text() const;
    QString percentage_text() const;
    int progress_value() const;
    bool has_logo() const { return has_logo_; }
    QString monogram_text() const;
    double gradient_offset() const { return gradient_offset_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build_title_bar();
    QWidget* build_content(const QString& logo_path);
    void start_looping_animations();
    void stop_looping_animations();
    void animate_opacity(double to, int duration_ms);
    void toggle_maximized();

    bool has_logo_ = false;
    // Runs from 0 to 1; written by each animation step and read when the content is painted.
    double gradient_offset_ = 0.0;
    // The plain pointers from here on are descendants of this widget, and Qt deletes them with it.
    QWidget* content_ = nullptr;
    QLabel* logo_label_ = nullptr;
    QLabel* message_label_ = nullptr;
    QLabel* percent_label_ = nullptr;
    QPushButton* maximize_button_ = nullptr;
    PremiumProgressBar* progress_bar_ = nullptr;
    QVariantAnimation* gradient_animation_ = nullptr;
    // Resets itself when an ended fade is deleted; a plain pointer would dangle between two fades.
    QPointer<QPropertyAnimation> opacity_animation_;
    QPoint drag_offset_;
    bool dragging_ = false;
};

} // namespace relevio
