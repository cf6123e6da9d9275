#pragma once

#include "base/json.h"
#include "core/handle_type.h"
#include "core/records/record.h"

#include <QPointF>
#include <QString>

class QGraphicsItem;

namespace relevio {

// What the rest of the program may ask of any annotation item, whatever its toolkit base: the
// record it draws, a refresh from that record, the handle under a point and the layer rule.
// Items never own their record: the project's sequence (or a group record) holds it too.
class AnnotationItemProtocol {
public:
    virtual ~AnnotationItemProtocol() = default;

    const RecordPtr& model() const { return model_; }
    // The edit tool swaps in a copy of the record when it commits a drag; call update() after.
    void set_model(RecordPtr record) { model_ = std::move(record); }

    // Re-reads the record, recomputes geometry and position, schedules a repaint.
    virtual void update() = 0;

    // Zones and legends offer no handle picking: the edit tool never grabs them by a handle.
    virtual bool offers_handles() const { return true; }
    virtual FoundHandle get_handle_at(QPointF scene_pos) const;

    // Shown unless the record's layer exists and is hidden.
    virtual void update_visibility(const Json& layers);

    virtual QGraphicsItem& graphics_item() = 0;
    virtual const QGraphicsItem& graphics_item() const = 0;

protected:
    explicit AnnotationItemProtocol(RecordPtr record) : model_(std::move(record)) {}

    RecordPtr model_;
};

// The annotation protocol of a scene item, or null for any other item (background, overlay).
AnnotationItemProtocol* as_annotation_item(QGraphicsItem* item);
const AnnotationItemProtocol* as_annotation_item(const QGraphicsItem* item);

// Refreshes the item after its record changed; a group's child through its outermost group, which
// announces its own change of geometry before the child's new size changes the union it covers.
void refresh_annotation_item(AnnotationItemProtocol& item);

// The layer whose "id" is `layer_id` decides through its "visible" flag; a layer id that no
// layer has is visible, so records on a deleted layer never silently disappear.
bool is_layer_visible(const Json& layers, const QString& layer_id);

} // namespace relevio
