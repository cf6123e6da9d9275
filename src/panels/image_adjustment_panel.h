#pragma once

#include <QVariantMap>
#include <QWidget>

class QCheckBox;
class QPushButton;
class QSlider;

namespace relevio {

// Brightness, contrast and black-and-white of the annotator's background. The panel only holds
// the values and reports each change; the view applies them to the unadjusted picture.
class ImageAdjustmentPanel : public QWidget {
    Q_OBJECT
public:
    explicit ImageAdjustmentPanel(QWidget* parent = nullptr);

    // {"brightness", "contrast", "grayscale"}: the sliders' positions / 100 and the box.
    QVariantMap get_values() const;
    // Each slider goes to the position nearest to value × 100, within 50..150; a missing value is
    // 1.0 (false for "grayscale"). Notifies once per control that actually moves.
    void set_values(const QVariantMap& values);
    void reset_values();
    // Sliders, box and button are usable only while there is a background to adjust.
    void update_state(bool enabled);

    // A slider is held by the pointer: its steps are previews until it is let go.
    bool is_dragging() const;

    QSlider* brightness_slider() const { return brightness_; }
    QSlider* contrast_slider() const { return contrast_; }
    QCheckBox* grayscale_box() const { return grayscale_; }
    QPushButton* reset_button() const { return reset_; }

Q_SIGNALS:
    // A slider moved (every step of a drag) or the box changed.
    void values_changed();
    // A slider dragged with the pointer was let go.
    void drag_finished();

private:
    QSlider* brightness_;
    QSlider* contrast_;
    QCheckBox* grayscale_;
    QPushButton* reset_;
};

} // namespace relevio
