/*
 * Moves, scales, maps and restores records by asking which fields each one has, so the kind is
 * never tested and one function serves every schema. Field values are read out, changed and set
 * back, while groups recurse into their children through the shared pointers, so other holders of
 * a child see the change. The geometry functions bring a ZPSO box into a settled state before
 * changing its points. The id lookups at the end pair up children when values are copied and swap
 * entries in a list.
 */
#include "core/records/record_geometry.h"

#include <array>
#include <cmath>
#include <string_view>

namespace relevio {

namespace {

bool is_zpso_box(const Record& record) {
    return record.has_field("linked_probe_ids") && record.has_field("position") &&
           record.has_field("start_pos");
}

// A ZPSO box read from an old file carries only its position; its item takes that position as the
// start of the line on the first refresh. Doing the same before touching the points keeps such a
// box where it was drawn instead of moving it from the origin.
void settle_zpso_start(Record& record) {
    // A start at the origin counts as unset, so repeating the call on a settled box changes
    // nothing. With position (100, 40) and both ends at the origin, the start becomes (100, 40)
    // and the end (150, 40); an end that is already set is kept.
    if (record.point("start_pos") != QPointF(0.0, 0.0)) {
        return;
    }
    const QPointF position = record.point("position");
    record.set_point("start_pos", position);
    if (record.point("end_pos") == QPointF(0.0, 0.0)) {
        record.set_point("end_pos", position + QPointF(50.0, 0.0));
    }
}

void map_points_field(Record& record, std::string_view name, const PointMapping& map_point) {
    // The list is a copy, so the mapped points reach the record only through the final set_points.
    QList<QPointF> points = record.points(name);
    for (QPointF& point : points) {
        point = map_point(point);
    }
    record.set_points(name, points);
}

void map_point_field(Record& record, std::string_view name, const PointMapping& map_point) {
    record.set_point(name, map_point(record.point(name)));
}

constexpr std::array<std::string_view, 4> SIZE_FIELDS = {"font_size", "width", "size", "box_size"};

} // namespace

void move_record(Record& record, QPointF delta) {
    const PointMapping shift = [delta](QPointF point) { return point + delta; };
    if (record.has_children()) {
        for (const RecordPtr& child : record.children()) {
            move_record(*child, delta);
        }
    } else if (record.has_field("p1")) {
        // Both ends take the same shift, which keeps the length and direction.
        map_point_field(record, "p1", shift);
        map_point_field(record, "p2", shift);
    } else if (record.has_field("start_pos")) {
        if (is_zpso_box(record)) {
            // Settling must come before the shift. A box at (100, 40) moved by (10, 0) then starts
            // at (110, 40); otherwise its unset start would become (10, 0) and pull the position
            // there.
            settle_zpso_start(record);
        }
        map_point_field(record, "start_pos", shift);
        map_point_field(record, "end_pos", shift);
        if (is_zpso_box(record)) {
            record.set_point("position", record.point("start_pos"));
        }
    } else if (record.has_field("position")) {
        map_point_field(record, "position", shift);
    } else if (record.has_field("points")) {
        map_points_field(record, "points", shift);
    } else if (record.has_field("x")) {
        record.set_real("x", record.real("x") + delta.x());
        record.set_real("y", record.real("y") + delta.y());
    }
}

void scale_record(Record& record, double factor, QPointF center) {
    if (record.has_field("position")) {
        if (is_zpso_box(record)) {
            // The box is drawn at its start, which a scale leaves in place.
            settle_zpso_start(record);
            record.set_point("position", record.point("start_pos"));
        } else {
            // Distance from the centre is multiplied: with centre (100, 100) and factor 1.5, (140,
            // 100) goes to (160, 100).
            record.set_point("position", center + (record.point("position") - center) * factor);
        }
    }
    for (std::string_view name : SIZE_FIELDS) {
        const int index = record.schema().index_of(name);
        if (index < 0) {
            continue;
        }
        // Truncation drops the fraction, so scaling back does not always restore a size: 15 times
        // 1.5 gives 22, and 22 divided by 1.5 gives 14. A size of 1 halved becomes 0.
        const double scaled = std::trunc(record.real(name) * factor);
        // The schema picks the setter so that the value keeps the field's declared type; a real
        // field still receives a whole number.
        if (record.schema().fields[static_cast<std::size_t>(index)].type == FieldType::Integer) {
            record.set_integer(name, static_cast<long long>(scaled));
        } else {
            record.set_real(name, scaled);
        }
    }
    if (record.has_field("scale")) {
        record.set_real("scale", record.real("scale") * factor);
    }
    if (record.has_children()) {
        // Children use the group's centre rather than their own, so the gaps between their
        // positions scale too.
        for (const RecordPtr& child : record.children()) {
            scale_record(*child, factor, center);
        }
    }
}

void assign_record_values(Record& target, const Record& source) {
    for (const FieldSpec& field : source.schema().fields) {
        // Setting the children's field would read new records from serialised ones and break the
        // sharing, so children are handled separately below. Fields the target lacks are skipped.
        if (field.type == FieldType::RecordList || !target.has_field(field.name)) {
            continue;
        }
        target.set(field.name, source.get(field.name));
    }
    if (!target.has_children() || !source.has_children()) {
        return;
    }
    for (const RecordPtr& source_child : source.children()) {
        // A source child without a match is not added, and target children absent from the source
        // stay as they are.
        if (RecordPtr target_child = find_record_by_id(target.children(), source_child->id())) {
            assign_record_values(*target_child, *source_child);
        }
    }
}

void map_record(Record& record, const PointMapping& map_point, const AngleMapping& map_angle) {
    if (record.has_children()) {
        for (const RecordPtr& child : record.children()) {
            map_record(*child, map_point, map_angle);
        }
    } else if (record.has_field("start_pos")) {
        if (is_zpso_box(record)) {
            settle_zpso_start(record);
        }
        map_point_field(record, "start_pos", map_point);
        map_point_field(record, "end_pos", map_point);
        if (is_zpso_box(record)) {
            record.set_point("position", record.point("start_pos"));
        }
    } else if (record.has_field("position")) {
        map_point_field(record, "position", map_point);
    } else if (record.has_field("points")) {
        map_points_field(record, "points", map_point);
    }
    // Outside the chain above, so the angle is mapped whichever branch placed the record, a
    // group's own angle included.
    if (record.has_field("angle")) {
        record.set_real("angle", map_angle(record.real("angle")));
    }
}

QList<QPointF> record_anchor_points(const Record& record) {
    QList<QPointF> points;
    // A group answers with its children's points alone; an empty group gives an empty list.
    if (record.has_children()) {
        for (const RecordPtr& child : record.children()) {
            points += record_anchor_points(*child);
        }
        return points;
    }
    // These checks are independent, so a record with both a start and a position contributes both,
    // even when they coincide.
    for (std::string_view name : {"start_pos", "end_pos", "position", "p1", "p2"}) {
        if (record.has_field(name)) {
            points.append(record.point(name));
        }
    }
    if (record.has_field("points")) {
        points += record.points("points");
    }
    if (record.has_field("x") && record.has_field("y")) {
        points.append(QPointF(record.real("x"), record.real("y")));
    }
    return points;
}

RecordPtr find_record_by_id(const RecordList& records, const QString& id) {
    for (const RecordPtr& record : records) {
        if (record && record->id() == id) {
            return record;
        }
    }
    return nullptr;
}

bool relink_record_by_id(RecordList& records, const RecordPtr& record) {
    for (RecordPtr& entry : records) {
        // Null entries are skipped, but the record passed in must not be null. Only this list's
        // pointer changes; other holders of the old record keep it.
        if (entry && entry->id() == record->id()) {
            entry = record;
            return true;
        }
    }
    return false;
}

} // namespace relevio
