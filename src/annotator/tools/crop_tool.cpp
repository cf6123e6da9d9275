/*
 * Follows one left-button drag from press to release with a dashed preview rectangle, which is
 * also where the selected area is read from. drag_start_ and the preview are set together on press
 * and dropped together by reset. Once the question has been answered, yes or no, control passes to
 * the default tool, while a selection that is too small leaves this tool active for another try.
 */
#include "annotator/tools/crop_tool.h"

#include "annotator/tools/tool_manager.h"
#include "base/user_dialogs.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QMouseEvent>
#include <QPen>

namespace relevio {

CropTool::CropTool(ToolOwner* owner, ToolManager& manager) : BaseTool(owner), manager_(manager) {}

void CropTool::activate() {
    reset();
}

void CropTool::deactivate() {
    reset();
}

void CropTool::reset() {
    preview_.clear();
    drag_start_.reset();
}

void CropTool::on_press(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    reset();
    const QPointF start = scene_pos(event);
    drag_start_ = start;
    QPen pen(QColor(QStringLiteral("#0078D4")), 2);
    pen.setStyle(Qt::DashLine);
    auto* rect = new QGraphicsRectItem(QRectF(start, start));
    rect->setPen(pen);
    rect->setBrush(QColor(0, 120, 212, 40));
    preview_.show(scene(), rect);
}

void CropTool::on_move(QMouseEvent* event) {
    auto* rect = dynamic_cast<QGraphicsRectItem*>(preview_.item());
    if (!rect || !drag_start_) {
        return;
    }
    // Normalizing allows a drag in any direction: from (100, 80) to (40, 20) it gives a 60 by 60
    // rectangle at (40, 20). Without it the sides would be negative and fail the minimum size test
    // on release.
    rect->setRect(QRectF(*drag_start_, scene_pos(event)).normalized());
}

void CropTool::on_release(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    auto* preview = dynamic_cast<QGraphicsRectItem*>(preview_.item());
    if (!preview || !drag_start_) {
        reset();
        return;
    }
    // A copy, because the preview it comes from is cleared before the crop hook receives the
    // rectangle.
    const QRectF rect = preview->rect();
    // One short side is enough to drop the selection, so 200 by 9 is refused like a plain click.
    if (rect.width() < MIN_SIDE || rect.height() < MIN_SIDE) {
        reset();
        return;
    }
    // The rectangle stays on the canvas while the question is open: the user answers looking at it.
    const bool confirmed = ask_yes_no(
        dialog_parent(), QStringLiteral("Confirmer le rognage"),
        QStringLiteral("Rogner l'image selon cette sélection ?"), QStringLiteral("no"),
        QStringLiteral(
            "Les annotations hors de la zone seront perdues. Cette action est annulable (Ctrl+Z)."));
    preview_.clear();
    if (confirmed && manager_.hooks().crop) {
        manager_.hooks().crop(rect);
    }
    reset();
    if (manager_.hooks().activate_default_tool) {
        manager_.hooks().activate_default_tool();
    }
}

} // namespace relevio
