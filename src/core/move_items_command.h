#pragma once

#include "core/command.h"
#include "core/records/record.h"
#include "core/record_canvas.h"

#include <QPointF>
#include <memory>
#include <vector>

class QGraphicsItem;

namespace relevio {

// Moves records by a displacement, on either canvas. Each run moves the record of the item that
// shows it now, refreshes that item and puts that very record back into the tab's and the
// project's sequences by id, so the project holds exactly what is drawn.
class MoveItemsCommand : public Command {
public:
    // Items without a record are skipped.
    MoveItemsCommand(const std::vector<QGraphicsItem*>& items, double dx, double dy,
                     std::shared_ptr<RecordCanvas> owner_tab);

    void execute() override;
    void undo() override;

    QPointF delta() const { return delta_; }
    std::size_t record_count() const { return records_.size(); }

private:
    void move_by(QPointF delta);
    // The record the canvas shows under that id, else the one the sequences hold, else the one
    // captured at construction.
    std::pair<QGraphicsItem*, RecordPtr> current_record(const RecordPtr& captured) const;

    RecordList records_;
    QPointF delta_;
    std::shared_ptr<RecordCanvas> owner_;
};

} // namespace relevio
