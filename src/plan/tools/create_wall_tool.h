#pragma once

#include "core/base_tool.h"
#include "core/preview_handle.h"
#include "plan/tools/wall_snapper.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <optional>

namespace relevio {

class PlanDrawerTab;

// Chained wall drawing: each click adds a wall from the last point, with end-point, alignment,
// 45-degree and grid snapping and their live aids. Digits typed while chaining, then Return, add a
// wall of exactly that many metres in the direction shown. A right click, a double-click or Escape
// ends the chain; the walls already drawn stay.
class CreateWallTool : public BaseTool {
public:
    static constexpr qreal INDICATOR_Z = 100;
    static constexpr qreal GUIDE_Z = 90;
    static constexpr qreal LABEL_Z = 110;
    static constexpr qreal PREVIEW_Z = 95;
    static constexpr qreal GUIDE_EXTENT = 10000;
    static constexpr qreal LABEL_OFFSET = 15;

    explicit CreateWallTool(PlanDrawerTab& tab);

    void activate() override;
    void deactivate() override;
    void on_press(QMouseEvent* event) override;
    void on_move(QMouseEvent* event) override;
    void on_double_click(QMouseEvent* event) override;
    void on_key_press(QKeyEvent* event) override;

    // Snaps against the walls of the scene and shows the aids of the rule that applied.
    QPointF get_snapped_pos(QPointF scene_pos, QPointF start_pos);
    // "{length} m | {angle}°", the angle counter-clockwise on screen in [0, 360).
    static QString feedback_text(QPointF from, QPointF to);

    const QList<QPointF>& points() const { return points_; }
    // The length being typed, as typed ("3,25"); empty when none.
    const QString& typed_length() const { return typed_length_; }
    // A typed length in metres ("3,25" or "3.25"); nothing when it is not a positive number.
    static std::optional<double> parse_length(const QString& text);
    const int grid_size;

    // The aids, or null when hidden items were removed by a scene rebuild.
    QGraphicsItem* snap_indicator() const { return indicator_.item(); }
    QGraphicsItem* vertical_guide() const { return vertical_guide_.item(); }
    QGraphicsItem* horizontal_guide() const { return horizontal_guide_.item(); }
    QGraphicsItem* feedback_label() const { return label_.item(); }
    QGraphicsItem* preview_line() const { return preview_.item(); }

private:
    void reset_tool_state();
    // An undo may take back walls of the chain: it goes on from the last one still drawn.
    void drop_undone_walls();
    void create_aids();
    void remove_aids();
    void hide_snap_aids();
    void apply_aids(const wall_snapping::Result& result);
    void update_feedback(QPointF raw, QPointF snapped);
    // Adds the wall from the chain's last point to `end` and goes on from there.
    void add_wall_to(QPointF end);
    // Digits, the decimal separator, Backspace and Return of a typed length; false for other keys.
    bool handle_length_key(QKeyEvent* event);
    void show_typed_length();

    PlanDrawerTab& tab_;
    QList<QPointF> points_;
    QStringList chain_ids_; // the wall drawn from each point to the next
    QString typed_length_;
    // Where the preview ends: a typed length follows its direction.
    QPointF preview_end_;
    PreviewHandle indicator_;
    PreviewHandle vertical_guide_;
    PreviewHandle horizontal_guide_;
    PreviewHandle label_;
    PreviewHandle preview_;
};

} // namespace relevio
