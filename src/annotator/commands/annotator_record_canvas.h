#pragma once

#include "core/record_canvas.h"

namespace relevio {

class AnnotatorContext;

// The annotator's side of the move and scale commands: items of the annotation scene, found by
// record id, and the project's annotation sequence.
class AnnotatorRecordCanvas : public RecordCanvas {
public:
    explicit AnnotatorRecordCanvas(AnnotatorContext& context) : context_(context) {}

    QGraphicsItem* find_item(const QString& id) const override;
    RecordPtr record_of(const QGraphicsItem* item) const override;
    void refresh(QGraphicsItem* item) const override;
    RecordList& annotation_records() const override;
    RecordList& plan_records() const override;
    void mark_as_unsaved() const override;

private:
    AnnotatorContext& context_;
};

} // namespace relevio
