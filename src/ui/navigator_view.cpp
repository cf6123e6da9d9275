/*
 * Shows another view's scene in miniature and scrolls that view when the miniature is clicked or
 * dragged. Showing the widget connects it to the main view's scroll bars, viewport and scene;
 * hiding it takes these connections away. Their signals lead to update_navigator(), which refits
 * the miniature and stores the visible area, or to dropping the cached picture. Painting then lays
 * the cached picture down as background and the mark over it. Both views use the same scene
 * coordinates, so rectangles and points pass between them unconverted.
 */
#include "ui/navigator_view.h"

#include <QEvent>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace relevio {

namespace {
const QColor MARK_OUTLINE(255, 0, 0, 180);
const QColor MARK_FILL(255, 0, 0, 50);
} // namespace

NavigatorView::NavigatorView(QGraphicsView* main_view, QWidget* parent)
    : QGraphicsView(parent), main_view_(main_view) {
    setObjectName(QStringLiteral("NavigatorView"));
    setScene(&own_scene_);
    setInteractive(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHint(QPainter::Antialiasing);
    // The picture of the watched scene is its own cache; the mark moves on every pan.
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
}

// The members are destroyed before the QGraphicsView base, so the base lets go of own_scene_ here,
// while the scene still exists.
NavigatorView::~NavigatorView() {
    disconnect_signals();
    setScene(nullptr);
}

bool NavigatorView::main_view_usable() const {
    return main_view_ && main_view_->isVisible() && main_view_->scene();
}

void NavigatorView::connect_signals() {
    // The flag keeps repeated calls from connecting twice. The scene signals are taken from the
    // scene the main view has at this moment.
    if (connected_ || !main_view_) {
        return;
    }
    watched_viewport_ = main_view_->viewport();
    // Resizing the main view changes its visible area without necessarily moving a scroll bar, so
    // the viewport's resize events are watched too.
    watched_viewport_->installEventFilter(this);
    connections_.push_back(connect(main_view_->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                                   &NavigatorView::update_navigator));
    connections_.push_back(connect(main_view_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                   &NavigatorView::update_navigator));
    if (QGraphicsScene* scene = main_view_->scene()) {
        connections_.push_back(
            connect(scene, &QGraphicsScene::sceneRectChanged, this, &NavigatorView::update_navigator));
        // Any change of the watched scene makes the picture stale; it is drawn again at the next paint.
        connections_.push_back(connect(scene, &QGraphicsScene::changed, this, [this] {
            forget_picture();
            viewport()->update();
        }));
    }
    connected_ = true;
}

void NavigatorView::disconnect_signals() {
    for (const QMetaObject::Connection& connection : connections_) {
        disconnect(connection); // a connection already gone is simply ignored
    }
    connections_.clear();
    if (watched_viewport_) {
        watched_viewport_->removeEventFilter(this);
    }
    watched_viewport_.clear();
    connected_ = false;
}

void NavigatorView::update_navigator() {
    // With the main view hidden or without a scene, the last stored rectangle stays as it was.
    if (!main_view_usable()) {
        return;
    }
    const QRectF scene_rect = main_view_->scene()->sceneRect();
    // The picture depends on the scene rectangle, so it is dropped only when that differs; a mere
    // pan keeps it and just moves the mark.
    if (scene_rect != sceneRect()) {
        setSceneRect(scene_rect);
        forget_picture();
    }
    fitInView(scene_rect, Qt::KeepAspectRatio);
    view_rect_ = main_view_->mapToScene(main_view_->viewport()->rect()).boundingRect();
    viewport()->update();
}

void NavigatorView::forget_picture() {
    picture_valid_ = false;
}

// Returns the cached picture while the scene rectangle and its place in the viewport are unchanged
// and nobody has called forget_picture(). Otherwise it renders the watched scene again, at the
// resolution of the screen. An empty target gives a null image, which the caller has to test for.
const QImage& NavigatorView::scene_picture() {
    const QRectF source = sceneRect();
    const QRect target = mapFromScene(source).boundingRect();
    if (picture_valid_ && picture_scene_rect_ == source && picture_target_ == target) {
        return picture_;
    }
    picture_scene_rect_ = source;
    picture_target_ = target;
    picture_valid_ = true;
    const qreal ratio = devicePixelRatioF();
    const QSize size = (QSizeF(target.size()) * ratio).toSize();
    if (size.isEmpty()) {
        picture_ = QImage();
        return picture_;
    }
    if (picture_.size() != size) {
        picture_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    }
    // With a ratio of 2, a target of 200 by 100 gets an image of 400 by 200 pixels, yet the
    // painter still works in 200 by 100 units. That is why the render target below is the unscaled
    // size.
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::transparent);
    QPainter painter(&picture_);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    main_view_->scene()->render(&painter, QRectF(QPointF(0, 0), QSizeF(target.size())), source,
                                Qt::IgnoreAspectRatio);
    return picture_;
}

void NavigatorView::drawBackground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawBackground(painter, rect);
    if (!main_view_ || !main_view_->scene() || !main_view_->viewport()->isVisible()) {
        return;
    }
    try {
        const QImage& picture = scene_picture();
        if (!picture.isNull()) {
            // The painter works in scene coordinates here, so the picture is placed by its scene
            // rectangle and the view's transform brings it back to its pixel size.
            painter->drawImage(picture_scene_rect_, picture);
        }
    } catch (const std::exception&) {
        // The overview is a convenience: a scene that fails to draw leaves it blank.
    }
}

void NavigatorView::drawForeground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawForeground(painter, rect);
    if (view_rect_.isEmpty()) {
        return;
    }
    painter->save();
    QPen pen(MARK_OUTLINE, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // A cosmetic pen stays 2 pixels wide at any zoom; otherwise the width would count in scene
    // units and shrink with the miniature.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(MARK_FILL);
    painter->drawRect(view_rect_);
    painter->restore();
}

// Moving the main view changes its scroll bars, and while connected their signals bring the mark
// along, so nothing is redrawn from here.
void NavigatorView::centre_main_view_at(QPoint position) {
    if (main_view_) {
        main_view_->centerOn(mapToScene(position));
    }
}

void NavigatorView::mousePressEvent(QMouseEvent* event) {
    centre_main_view_at(event->position().toPoint());
    event->accept();
}

void NavigatorView::mouseMoveEvent(QMouseEvent* event) {
    // The comparison is exact: dragging with a second button held down as well does not move the
    // main view.
    if (event->buttons() == Qt::LeftButton) {
        centre_main_view_at(event->position().toPoint());
    }
    event->accept();
}

void NavigatorView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    connect_signals();
    update_navigator();
}

void NavigatorView::hideEvent(QHideEvent* event) {
    QGraphicsView::hideEvent(event);
    disconnect_signals();
}

void NavigatorView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    forget_picture();
    update_navigator();
}

bool NavigatorView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watched_viewport_ && event->type() == QEvent::Resize) {
        update_navigator();
    }
    // The event is passed on rather than consumed, so the main view still handles its own resize.
    return QGraphicsView::eventFilter(watched, event);
}

} // namespace relevio
