/*
 * Gives record commands direct access to the annotator's current scene and project, with nothing
 * cached between calls. Items are searched by id at each call, so a rebuilt scene is no problem,
 * and without a scene no item is found.
 */
#include "annotator/commands/annotator_record_canvas.h"

#include "annotator/annotator_context.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "project/project_manager.h"

#include <QGraphicsScene>

namespace relevio {

QGraphicsItem* AnnotatorRecordCanvas::find_item(const QString& id) const {
    return context_.scene ? find_item_by_model_id(*context_.scene, id) : nullptr;
}

RecordPtr AnnotatorRecordCanvas::record_of(const QGraphicsItem* item) const {
    const AnnotationItemProtocol* annotation = as_annotation_item(item);
    return annotation ? annotation->model() : nullptr;
}

void AnnotatorRecordCanvas::refresh(QGraphicsItem* item) const {
    if (AnnotationItemProtocol* annotation = as_annotation_item(item)) {
        annotation->update();
    }
}

RecordList& AnnotatorRecordCanvas::annotation_records() const {
    // Returned by reference, so a caller's edits change the project itself; the context's project
    // manager must exist by then.
    return context_.project_manager->annotations;
}

RecordList& AnnotatorRecordCanvas::plan_records() const {
    return context_.project_manager->plan_objects;
}

void AnnotatorRecordCanvas::mark_as_unsaved() const {
    context_.mark_as_unsaved();
}

} // namespace relevio
