#pragma once

#include "core/records/record.h"

#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>

namespace relevio {

// Where records are and how big they are, independent of any item: the rules the move, scale and
// whole-project transform commands share, written once for annotation and plan records alike.

// Moves a record by delta, the first matching rule deciding: children (recursively), the two
// points of a plan record, a leader line (a ZPSO box's position following its start), a position,
// every point of an outline, then x and y.
void move_record(Record& record, QPointF delta);

// Scales a record about a scene point: its position, its sizes (truncated to whole numbers), its
// scale factor and, for a group, its children.
void scale_record(Record& record, double factor, QPointF center);

// Gives `target` every value `source` holds. Children are matched by id and written in place, so
// that whoever shares a child record sees the values come back.
void assign_record_values(Record& target, const Record& source);

using PointMapping = std::function<QPointF(QPointF)>;
using AngleMapping = std::function<double(double)>;

// Applies one whole-project transform to a record: a group's children recursively, else a leader
// line, else a position, else every outline point; then `angle` where the record has one.
void map_record(Record& record, const PointMapping& map_point, const AngleMapping& map_angle);

// Every point that places a record: the ends of a leader line, its position, the outline points,
// a plan record's two points or x and y, and for a group every point of every child.
QList<QPointF> record_anchor_points(const Record& record);

// The first record of the sequence with that id, or null.
RecordPtr find_record_by_id(const RecordList& records, const QString& id);
// Replaces the first entry with the record's id by the record; false when none has it.
bool relink_record_by_id(RecordList& records, const RecordPtr& record);

} // namespace relevio
