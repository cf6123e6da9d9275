#pragma once

#include "core/base_tool.h"
#include "core/preview_handle.h"

#include <QList>
#include <QPointF>
#include <optional>

namespace relevio {

class ToolManager;

// Draws a translucent highlight: a polygon click by click (finished by a double-click), or a
// rectangle or ellipse by a drag. The mode is read from the annotator's highlight mode at every
// event, so changing it mid-gesture reinterprets the points gathered so far.
class CreateHighlightTool : public BaseTool {
public:
    static constexpr double MIN_DRAG_LENGTH = 5.0; // Manhattan length, scene units
    static constexpr int MIN_POLYGON_VERTICES = 3;
    static constexpr const char* PREVIEW_ID = "preview";

    CreateHighlightTool(MainWindow* owner, ToolManager& manager);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_release(QMouseEvent* event) override;
    void on_double_click(QMouseEvent* event) override;
    // A tool switch creates a drawing that is long enough, as a finish would.
    void finalize_drawing() override;

    const QList<QPointF>& points() const { return points_; }
    QGraphicsItem* preview_item() const { return preview_.item(); }

private:
    QString mode() const;
    bool is_polygon_mode() const;
    void update_preview();
    void finish();
    // Forgets the drawing; hover tracking stays as it is.
    void discard();

    ToolManager& manager_;
    QList<QPointF> points_;
    std::optional<QPointF> drag_start_;
    PreviewHandle preview_;
};

} // namespace relevio
