#pragma once

#include <QCursor>
#include <QFont>
#include <QGraphicsView>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QImage;
class QMimeData;

namespace relevio {

class BaseTool;
class BaseToolManager;
class CanvasStatusIndicators;

// The canvas of both editing tabs. It keeps the wheel (zoom about the cursor) and the middle button
// (panning) for itself and hands every other mouse event to the active tool of its tool manager;
// without a tool manager or an active tool it behaves as a plain graphics view. The right button is
// not a pan button: the polygon and wall tools finish their drawings on a right press.
class InteractiveGraphicsView : public QGraphicsView {
    Q_OBJECT

public:
    // Exact reciprocals, so that one step in and one step out return to the same scale.
    static constexpr double ZOOM_IN_FACTOR = 1.15;
    static constexpr double ZOOM_OUT_FACTOR = 0.8695652173913044;

    static constexpr int OVERLAY_MARGIN = 8;
    static constexpr int OVERLAY_CORNER_OFFSET = 10;
    static constexpr double OVERLAY_CORNER_RADIUS = 5.0;

    // Receives a dropped image and makes it the project's background (the view manager's
    // load_new_image_into_project, with no annotations). Returns false when nothing could take it,
    // in which case the drop gets the default handling.
    using ImageDropHandler = std::function<bool(const QImage& image)>;
    // Told, in French, why a dropped picture was refused (too large once converted, or claiming a
    // size its file cannot hold).
    using ImageRefusalHandler = std::function<void(const QString& reason)>;

    // The owner window is the parent given here; the view keeps reporting to it after a layout
    // re-parents the view. The tool manager, when given, must outlive the view or be replaced first.
    InteractiveGraphicsView(QGraphicsScene* scene, BaseToolManager* tool_manager, QWidget* owner_window);

    BaseToolManager* tool_manager() const { return tool_manager_; }
    void set_tool_manager(BaseToolManager* tool_manager) { tool_manager_ = tool_manager; }
    QWidget* owner_window() const { return owner_window_; }
    void set_image_drop_handler(ImageDropHandler handler) { image_drop_handler_ = std::move(handler); }
    void set_image_refusal_handler(ImageRefusalHandler handler) {
        image_refusal_handler_ = std::move(handler);
    }

    // The plain graphics-view handling of a mouse event (rubber band, hover, items' own clicks), for a
    // tool that passes on what it does not take itself: the edit tools.
    void default_press(QMouseEvent* event) { QGraphicsView::mousePressEvent(event); }
    void default_move(QMouseEvent* event) { QGraphicsView::mouseMoveEvent(event); }
    void default_release(QMouseEvent* event) { QGraphicsView::mouseReleaseEvent(event); }
    void default_double_click(QMouseEvent* event) { QGraphicsView::mouseDoubleClickEvent(event); }

    // Fits `rect` into the viewport, keeping its aspect ratio. A view not shown yet has no real size
    // (a project recovered at start-up is loaded before the window appears): the fit is then made
    // again at each resize once shown, until the user zooms, pans or clicks.
    void fit_to_rect(const QRectF& rect);
    bool has_pending_fit() const { return pending_fit_.has_value(); }

    bool is_panning() const { return panning_; }
    const QString& active_layer_text() const { return active_layer_text_; }
    // Viewport rectangle of the corner label; empty when no label is shown.
    QRect active_layer_label_rect() const;

    // The image a drop of this data would load: the image data when the data claims one, otherwise
    // the first local file with an image extension. Null when there is none or it cannot be decoded.
    static QImage image_from_drop(const QMimeData* data, QString* refusal = nullptr);

public Q_SLOTS:
    void setActiveLayerText(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The scene's focus item when it lies under that viewport point, else null.
    QGraphicsItem* focused_item_under(QPointF viewport_position) const;
    bool dispatch_to_tool(void (BaseTool::*handler)(QMouseEvent*), QMouseEvent* event);
    void start_pan(QPointF position);
    void pan_to(QPointF position);
    void end_pan();
    CanvasStatusIndicators* status_indicators() const;
    void report_cursor_position(QPoint viewport_position);
    void report_zoom();
    void refresh_mini_map();

    BaseToolManager* tool_manager_ = nullptr;
    QPointer<QWidget> owner_window_;
    ImageDropHandler image_drop_handler_;
    ImageRefusalHandler image_refusal_handler_;

    void apply_pending_fit();

    std::optional<QRectF> pending_fit_;
    bool panning_ = false;
    // A press went to the item being edited in place: its moves and release follow it there.
    bool editor_gesture_ = false;
    QPointF last_pan_point_;
    // The viewport's own cursor before the pan (a tool's cursor), absent when it had none.
    std::optional<QCursor> cursor_before_pan_;

    QString active_layer_text_;
    QFont overlay_font_;
};

} // namespace relevio
