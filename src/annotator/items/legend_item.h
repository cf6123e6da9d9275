#pragma once

#include "annotator/items/base_annotation_item.h"

#include <QFont>

namespace relevio {

class ProjectManager;

// A legend block: the title, then one line per entry in the entry's colour, its top-left at the
// record's position. Never rotated, and offers no handle: the edit tool only moves it.
class LegendItem : public BaseAnnotationItem {
public:
    static constexpr const char* TITLE = "LÉGENDE";
    static constexpr const char* FONT_FAMILY = "Arial";
    static constexpr int TITLE_POINT_SIZE = 14;
    static constexpr int ENTRY_POINT_SIZE = 12;
    static constexpr qreal TITLE_GAP = 5;
    static constexpr qreal FRAME_MARGIN = 5;

    // The project manager (optional) lets a results legend count the project's results.
    explicit LegendItem(RecordPtr record, ProjectManager* project_manager = nullptr,
                        QGraphicsItem* parent = nullptr);

    void update() override;
    bool offers_handles() const override { return false; }

    QFont title_font() const;
    QFont entry_font() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF layout_rect() const;
    void apply_results_counts();

    ProjectManager* project_manager_;
    QRectF bounds_;
};

} // namespace relevio
