#pragma once

#include "core/command.h"
#include "core/records/record.h"
#include "core/record_canvas.h"

#include <QPointF>
#include <memory>
#include <vector>

class QGraphicsItem;

namespace relevio {

// Scales the records of the annotator selection about a scene point. Sizes are truncated to whole
// numbers, so scaling back by the inverse factor does not restore them; undo does, exactly,
// from copies taken when the command was built.
class ScaleCommand : public Command {
public:
    ScaleCommand(const std::vector<QGraphicsItem*>& items, double factor, QPointF center,
                 std::shared_ptr<RecordCanvas> owner_tab);

    void execute() override;
    void undo() override;

private:
    // The project's top-level record with that id and the record the canvas shows for it (either
    // may be missing, and they are the same record unless an edit swapped in a copy).
    std::pair<RecordPtr, RecordPtr> held_and_shown(const QString& id, QGraphicsItem*& item) const;

    RecordList before_; // deep copies, as they were at construction
    double factor_;
    QPointF center_;
    std::shared_ptr<RecordCanvas> owner_;
};

} // namespace relevio
