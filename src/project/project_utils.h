#pragma once

#include "core/records/record.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <compare>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace relevio {

// The area of a polygon by the shoelace formula, whatever its winding; 0 for no points.
double polygon_area(const QList<QPointF>& points);

// A key that orders texts with embedded numbers naturally: "P2" before "P10", and "sv3" equal
// to "SV3". The text alternates non-digit runs (lower-cased) and runs of ASCII digits (compared
// by value, however long), always beginning and ending with a possibly empty non-digit run.
class NaturalSortKey {
public:
    explicit NaturalSortKey(const QString& text);

    friend std::strong_ordering operator<=>(const NaturalSortKey& a, const NaturalSortKey& b);
    friend bool operator==(const NaturalSortKey& a, const NaturalSortKey& b) {
        return (a <=> b) == std::strong_ordering::equal;
    }

private:
    // A digit run is held as its digits without leading zeros, so that comparing by length
    // then by digits compares by value without any limit on size.
    struct Number {
        std::string digits;
    };
    using Part = std::variant<std::u32string, Number>;
    std::vector<Part> parts_;

    friend std::strong_ordering compare_parts(const Part& a, const Part& b);
};

NaturalSortKey natural_sort_key(const QString& text);

// The number text for the next probe of a type: the prefix ("" for "prelevement" and unknown
// types, "SV", "SD") and one more than the largest digit run found in the `number` of the
// probes of that type among `annotations`, group children included, or 1.
QString compute_next_probe_number(const RecordList& annotations, const QString& probe_type);

// The same rule for many probes at once: the largest numbers are read once, then each number
// handed out counts for the next, so that numbering N pasted probes costs N, not N².
class ProbeNumberSequence {
public:
    explicit ProbeNumberSequence(const RecordList& annotations);

    // The next number of that type, which then counts as taken.
    QString take(const QString& probe_type);
    // The next number of that type, without taking it.
    QString peek(const QString& probe_type) const;
    // A number already given to a probe of that type counts for the next ones.
    void count(const QString& probe_type, const QString& number);

private:
    std::map<QString, std::string> largest_;
};

} // namespace relevio
