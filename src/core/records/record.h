#pragma once

#include "base/json.h"
#include "core/records/record_schema.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace relevio {

class Record;
using RecordPtr = std::shared_ptr<Record>;
using RecordList = std::vector<RecordPtr>;

// One annotation or plan record: its kind's schema and one value per field. Records are shared
// by pointer because identity matters (an item and the project sequence hold the same record,
// a group holds the very records that were grouped).
//
// Construction validates; assigning a field afterwards does not (callers assign values of the
// field's type), except that numbers are brought to the field's representation so that the
// record writes and compares the way a freshly read one does.
class Record {
public:
    // Builds a record from named values or a stored object: missing fields take their defaults,
    // unknown members are ignored. Throws ValidationError naming the field and the reason.
    static RecordPtr create(const RecordSchema& schema, const Json& values);

    // The canonical text of a new random (version 4) UUID, lower-case, without braces.
    static QString new_id();

    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    // A copy that shares nothing with this record, children included.
    RecordPtr deep_copy() const;

    // Every field in declaration order; points as [x, y], children as nested objects.
    Json to_json() const;

    RecordKind kind() const { return schema_->kind; }
    const RecordSchema& schema() const { return *schema_; }
    const char* kind_name() const { return relevio::kind_name(schema_->kind); }

    bool has_field(std::string_view name) const;
    // The value of a field; children are returned serialised. Throws std::out_of_range for a
    // field the kind does not have.
    Json get(std::string_view name) const;
    // The stored value itself, without a copy; not for the children's field.
    const Json& value(std::string_view name) const;
    // Children are read (and validated) like stored children.
    void set(std::string_view name, Json value);

    QString id() const { return text("id"); }
    void set_id(const QString& id) { set_text("id", id); }
    // Annotation records only.
    QString layer_id() const { return text("layer_id"); }
    void set_layer_id(const QString& layer_id) { set_text("layer_id", layer_id); }

    QString text(std::string_view name) const;
    void set_text(std::string_view name, const QString& value);
    double real(std::string_view name) const;
    void set_real(std::string_view name, double value);
    long long integer(std::string_view name) const;
    void set_integer(std::string_view name, long long value);
    bool boolean(std::string_view name) const;
    void set_boolean(std::string_view name, bool value);
    QPointF point(std::string_view name) const;
    void set_point(std::string_view name, QPointF value);
    QList<QPointF> points(std::string_view name = "points") const;
    void set_points(std::string_view name, const QList<QPointF>& value);
    QStringList text_list(std::string_view name) const;
    void set_text_list(std::string_view name, const QStringList& value);
    QList<std::pair<QString, QString>> text_pairs(std::string_view name) const;
    void set_text_pairs(std::string_view name, const QList<std::pair<QString, QString>>& value);

    // The records of a group, shared with whoever else holds them. Throws std::out_of_range
    // for a kind without children.
    bool has_children() const { return children_index_ >= 0; }
    RecordList& children();
    const RecordList& children() const;

    // Applies a handle drag for the kinds that react to one; other kinds and other handles are
    // left unchanged.
    bool has_move_handle_to() const { return schema_->move_handle != nullptr; }
    void move_handle_to(std::string_view handle_type, QPointF pos,
                        std::optional<QPointF> center = std::nullopt);

    // Same kind and equal values, children compared field by field.
    friend bool operator==(const Record& a, const Record& b);

private:
    explicit Record(const RecordSchema& schema);

    int checked_index(std::string_view name) const;

    const RecordSchema* schema_;
    std::vector<Json> values_; // in schema order; the children's slot stays null
    int children_index_ = -1;
    RecordList children_;
};

} // namespace relevio
