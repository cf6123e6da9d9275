#include "annotator/clipboard_payload.h"

#include "base/logger.h"
#include "core/records/annotation_models.h"
#include "core/records/record_geometry.h"
#include "core/records/validation_error.h"
#include "project/asbestos_results.h"
#include "project/linked_labels.h"
#include "project/project_file.h"
#include "project/project_utils.h"

#include <QHash>
#include <QList>
#include <QSet>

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
// id, and two records with one id make undo act on the wrong one. `renewed` maps each copied id to
// the id it now has, for the links between pasted records.
void renew_child_identifiers(Record& group, QHash<QString, QString>& renewed) {
    for (RecordPtr& child : group.children()) {
        const QString fresh = Record::new_id();
        if (!renewed.contains(child->id())) {
            renewed.insert(child->id(), fresh);
        }
        child->set_id(fresh);
        if (child->has_children()) {
            renew_child_identifiers(*child, renewed);
        }
    }
}

// Probes and boxes copied together with what they link point at the pasted copies; links to
// records left out of the copy are kept.
void relink_to_pasted_copies(Record& record, const QHash<QString, QString>& renewed) {
    if (!record.has_field("linked_probe_ids")) {
        return;
    }
    QStringList links = record.text_list("linked_probe_ids");
    bool changed = false;
    for (QString& link : links) {
        const auto found = renewed.constFind(link);
        if (found != renewed.constEnd()) {
            link = *found;
            changed = true;
        }
    }
    if (changed) {
        record.set_text_list("linked_probe_ids", links);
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
    static const RecordList no_records;
    const RecordList& existing = context.existing ? *context.existing : no_records;

    // First the records as they were copied, with their own identifiers, so that the labels made
    // from their links can be told from labels typed by hand.
    std::vector<const Json*> originals;
    std::vector<QString> fresh_ids;
    for (const Json& original : serialised) {
        if (!original.is_object()) {
            ++result.skipped;
            continue;
        }
        Json stored = original;
        const QString fresh = Record::new_id();
        stored["id"] = fresh.toStdString();
        stored["layer_id"] = context.layer_id.toStdString();
        RecordPtr record;
        try {
            record = read_clipboard_annotation(stored);
        } catch (const ValidationError& failure) {
            log().warning(QStringLiteral("Objet collé invalide ignoré : %1 (%2)")
                              .arg(log_excerpt(original), QString::fromUtf8(failure.what())));
        }
        if (!record) {
            ++result.skipped;
            continue;
        }
        const auto copied_id = original.find("id");
        if (copied_id != original.end() && copied_id->is_string() &&
            !copied_id->get_ref<const std::string&>().empty()) {
            record->set_id(QString::fromStdString(copied_id->get<std::string>()));
        }
        originals.push_back(&original);
        fresh_ids.push_back(fresh);
        result.records.push_back(std::move(record));
    }
    if (result.records.empty()) {
        return result;
    }
    QSet<const Record*> pasted;
    for_each_annotation(result.records, [&pasted](const RecordPtr& record) { pasted.insert(record.get()); });
    RecordList as_copied = result.records;
    as_copied.insert(as_copied.end(), existing.begin(), existing.end());
    const LinkedLabels labels(as_copied,
                              [&pasted](const Record& record) { return pasted.contains(&record); });
    as_copied.clear();

    // Then the copies: fresh identifiers everywhere, links among them, the offset, the numbers.
    QHash<QString, QString> renewed;
    for (std::size_t i = 0; i < result.records.size(); ++i) {
        Record& record = *result.records[i];
        if (!renewed.contains(record.id())) {
            renewed.insert(record.id(), fresh_ids[i]);
        }
        record.set_id(fresh_ids[i]);
        if (record.has_children()) {
            renew_child_identifiers(record, renewed);
            for (RecordPtr& child : record.children()) {
                move_record(*child, offset);
            }
        } else {
            offset_pasted_record(record, *originals[i], offset);
        }
    }
    ProbeNumberSequence numbers(existing);
    for (std::size_t i = 0; i < result.records.size(); ++i) {
        const bool top_level_probe =
            AnnotationModel::is(result.records[i]) && originals[i]->contains("probe_type");
        for_each_annotation({result.records[i]}, [&](const RecordPtr& record) {
            relink_to_pasted_copies(*record, renewed);
            if (!AnnotationModel::is(record)) {
                return;
            }
            const QString type = record->text("probe_type");
            // A sampling point's number names one sample of the survey, wherever the point lies: a
            // pasted point never repeats one. A label made from links follows the links instead.
            const bool renumbered =
                type == QLatin1String("prelevement")
                    ? true
                    : top_level_probe && record == result.records[i] && !labels.follows(*record);
            if (renumbered) {
                record->set_text("number", numbers.take(type));
            } else {
                numbers.count(type, record->text("number"));
            }
        });
    }
    RecordList as_pasted = result.records;
    as_pasted.insert(as_pasted.end(), existing.begin(), existing.end());
    labels.follow(as_pasted);
    return result;
}

} // namespace relevio
