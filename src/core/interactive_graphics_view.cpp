#include "core/interactive_graphics_view.h"

#include "core/base_tool.h"
#include "core/base_tool_manager.h"
#include "core/canvas_status_indicators.h"
#include "core/picture_reading.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGraphicsItem>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QUrl>
#include <QWheelEvent>

#include <array>

namespace relevio {

namespace {

constexpr std::array<const char*, 8> DROPPABLE_IMAGE_EXTENSIONS = {".png", ".jpg",  ".jpeg", ".bmp",
                                                                   ".gif", ".webp", ".tif",  ".tiff"};

bool has_droppable_image_extension(const QString& path) {
    const QString lower = path.toLower();
    for (const char* extension : DROPPABLE_IMAGE_EXTENSIONS) {
        if (lower.endsWith(QLatin1String(extension)))
            return true;
    }
    return false;
}

const QColor OVERLAY_BACKGROUND(0, 0, 0, 120);
const QColor OVERLAY_TEXT_COLOR(255, 255, 255);

} // namespace

InteractiveGraphicsView::InteractiveGraphicsView(QGraphicsScene* scene, BaseToolManager* tool_manager,
                                                 QWidget* owner_window)
    : QGraphicsView(scene, owner_window), tool_manager_(tool_manager), owner_window_(owner_window),
      overlay_font_(QStringLiteral("Segoe UI"), 10, QFont::Bold) {
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The wheel zoom keeps the point under the cursor itself; an anchor would fight it.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setCacheMode(QGraphicsView::CacheBackground);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The owner decides what the menu holds; the request carries viewport coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

void InteractiveGraphicsView::setActiveLayerText(const QString& text) {
    if (text == active_layer_text_)
        return;
    active_layer_text_ = text;
    viewport()->update();
}

QRect InteractiveGraphicsView::active_layer_label_rect() const {
    if (active_layer_text_.isEmpty())
        return {};
    QRect box = QFontMetrics(overlay_font_)
                    .boundingRect(active_layer_text_)
                    .adjusted(-OVERLAY_MARGIN, -OVERLAY_MARGIN, OVERLAY_MARGIN, OVERLAY_MARGIN);
    box.moveTo(OVERLAY_CORNER_OFFSET, viewport()->height() - box.height() - OVERLAY_CORNER_OFFSET);
    return box;
}

void InteractiveGraphicsView::fit_to_rect(const QRectF& rect) {
    fitInView(rect, Qt::KeepAspectRatio);
    if (isVisible()) {
        pending_fit_.reset();
        report_zoom();
    } else {
        pending_fit_ = rect;
    }
}

void InteractiveGraphicsView::apply_pending_fit() {
    if (pending_fit_ && isVisible() && !viewport()->size().isEmpty()) {
        fitInView(*pending_fit_, Qt::KeepAspectRatio);
        report_zoom();
    }
}

void InteractiveGraphicsView::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    apply_pending_fit();
}

void InteractiveGraphicsView::showEvent(QShowEvent* event) {
    QGraphicsView::showEvent(event);
    apply_pending_fit();
}

bool InteractiveGraphicsView::dispatch_to_tool(void (BaseTool::*handler)(QMouseEvent*), QMouseEvent* event) {
    if (!tool_manager_)
        return false;
    BaseTool* tool = tool_manager_->get_active_tool();
    if (!tool)
        return false;
    (tool->*handler)(event);
    return true;
}

QGraphicsItem* InteractiveGraphicsView::focused_item_under(QPointF viewport_position) const {
    QGraphicsItem* focused = scene() ? scene()->focusItem() : nullptr;
    if (!focused) {
        return nullptr;
    }
    const QPointF local = focused->mapFromScene(mapToScene(viewport_position.toPoint()));
    return focused->contains(local) ? focused : nullptr;
}

void InteractiveGraphicsView::mousePressEvent(QMouseEvent* event) {
    pending_fit_.reset(); // the user has started working in this view
    if (event->button() == Qt::MiddleButton) {
        start_pan(event->position());
        event->accept();
        return;
    }
    // An item holding the keyboard focus is being edited in place (a text): presses on it place its
    // caret, and a press anywhere else ends the edit before any tool sees the press.
    if (focused_item_under(event->position())) {
        editor_gesture_ = true;
        QGraphicsView::mousePressEvent(event);
        return;
    }
    if (scene() && scene()->focusItem()) {
        scene()->setFocusItem(nullptr);
    }
    if (dispatch_to_tool(&BaseTool::on_press, event))
        return;
    QGraphicsView::mousePressEvent(event);
}

void InteractiveGraphicsView::mouseMoveEvent(QMouseEvent* event) {
    if (panning_) {
        pan_to(event->position());
        event->accept();
        return;
    }
    report_cursor_position(event->position().toPoint());
    refresh_mini_map();
    if (editor_gesture_) {
        QGraphicsView::mouseMoveEvent(event); // selecting text inside the edited item
        return;
    }
    if (dispatch_to_tool(&BaseTool::on_move, event))
        return;
    QGraphicsView::mouseMoveEvent(event);
}

void InteractiveGraphicsView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        end_pan();
        event->accept();
        return;
    }
    if (editor_gesture_) {
        editor_gesture_ = false;
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    if (dispatch_to_tool(&BaseTool::on_release, event))
        return;
    QGraphicsView::mouseReleaseEvent(event);
}

void InteractiveGraphicsView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt turns the second of two quick presses into a double-click; for the middle button that press
    // must still start a pan, or a quick second drag would do nothing.
    if (event->button() == Qt::MiddleButton) {
        start_pan(event->position());
        event->accept();
        return;
    }
    if (focused_item_under(event->position())) {
        editor_gesture_ = true;
        QGraphicsView::mouseDoubleClickEvent(event); // selects a word of the edited text
        return;
    }
    if (dispatch_to_tool(&BaseTool::on_double_click, event))
        return;
    QGraphicsView::mouseDoubleClickEvent(event);
}

void InteractiveGraphicsView::start_pan(QPointF position) {
    if (!panning_) {
        cursor_before_pan_.reset();
        if (viewport()->testAttribute(Qt::WA_SetCursor))
            cursor_before_pan_ = viewport()->cursor();
    }
    panning_ = true;
    last_pan_point_ = position;
    viewport()->setCursor(Qt::ClosedHandCursor);
}

void InteractiveGraphicsView::pan_to(QPointF position) {
    const QPointF delta = position - last_pan_point_;
    // Truncated toward zero: the scroll bars hold whole pixels.
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() - static_cast<int>(delta.x()));
    verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(delta.y()));
    last_pan_point_ = position;
}

void InteractiveGraphicsView::end_pan() {
    if (!panning_)
        return;
    panning_ = false;
    // Give back the cursor the active tool had before the pan, unless someone (a tool switch during
    // the pan) has set another one meanwhile.
    const bool still_pan_cursor =
        viewport()->testAttribute(Qt::WA_SetCursor) && viewport()->cursor().shape() == Qt::ClosedHandCursor;
    if (still_pan_cursor) {
        if (cursor_before_pan_)
            viewport()->setCursor(*cursor_before_pan_);
        else
            viewport()->unsetCursor();
    }
    cursor_before_pan_.reset();
}

void InteractiveGraphicsView::wheelEvent(QWheelEvent* event) {
    // One factor per event whatever the delta; a purely horizontal gesture has a zero vertical delta
    // and zooms out.
    const double factor = event->angleDelta().y() > 0 ? ZOOM_IN_FACTOR : ZOOM_OUT_FACTOR;
    pending_fit_.reset();
    const QPoint position = event->position().toPoint();
    const QPointF before = mapToScene(position);
    scale(factor, factor);
    const QPointF after = mapToScene(position);
    translate(after.x() - before.x(), after.y() - before.y());
    report_zoom();
    refresh_mini_map();
    event->accept();
}

void InteractiveGraphicsView::scrollContentsBy(int dx, int dy) {
    QGraphicsView::scrollContentsBy(dx, dy);
    // A minimal update scrolls the painted pixels, label included, and repaints only the exposed band;
    // the label stays fixed in the corner, so both its copy and its place must be repainted.
    const QRect label = active_layer_label_rect();
    if (!label.isEmpty())
        viewport()->update(label.united(label.translated(dx, dy)));
}

void InteractiveGraphicsView::drawForeground(QPainter* painter, const QRectF& rect) {
    QGraphicsView::drawForeground(painter, rect);
    const QRect box = active_layer_label_rect();
    if (box.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->resetTransform();
    painter->setPen(Qt::NoPen);
    painter->setBrush(OVERLAY_BACKGROUND);
    painter->drawRoundedRect(box, OVERLAY_CORNER_RADIUS, OVERLAY_CORNER_RADIUS);
    painter->setFont(overlay_font_);
    painter->setPen(OVERLAY_TEXT_COLOR);
    painter->drawText(box, Qt::AlignCenter, active_layer_text_);
    painter->restore();
}

CanvasStatusIndicators* InteractiveGraphicsView::status_indicators() const {
    return dynamic_cast<CanvasStatusIndicators*>(owner_window_.data());
}

void InteractiveGraphicsView::report_cursor_position(QPoint viewport_position) {
    if (CanvasStatusIndicators* indicators = status_indicators()) {
        const QPointF scene_position = mapToScene(viewport_position);
        indicators->set_cursor_position(scene_position.x(), scene_position.y());
    }
}

void InteractiveGraphicsView::report_zoom() {
    if (CanvasStatusIndicators* indicators = status_indicators())
        indicators->set_zoom(transform().m11() * 100.0);
}

void InteractiveGraphicsView::refresh_mini_map() {
    CanvasStatusIndicators* indicators = status_indicators();
    if (indicators && indicators->is_mini_map_visible())
        indicators->update_mini_map_from_view(this);
}

QImage InteractiveGraphicsView::image_from_drop(const QMimeData* data, QString* refusal) {
    if (!data)
        return {};
    if (data->hasImage()) {
        // A drop that claims an image but carries none is not rescued by its URLs.
        const QVariant image_data = data->imageData();
        QImage image;
        if (image_data.metaType() == QMetaType::fromType<QImage>())
            image = image_data.value<QImage>();
        else if (image_data.metaType() == QMetaType::fromType<QPixmap>())
            image = image_data.value<QPixmap>().toImage();
        const QString reason = decoded_picture_reason(image);
        if (!reason.isEmpty()) {
            if (refusal)
                *refusal = reason;
            return {};
        }
        return image;
    }
    if (data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            const QString path = url.toLocalFile();
            if (path.isEmpty() || !has_droppable_image_extension(path))
                continue;
            // Within the limits of any picture: a forged size is refused before it is decoded.
            QImage image;
            QString reason;
            bool too_large = false;
            if (read_picture(path, image, reason, &too_large))
                return image;
            if (refusal && too_large)
                *refusal = reason;
            return {};
        }
    }
    return {};
}

void InteractiveGraphicsView::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasImage() || event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QGraphicsView::dragEnterEvent(event);
}

void InteractiveGraphicsView::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasImage() || event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        return;
    }
    QGraphicsView::dragMoveEvent(event);
}

void InteractiveGraphicsView::dropEvent(QDropEvent* event) {
    QString refusal;
    QImage image = image_from_drop(event->mimeData(), &refusal);
    if (image.isNull() && !refusal.isEmpty()) {
        if (image_refusal_handler_)
            image_refusal_handler_(refusal);
        event->acceptProposedAction();
        return;
    }
    // Handed over as it is: the background keeps it in its own form, converted where it lies.
    if (!image.isNull() && image_drop_handler_ && image_drop_handler_(std::move(image))) {
        event->acceptProposedAction();
        return;
    }
    QGraphicsView::dropEvent(event);
}

} // namespace relevio
