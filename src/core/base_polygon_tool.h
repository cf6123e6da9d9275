#pragma once

#include "core/base_tool.h"
#include "core/preview_handle.h"
#include "core/records/record.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QGraphicsItem;

namespace relevio {

struct RecordSchema;

// The texts of the name asked when a polygon is finished.
struct PolygonPrompt {
    QString title;
    QString label;
    QString default_text;
};

class BasePolygonTool;

// Everything a polygon tool may change; all optional.
struct PolygonToolOptions {
    using ModelBuilder = std::function<RecordPtr(BasePolygonTool& tool, const QList<QPointF>& vertices)>;
    using CommandExecutor = std::function<void(BasePolygonTool& tool, const RecordPtr& record)>;
    // Returns a preview item already added to the tool's scene, or null.
    using PreviewFactory = std::function<QGraphicsItem*(BasePolygonTool& tool, const QList<QPointF>& points)>;

    // The record kind the default builder creates; without one nothing is built by default.
    const RecordSchema* model_class = nullptr;
    std::optional<PolygonPrompt> prompt;
    // Raised to at least 3.
    int min_vertices = 3;
    ModelBuilder model_builder;
    // Without one, a finished polygon is built and dropped.
    CommandExecutor command_executor;
    // Without one, the dashed outline of default_preview().
    PreviewFactory preview_factory;
    // Before the first vertex, and while drawing.
    std::optional<std::pair<QString, QString>> status_messages;
    // The first status message comes back once a polygon is finished or abandoned, instead of an
    // empty status bar; `too_few_message`, when set, says why a polygon of too few vertices was
    // not created.
    bool prompt_again = false;
    QString too_few_message;
};

// Click-by-click polygon drawing with a rubber-band last vertex. `points` holds the placed vertices
// followed by one floating vertex that follows the mouse; it is empty when idle.
class BasePolygonTool : public BaseTool {
public:
    static const std::pair<QString, QString>& DEFAULT_STATUS();
    static constexpr const char* DEFAULT_PREVIEW_COLOR = "#00A2E8";
    static constexpr int DEFAULT_PREVIEW_WIDTH = 2;

    BasePolygonTool(ToolOwner* owner, PolygonToolOptions options = {},
                    std::optional<ToolServices> services = std::nullopt);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_double_click(QMouseEvent* event) override;
    void on_key_press(QKeyEvent* event) override;

    // Creates the polygon when enough vertices were placed, otherwise discards it; then resets.
    void finalize_drawing() override;
    void update_preview();

    const QList<QPointF>& points() const { return points_; }
    QGraphicsItem* preview_item() const { return preview_.item(); }
    int min_vertices() const { return min_vertices_; }
    const std::pair<QString, QString>& status_messages() const { return status_messages_; }

    // The dashed, unfilled outline through all points, added to the tool's scene.
    static QGraphicsItem* default_preview(BasePolygonTool& tool, const QList<QPointF>& points);

protected:
    // Clears the points, the preview and the status bar; the tool stays active.
    void reset();
    // The default builder: fresh id, the vertices, and the name asked by the prompt if any.
    RecordPtr build_default_model(const QList<QPointF>& vertices);

private:
    void apply_options(PolygonToolOptions options);

    PolygonToolOptions options_;
    int min_vertices_ = 3;
    std::pair<QString, QString> status_messages_;
    QList<QPointF> points_;
    PreviewHandle preview_;
};

} // namespace relevio
