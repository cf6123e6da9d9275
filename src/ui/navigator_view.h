#pragma once

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QRectF>

#include <vector>

namespace relevio {

// An overview of a canvas: the whole scene of the main view it watches, drawn small, with the area
// that view shows marked in red. Clicking or dragging with the left button centres the main view on
// the point under the pointer. The navigator's own scene stays empty: the watched scene is drawn as
// its background, so items are never copied.
//
// The watched scene is drawn once into a picture of the navigator's size and that picture is reused
// until the scene changes or the navigator is resized: panning the main view only moves the mark.
class NavigatorView : public QGraphicsView {
    Q_OBJECT

public:
    explicit NavigatorView(QGraphicsView* main_view, QWidget* parent = nullptr);
    ~NavigatorView() override;

    QGraphicsView* main_view() const { return main_view_; }
    const QRectF& view_rect() const { return view_rect_; }
    bool is_connected() const { return connected_; }

    void connect_signals();
    void disconnect_signals();

public Q_SLOTS:
    void update_navigator();

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool main_view_usable() const;
    void centre_main_view_at(QPoint position);
    void forget_picture();
    // The watched scene drawn over the navigator's viewport area of its scene rectangle.
    const QImage& scene_picture();

    QPointer<QGraphicsView> main_view_;
    QGraphicsScene own_scene_;
    QRectF view_rect_;
    bool connected_ = false;
    std::vector<QMetaObject::Connection> connections_;
    QPointer<QObject> watched_viewport_;

    QImage picture_;
    QRectF picture_scene_rect_;
    QRect picture_target_;
    bool picture_valid_ = false;
};

} // namespace relevio
