#pragma once

#include <QRectF>
#include <QWidget>

class QGraphicsView;

namespace relevio {

// A small overview of the annotator canvas in the status bar: the scene's extent with the visible
// area marked. A left click asks to centre the canvas on the scene point under it.
class MiniMapWidget : public QWidget {
    Q_OBJECT

public:
    static constexpr int WIDTH = 120;
    static constexpr int HEIGHT = 80;
    static constexpr int INSET = 2;

    explicit MiniMapWidget(QWidget* parent = nullptr);

    // The extent of the view's scene (its items, else its scene rectangle) and the view's visible area.
    void update_from_view(QGraphicsView* view);
    // The same with the bounds of the scene's items already known (gathering them sorts the scene).
    void update_from_view(QGraphicsView* view, const QRectF& items_bounds);
    // Only the frame of what the view shows: cheap enough to follow every scroll step.
    void update_frame_from_view(QGraphicsView* view);
    void set_scene_bounds(const QRectF& rect);
    void set_viewport_rect(const QRectF& rect);
    const QRectF& scene_bounds() const { return scene_bounds_; }
    const QRectF& viewport_rect() const { return viewport_rect_; }

    // The scene drawn centred in the inner rectangle at one scale for both axes.
    double scale() const;
    QPointF offset() const;
    QRectF inner_rect() const;
    // The widget rectangle where the viewport rectangle is drawn (empty when none is).
    QRect viewport_marker() const;
    // The scene point under a widget position; valid only with a drawable scene.
    QPointF scene_point_at(QPointF position) const;
    // True when part of the scene lies outside what the view shows: with all of it in view (or
    // nothing to show) there is nowhere to navigate to, and a map over the canvas only hides it.
    bool shows_a_hidden_part() const;

Q_SIGNALS:
    void navigate_requested(double x, double y);
    // shows_a_hidden_part() changed.
    void hidden_part_changed(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool has_drawable_scene() const;
    void announce_hidden_part();

    QRectF scene_bounds_;
    QRectF viewport_rect_;
    bool announced_hidden_part_ = false;
};

} // namespace relevio
