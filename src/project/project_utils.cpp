/*
 * Orders texts with embedded numbers, hands out the next free probe number and measures polygons.
 * Sorting and numbering share one splitter, which cuts a text into digit and non-digit runs, and
 * both keep a number as a decimal string without leading zeros, so no length of digits overflows.
 * A sort key stores its runs once and is then compared run by run. The number sequence first reads
 * the existing records into a largest value per probe type, from which later numbers are derived.
 */
#include "project/project_utils.h"

#include <functional>
#include <map>

#include <cmath>

namespace relevio {

namespace {

// QChar::isDigit() would also accept digits of other scripts; the comparison and increment below
// work on '0' to '9' alone.
bool is_ascii_digit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// "007" gives "7", and a run of zeros gives "0", so the result is never empty for a digit run.
std::string without_leading_zeros(const QString& digits) {
    std::string text = digits.toStdString();
    const auto first = text.find_first_not_of('0');
    return first == std::string::npos ? std::string("0") : text.substr(first);
}

// Decimal texts without leading zeros compare by value when compared by length first.
std::strong_ordering compare_decimal(const std::string& a, const std::string& b) {
    // "9" sorts before "10" here by its length; a plain text comparison would put it after.
    if (a.size() != b.size()) {
        return a.size() <=> b.size();
    }
    const int order = a.compare(b);
    return order < 0 ? std::strong_ordering::less
                     : (order > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

// Carries from the right: "199" turns its two nines to zeros and stops at the 1, giving "200".
// When every digit was a nine, as in "99", the loop runs out and a leading 1 makes "100".
std::string plus_one(std::string digits) {
    for (auto position = digits.rbegin(); position != digits.rend(); ++position) {
        if (*position != '9') {
            ++*position;
            return digits;
        }
        *position = '0';
    }
    return "1" + digits;
}

// Splits into alternating non-digit and digit runs, starting and ending with a non-digit run.
template <typename OnText, typename OnDigits>
void split_runs(const QString& text, OnText on_text, OnDigits on_digits) {
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!is_ascii_digit(text[i])) {
            ++i;
            continue;
        }
        // Also called with an empty run when the text starts with a digit: "12a" yields "", "12",
        // "a". This keeps text runs at even positions and digit runs at odd ones.
        on_text(text.mid(start, i - start));
        qsizetype end = i;
        while (end < text.size() && is_ascii_digit(text[end])) {
            ++end;
        }
        on_digits(text.mid(i, end - i));
        start = i = end;
    }
    on_text(text.mid(start));
}

} // namespace

double polygon_area(const QList<QPointF>& points) {
    const qsizetype n = points.size();
    double sum = 0.0;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF& a = points[i];
        // The modulo joins the last point back to the first, so callers pass an open outline. For
        // (0,0), (4,0), (4,3), (0,3) the sum is 24 and the area 12.
        const QPointF& b = points[(i + 1) % n];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return std::abs(sum) / 2.0;
}

NaturalSortKey::NaturalSortKey(const QString& text) {
    // Text runs are compared by lower-cased code point, not by locale: "é" sorts after "z".
    split_runs(
        text, [this](const QString& run) { parts_.emplace_back(run.toLower().toStdU32String()); },
        [this](const QString& run) { parts_.emplace_back(Number{without_leading_zeros(run)}); });
}

std::strong_ordering compare_parts(const NaturalSortKey::Part& a, const NaturalSortKey::Part& b) {
    // Runs alternate identically in every key, so both parts always hold the same alternative.
    if (a.index() != b.index()) {
        return a.index() <=> b.index();
    }
    if (const auto* text = std::get_if<std::u32string>(&a)) {
        return *text <=> std::get<std::u32string>(b);
    }
    return compare_decimal(std::get<NaturalSortKey::Number>(a).digits,
                           std::get<NaturalSortKey::Number>(b).digits);
}

std::strong_ordering operator<=>(const NaturalSortKey& a, const NaturalSortKey& b) {
    const std::size_t common = std::min(a.parts_.size(), b.parts_.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto order = compare_parts(a.parts_[i], b.parts_[i]);
        if (order != std::strong_ordering::equal) {
            return order;
        }
    }
    // With all shared parts equal, the shorter key comes first: "P" holds one part, "P2" three.
    return a.parts_.size() <=> b.parts_.size();
}

NaturalSortKey natural_sort_key(const QString& text) {
    return NaturalSortKey(text);
}

namespace {
QString number_prefix(const QString& probe_type) {
    if (probe_type == QLatin1String("sv")) {
        return QStringLiteral("SV");
    }
    if (probe_type == QLatin1String("sd")) {
        return QStringLiteral("SD");
    }
    return QString();
}
} // namespace

ProbeNumberSequence::ProbeNumberSequence(const RecordList& annotations) {
    // Probes inside groups count too: a grouped sampling point keeps its number, and the next
    // point must not repeat it.
    std::function<void(const RecordList&)> collect = [&](const RecordList& records) {
        for (const RecordPtr& record : records) {
            if (!record) {
                continue;
            }
            // A group contributes through its children alone; its own fields are not read.
            if (record->has_children()) {
                collect(record->children());
                continue;
            }
            if (record->has_field("probe_type")) {
                count(record->text("probe_type"), record->text("number"));
            }
        }
    };
    collect(annotations);
}

void ProbeNumberSequence::count(const QString& probe_type, const QString& number) {
    // Creates an empty entry even when the number holds no digits, which is why peek() tests for
    // an empty string as well as a missing type.
    std::string& largest = largest_[probe_type];
    // Every digit run counts separately: "12-30" offers 12 and 30, so the next number is 31.
    split_runs(
        number, [](const QString&) {},
        [&largest](const QString& run) {
            std::string value = without_leading_zeros(run);
            if (largest.empty() || compare_decimal(value, largest) == std::strong_ordering::greater) {
                largest = std::move(value);
            }
        });
}

QString ProbeNumberSequence::peek(const QString& probe_type) const {
    const auto found = largest_.find(probe_type);
    const std::string next =
        found == largest_.end() || found->second.empty() ? std::string("1") : plus_one(found->second);
    return number_prefix(probe_type) + QString::fromStdString(next);
}

QString ProbeNumberSequence::take(const QString& probe_type) {
    const QString next = peek(probe_type);
    // The prefixed text can be passed back as it is, since the splitter ignores the letters: after
    // "SV8" is taken, the next is "SV9".
    count(probe_type, next);
    return next;
}

QString compute_next_probe_number(const RecordList& annotations, const QString& probe_type) {
    return ProbeNumberSequence(annotations).peek(probe_type);
}

} // namespace relevio
