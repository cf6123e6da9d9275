/*
 * Turns records into clipboard text and clipboard text back into new records. Copying serialises
 * the records into an array under a marker key. Pasting takes two steps: read_clipboard_payload
 * checks the text and hands back the bare array, then build_pasted_records rebuilds its objects
 * one by one with new identifiers, layer, position and probe number. Text that is no payload gives
 * nullopt, while a single bad object is only counted as skipped, so the rest of the paste still
 * goes through.
 */
#include "annotator/clipboard_payload.h"

#include "base/logger.h"
#include "core/records/annotation_models.h"
#include "core/records/record_geometry.h"
#include "core/records/validation_error.h"
#include "project/project_file.h"
#include "project/project_utils.h"

#include <QList>

namespace relevio {

namespace {

// Containers are walked by hand because a compact dump puts no space after commas and colons; only
// names and scalars go to dump, with ASCII escaping on. An object holding a list comes out as
// {"a": [1, 2]}.
void write_value(const Json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [name, member] : value.items()) {
            if (!first) {
                out += ", ";
            }
            first = false;
            out += Json(name).dump(-1, ' ', true);
            out += ": ";
            write_value(member, out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const Json& element : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            write_value(element, out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', true);
    }
}

QPointF shifted(QPointF point, QPointF offset) {
    return point + offset;
}

// The offset rule of a pasted top-level record, decided by the members the copied object carried:
// a leader line (a ZPSO box's position following its start), else a position, else an outline.
void offset_pasted_record(Record& record, const Json& stored, QPointF offset) {
    // Both the copied object and the built record must have the member, so a field that the copied
    // object did not carry does not choose the branch. With an offset of 20, a line from (10, 10)
    // to (50, 10) lands at (30, 30) to (70, 30).
    if (stored.contains("start_pos") && record.has_field("start_pos")) {
        record.set_point("start_pos", shifted(record.point("start_pos"), offset));
        if (record.has_field("end_pos")) {
            record.set_point("end_pos", shifted(record.point("end_pos"), offset));
        }
        if (ZPSOModel::is(record)) {
            // Taken from the start that has just been shifted, so the offset must not be added
            // again.
            record.set_point("position", record.point("start_pos"));
        }
    } else if (stored.contains("position") && record.has_field("position")) {
        record.set_point("position", shifted(record.point("position"), offset));
    } else if (stored.contains("points") && record.has_field("points")) {
        QList<QPointF> points = record.points("points");
        for (QPointF& point : points) {
            point += offset;
        }
        record.set_points("points", points);
    }
}

// A group pasted beside its original must not share an identifier with it: commands find items by
// id, and two records with one id make undo act on the wrong one.
void renew_child_identifiers(Record& group) {
    // The group's own identifier is not touched here; build_pasted_records has set it before the
    // record was read. The recursion reaches groups nested at any depth.
    for (RecordPtr& child : group.children()) {
        child->set_id(Record::new_id());
        if (child->has_children()) {
            renew_child_identifiers(*child);
        }
    }
}

QString log_excerpt(const Json& stored) {
    // Replacing invalid UTF-8 keeps dump from throwing, which matters because this runs inside a
    // catch handler.
    QString content = QString::fromStdString(stored.dump(-1, ' ', false, Json::error_handler_t::replace));
    if (content.size() > 500) {
        content = content.left(500) + QStringLiteral("…");
    }
    return content;
}

} // namespace

std::string write_clipboard_json(const Json& value) {
    std::string out;
    write_value(value, out);
    return out;
}

QString clipboard_payload_text(const RecordList& records) {
    Json list = Json::array();
    for (const RecordPtr& record : records) {
        if (record) {
            list.push_back(record->to_json());
        }
    }
    Json payload = Json::object();
    payload[CLIPBOARD_PAYLOAD_KEY] = std::move(list);
    // Pure ASCII by construction.
    return QString::fromLatin1(write_clipboard_json(payload));
}

std::optional<Json> read_clipboard_payload(const QString& text) {
    if (text.isEmpty() || text.size() > MAX_CLIPBOARD_PAYLOAD_CHARS) {
        return std::nullopt;
    }
    // Cheap refusal of ordinary text before any parsing.
    const QStringView trimmed = QStringView(text).trimmed();
    // The key may still sit anywhere in the text, even inside a string; the check after parsing is
    // the one that decides.
    if (!trimmed.startsWith(QLatin1Char('{')) || !text.contains(QLatin1String(CLIPBOARD_PAYLOAD_KEY))) {
        return std::nullopt;
    }
    Json data;
    try {
        data = parse_json_text(text.toUtf8());
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!data.is_object() || !data.contains(CLIPBOARD_PAYLOAD_KEY) ||
        !data[CLIPBOARD_PAYLOAD_KEY].is_array()) {
        return std::nullopt;
    }
    return std::move(data[CLIPBOARD_PAYLOAD_KEY]);
}

PasteResult build_pasted_records(const Json& serialised, const PasteContext& context) {
    PasteResult result;
    if (!serialised.is_array()) {
        return result;
    }
    const double step = context.in_place ? 0.0 : PASTE_OFFSET;
    const QPointF offset(step, step);
    // A working list that grows with each record built, so a second pasted probe is numbered after
    // the first. The project's own list is left as it was.
    RecordList numbered = context.existing ? *context.existing : RecordList();
    for (const Json& original : serialised) {
        if (!original.is_object()) {
            ++result.skipped;
            continue;
        }
        // Identifier and layer are replaced before reading, so the record is built and validated
        // with its new values. The original stays unchanged for the log.
        Json stored = original;
        stored["id"] = Record::new_id().toStdString();
        stored["layer_id"] = context.layer_id.toStdString();
        RecordPtr record;
        try {
            record = read_clipboard_annotation(stored);
        } catch (const ValidationError& failure) {
            log().warning(QStringLiteral("Objet collé invalide ignoré : %1 (%2)")
                              .arg(log_excerpt(original), QString::fromUtf8(failure.what())));
        }
        // Reached both when validation threw and when the reader returned no record, so either
        // case counts once as skipped.
        if (!record) {
            ++result.skipped;
            continue;
        }
        // A group is moved through its children, so the offset is applied to each child and not to
        // the group record as well.
        if (record->has_children()) {
            renew_child_identifiers(*record);
            for (RecordPtr& child : record->children()) {
                move_record(*child, offset);
            }
        } else {
            offset_pasted_record(*record, stored, offset);
        }
        if (AnnotationModel::is(record) && stored.contains("probe_type")) {
            record->set_text("number", compute_next_probe_number(numbered, record->text("probe_type")));
        }
        // Added only after its number is set; otherwise a probe's copied number would be counted
        // when its new one is computed.
        numbered.push_back(record);
        result.records.push_back(std::move(record));
    }
    return result;
}

} // namespace relevio
