#pragma once

#include "core/records/record.h"

#include <QString>

class QGraphicsItem;

namespace relevio {

// What the move and scale commands need from the tab that issued them. Scenes are rebuilt while
// histories live on, so a command keeps record ids and asks the canvas, each time it runs, for the
// item that shows a record now; both the annotator and the plan drawer provide one of these.
class RecordCanvas {
public:
    virtual ~RecordCanvas() = default;

    // The item showing the record with that id on the tab's scene now, or null.
    virtual QGraphicsItem* find_item(const QString& id) const = 0;
    // The record an item shows; null for items that show none (background, previews).
    virtual RecordPtr record_of(const QGraphicsItem* item) const = 0;
    // Redraws the item from its record.
    virtual void refresh(QGraphicsItem* item) const = 0;
    // The tab's own record sequence, kept beside the project's (the plan drawer's), or null.
    virtual RecordList* own_records() const { return nullptr; }
    // The project's annotation and plan record sequences.
    virtual RecordList& annotation_records() const = 0;
    virtual RecordList& plan_records() const = 0;
    virtual void mark_as_unsaved() const = 0;

protected:
    RecordCanvas() = default;
    RecordCanvas(const RecordCanvas&) = default;
    RecordCanvas& operator=(const RecordCanvas&) = default;
};

} // namespace relevio
