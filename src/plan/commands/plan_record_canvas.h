#pragma once

#include "core/record_canvas.h"

namespace relevio {

class PlanDrawerTab;

// The plan drawer's side of the move command: items of the plan scene, found by record id, and
// the tab's plan sequence (the project's own).
class PlanRecordCanvas : public RecordCanvas {
public:
    explicit PlanRecordCanvas(PlanDrawerTab& tab) : tab_(tab) {}

    QGraphicsItem* find_item(const QString& id) const override;
    RecordPtr record_of(const QGraphicsItem* item) const override;
    void refresh(QGraphicsItem* item) const override;
    RecordList* own_records() const override;
    RecordList& annotation_records() const override;
    RecordList& plan_records() const override;
    void mark_as_unsaved() const override;

private:
    PlanDrawerTab& tab_;
};

} // namespace relevio
