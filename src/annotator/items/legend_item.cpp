/*
 * Lays out and draws a block of text: a bold title, then one line per pair in the record's
 * "entries". update() may first refill the entries of a results legend from the project, then
 * measures them into bounds_, which boundingRect() returns and the selection frame reuses. paint()
 * reads the entries and fonts again and steps down the lines with the same metrics as
 * layout_rect(), so the two must change together.
 */
#include "annotator/items/legend_item.h"

#include "annotator/items/annotation_item_style.h"
#include "project/asbestos_results.h"
#include "project/project_manager.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace relevio {

LegendItem::LegendItem(RecordPtr record, ProjectManager* project_manager, QGraphicsItem* parent)
    : BaseAnnotationItem(std::move(record), parent), project_manager_(project_manager) {
    setFlag(ItemSendsGeometryChanges, true);
    update();
}

QFont LegendItem::title_font() const {
    QFont font(QString::fromLatin1(FONT_FAMILY));
    font.setPointSize(item_style::usable_point_size(TITLE_POINT_SIZE * model_->real("scale")));
    font.setBold(true);
    return font;
}

QFont LegendItem::entry_font() const {
    QFont font(QString::fromLatin1(FONT_FAMILY));
    font.setPointSize(item_style::usable_point_size(ENTRY_POINT_SIZE * model_->real("scale")));
    return font;
}

// Replaces the record's entries as a whole, so other entries stored in a results legend are lost
// once counts arrive. Without a project manager, or for another kind of legend, the record stays
// as it is.
void LegendItem::apply_results_counts() {
    if (!project_manager_ || !is_results_legend(*model_)) {
        return;
    }
    AsbestosResults::for_list(project_manager_->annotations, [this](const AsbestosResults& results) {
        model_->set_text_pairs("entries", results_legend_entries(results));
    });
}

void LegendItem::update() {
    // The scene must hear of the change while boundingRect() still returns the old bounds_, or its
    // index goes stale.
    prepareGeometryChange();
    // Runs before the measuring, so that bounds_ fits the refreshed entries.
    apply_results_counts();
    bounds_ = layout_rect();
    setPos(model_->point("position"));
    QGraphicsItem::update();
}

QRectF LegendItem::layout_rect() const {
    const auto entries = model_->text_pairs("entries");
    if (entries.isEmpty()) {
        // Without entries nothing is measured: the size is fixed, whatever the record's scale.
        return {0, 0, 100, 20};
    }
    const QFontMetricsF title_metrics(title_font());
    const QFontMetricsF entry_metrics(entry_font());
    qreal width = title_metrics.horizontalAdvance(QString::fromUtf8(TITLE));
    for (const auto& entry : entries) {
        width = std::max(width, entry_metrics.horizontalAdvance(entry.first));
    }
    const qreal height = title_metrics.height() + TITLE_GAP + entries.size() * entry_metrics.height();
    return {-FRAME_MARGIN, -FRAME_MARGIN, width + 2 * FRAME_MARGIN, height + 2 * FRAME_MARGIN};
}

QRectF LegendItem::boundingRect() const {
    return bounds_;
}

void LegendItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);

    const QFont title = title_font();
    const QFontMetricsF title_metrics(title);
    painter->setFont(title);
    painter->setPen(QColor(QStringLiteral("#000000")));
    // drawText places the baseline, so the ascent is added to bring the top of the line to y = 0.
    painter->drawText(QPointF(0, title_metrics.ascent()), QString::fromUtf8(TITLE));

    const QFont entry = entry_font();
    const QFontMetricsF entry_metrics(entry);
    painter->setFont(entry);
    qreal y = title_metrics.height() + TITLE_GAP;
    for (const auto& [text, color] : model_->text_pairs("entries")) {
        painter->setPen(QColor(color));
        painter->drawText(QPointF(0, y + entry_metrics.ascent()), text);
        y += entry_metrics.height();
    }

    if (isSelected()) {
        painter->setPen(item_style::selection_pen(1, Qt::DashLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bounds_);
    }
    painter->restore();
}

} // namespace relevio
