/*
 * Shows where a view stands within its scene, as a marker in a small fixed panel, and turns a
 * click on the panel into a scene point. All drawing and hit testing derive from two rectangles in
 * scene coordinates, the scene's extent and the visible area, through one scale and one offset.
 * Each update stores a rectangle, asks for a repaint and then announces whether part of the scene
 * has become hidden or fully visible. The widget never moves the view itself: it emits the point
 * and leaves the scrolling to the receiver.
 */
#include "ui/mini_map_widget.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace relevio {

namespace {
const QColor BACKGROUND(40, 40, 40);
const QColor FRAME(100, 100, 100);
const QColor EMPTY_TEXT(150, 150, 150);
const QColor VIEWPORT_FILL(10, 132, 255, 180);
const QColor VIEWPORT_OUTLINE(10, 132, 255, 255);
constexpr double CORNER_RADIUS = 4.0;
} // namespace

MiniMapWidget::MiniMapWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MiniMapWidget"));
    setFixedSize(WIDTH, HEIGHT);
    setToolTip(QStringLiteral("Mini carte - Cliquez pour naviguer"));
    setCursor(Qt::PointingHandCursor);
}

void MiniMapWidget::update_from_view(QGraphicsView* view) {
    QGraphicsScene* scene = view ? view->scene() : nullptr;
    if (!scene) {
        return;
    }
    update_from_view(view, scene->itemsBoundingRect());
}

void MiniMapWidget::update_from_view(QGraphicsView* view, const QRectF& items_bounds) {
    if (!view || !view->scene()) {
        return;
    }
    // A scene without items, or whose items have no area, falls back to its scene rectangle.
    scene_bounds_ = items_bounds.isEmpty() ? view->scene()->sceneRect() : items_bounds;
    update_frame_from_view(view);
}

// Leaves the scene's extent as it was, so a full update or set_scene_bounds() must follow whenever
// the items' extent changes.
void MiniMapWidget::update_frame_from_view(QGraphicsView* view) {
    if (!view) {
        return;
    }
    // mapToScene() gives a polygon, which is slanted if the view is rotated; its bounding
    // rectangle is what gets marked.
    viewport_rect_ = view->mapToScene(view->viewport()->rect()).boundingRect();
    update();
    announce_hidden_part();
}

void MiniMapWidget::set_scene_bounds(const QRectF& rect) {
    scene_bounds_ = rect;
    update();
    announce_hidden_part();
}

void MiniMapWidget::set_viewport_rect(const QRectF& rect) {
    viewport_rect_ = rect;
    update();
    announce_hidden_part();
}

bool MiniMapWidget::shows_a_hidden_part() const {
    // A pixel of rounding at the edges of a fitted view is no hidden part.
    return has_drawable_scene() && !viewport_rect_.isEmpty() &&
           !viewport_rect_.adjusted(-1, -1, 1, 1).contains(scene_bounds_);
}

// Emits only on a change. The new state is stored first, so a slot that updates the map again does
// not set off the same signal twice.
void MiniMapWidget::announce_hidden_part() {
    const bool shown = shows_a_hidden_part();
    if (shown != announced_hidden_part_) {
        announced_hidden_part_ = shown;
        Q_EMIT hidden_part_changed(shown);
    }
}

QRectF MiniMapWidget::inner_rect() const {
    return QRectF(rect()).adjusted(INSET, INSET, -INSET, -INSET);
}

bool MiniMapWidget::has_drawable_scene() const {
    return !scene_bounds_.isEmpty() && scene_bounds_.width() > 0 && scene_bounds_.height() > 0;
}

// The smaller ratio wins so that both axes fit: the inner area is 116 × 76, so a scene of 1160 ×
// 380 gives min(0.1, 0.2) = 0.1. Zero means there is nothing to draw.
double MiniMapWidget::scale() const {
    if (!has_drawable_scene()) {
        return 0.0;
    }
    const QRectF inner = inner_rect();
    return std::min(inner.width() / scene_bounds_.width(), inner.height() / scene_bounds_.height());
}

// Measured from the inner rectangle's corner, not the widget's. The 1160 × 380 scene is drawn 116
// × 38, which gives (0, 19).
QPointF MiniMapWidget::offset() const {
    const QRectF inner = inner_rect();
    const double s = scale();
    return {(inner.width() - scene_bounds_.width() * s) / 2.0,
            (inner.height() - scene_bounds_.height() * s) / 2.0};
}

// For that scene at origin (0, 0), a view showing its right half, (580, 0) sized 580 × 380, is
// marked at (60, 21) sized 58 × 38. The result may reach beyond the panel; paintEvent() clips it.
QRect MiniMapWidget::viewport_marker() const {
    if (!has_drawable_scene() || viewport_rect_.isEmpty()) {
        return {};
    }
    const double s = scale();
    const QPointF origin =
        inner_rect().topLeft() + offset() + (viewport_rect_.topLeft() - scene_bounds_.topLeft()) * s;
    return QRectF(origin, viewport_rect_.size() * s).toRect();
}

// The inverse of the marker's mapping: (60, 21) leads back to (580, 0). It divides by scale(),
// hence the need for a drawable scene.
QPointF MiniMapWidget::scene_point_at(QPointF position) const {
    return (position - inner_rect().topLeft() - offset()) / scale() + scene_bounds_.topLeft();
}

void MiniMapWidget::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF inner = inner_rect();
    painter.setPen(QPen(FRAME, 1));
    painter.setBrush(BACKGROUND);
    painter.drawRoundedRect(inner, CORNER_RADIUS, CORNER_RADIUS);
    if (scene_bounds_.isEmpty()) {
        painter.setPen(EMPTY_TEXT);
        painter.drawText(inner, Qt::AlignCenter, QStringLiteral("Aucune\nscène"));
        return;
    }
    const QRect marker = viewport_marker();
    if (marker.isEmpty()) {
        return;
    }
    // A view wider than the scene would draw its frame over the map's border.
    painter.setClipRect(inner.adjusted(1, 1, -1, -1));
    painter.setBrush(VIEWPORT_FILL);
    painter.setPen(QPen(VIEWPORT_OUTLINE, 2));
    painter.drawRect(marker);
}

void MiniMapWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !has_drawable_scene()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF target = scene_point_at(event->position());
    Q_EMIT navigate_requested(target.x(), target.y());
    event->accept();
}

} // namespace relevio
