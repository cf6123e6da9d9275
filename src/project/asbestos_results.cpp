/*
 * Works out results, colours and labels for ZPSO records and linked probes from the probes they
 * refer to, and counts samples for the legend. The constructor indexes the annotations by id,
 * nested ones included; verdict_of() follows links through that index and remembers each verdict
 * it derives. A scope keeps one such index active, so that for_list() calls on the same list share
 * it. The index and the remembered verdicts rest on raw record pointers, so the list and its
 * records must outlive them, and a result edited meanwhile does not alter a verdict already
 * derived.
 */
#include "project/asbestos_results.h"

#include "core/records/annotation_models.h"
#include "project/project_utils.h"

#include <algorithm>

namespace relevio {

namespace {

// A chain of probes linked to probes is not something a surveyor builds; past this depth a
// verdict is left pending rather than followed through a file made to exhaust the stack.
constexpr int kMaxLinkDepth = 16;

// The innermost live scope, head of a chain through previous_, or null. It is a plain global
// without locking, so scopes and for_list() calls must stay on one thread.
AsbestosResultsScope* active_scope = nullptr;

// Positive wins, then pending, then negative; nothing at all is pending.
QString combine(bool positive, bool pending, bool negative) {
    if (positive) {
        return QString::fromUtf8(RESULT_POSITIVE);
    }
    if (pending || !negative) {
        return QString::fromUtf8(RESULT_PENDING);
    }
    return QString::fromUtf8(RESULT_NEGATIVE);
}

} // namespace

QString result_color(const QString& result) {
    if (result == QString::fromUtf8(RESULT_POSITIVE)) {
        return QString::fromLatin1(RESULT_POSITIVE_COLOR);
    }
    if (result == QString::fromUtf8(RESULT_NEGATIVE)) {
        return QString::fromLatin1(RESULT_NEGATIVE_COLOR);
    }
    return QString::fromLatin1(RESULT_PENDING_COLOR);
}

// Only the two exact texts pass through; any other stored value is read as pending.
QString normalised_result(const QString& stored) {
    if (stored == QString::fromUtf8(RESULT_POSITIVE) || stored == QString::fromUtf8(RESULT_NEGATIVE)) {
        return stored;
    }
    return QString::fromUtf8(RESULT_PENDING);
}

// Depth first, each record before its children. Null entries are skipped, so a visitor may
// dereference its argument unchecked.
void for_each_annotation(const RecordList& annotations, const std::function<void(const RecordPtr&)>& visit) {
    for (const RecordPtr& record : annotations) {
        if (!record) {
            continue;
        }
        visit(record);
        if (record->has_children()) {
            for_each_annotation(record->children(), visit);
        }
    }
}

// Both conditions are needed: an "sv" or "sd" probe with an empty link list is an ordinary sample
// and carries its own result.
bool is_linked_probe(const Record& record) {
    if (!AnnotationModel::is(record)) {
        return false;
    }
    const QString type = record.text("probe_type");
    return (type == QLatin1String("sv") || type == QLatin1String("sd")) &&
           !record.value("linked_probe_ids").empty();
}

bool is_results_legend(const Record& record) {
    return LegendModel::is(record) && record.boolean("results_legend");
}

bool carries_own_result(const Record& record) {
    return AnnotationModel::is(record) && !is_linked_probe(record);
}

// The list is taken by value because it is sorted here. "ZPSO" with P2 and P1 becomes "ZPSO: P1,
// P2"; numbers with equal keys keep their order.
QString linked_label(const QString& prefix, QStringList numbers) {
    if (numbers.isEmpty()) {
        return prefix;
    }
    std::stable_sort(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) {
        return natural_sort_key(a) < natural_sort_key(b);
    });
    return prefix + QStringLiteral(": ") + numbers.join(QStringLiteral(", "));
}

AsbestosResults::AsbestosResults(const RecordList& annotations) : annotations_(&annotations) {
    for_each_annotation(annotations, [this](const RecordPtr& record) {
        // When two annotations share an id, the first one visited is kept and links lead to it.
        if (AnnotationModel::is(record) && !probes_.contains(record->id())) {
            probes_.insert(record->id(), record.get());
        }
    });
}

AsbestosResults::~AsbestosResults() = default;

QString AsbestosResults::effective_result(const Record& record) const {
    return verdict_of(record, 0);
}

// A derived verdict gives a colour even when pending, whereas a pending sample gives none. Records
// that are neither also give none.
std::optional<QString> AsbestosResults::expected_color(const Record& record) const {
    if (ZPSOModel::is(record) || is_linked_probe(record)) {
        return result_color(effective_result(record));
    }
    return sample_color(record);
}

std::optional<QString> sample_color(const Record& record) {
    if (!carries_own_result(record)) {
        return std::nullopt;
    }
    const QString result = normalised_result(record.text("result"));
    if (result == QString::fromUtf8(RESULT_PENDING)) {
        return std::nullopt;
    }
    return result_color(result);
}

// Gives an empty string for a record that is neither a ZPSO nor an annotation. A sample's own
// result is read afresh on each call; only derived verdicts go into known_.
QString AsbestosResults::verdict_of(const Record& record, int depth) const {
    const bool zpso = ZPSOModel::is(record);
    if (!zpso && !AnnotationModel::is(record)) {
        return {};
    }
    if (carries_own_result(record)) {
        return normalised_result(record.text("result"));
    }
    // This lookup also ends loops. If A links only to B and B only to A, B finds A's provisional
    // pending entry, becomes pending itself, and so does A.
    if (const auto found = known_.constFind(&record); found != known_.constEnd()) {
        return *found;
    }
    // A record met again on its own chain of links is pending until proven otherwise.
    known_.insert(&record, QString::fromUtf8(RESULT_PENDING));
    bool positive = false;
    bool pending = false;
    bool negative = false;
    // Depth counts the links followed from the record first asked about: depths 0 to 15 follow
    // their links, depth 16 settles for pending.
    if (depth < kMaxLinkDepth) {
        for (const Json& link : record.value("linked_probe_ids")) {
            const Record* linked =
                link.is_string() ? find_probe(QString::fromStdString(link.get<std::string>())) : nullptr;
            // A link that is not a string, or names no indexed probe, has no say in the verdict.
            // If no link is usable, all three flags stay false and combine() gives pending.
            if (!linked) {
                continue;
            }
            const QString verdict = verdict_of(*linked, depth + 1);
            if (verdict == QString::fromUtf8(RESULT_POSITIVE)) {
                positive = true;
                // Positive outweighs the other results, so the remaining links cannot change the
                // verdict.
                break;
            }
            (verdict == QString::fromUtf8(RESULT_NEGATIVE) ? negative : pending) = true;
        }
    } else {
        pending = true;
    }
    const QString verdict = combine(positive, pending, negative);
    // Replaces the provisional entry, so later calls return at the lookup above.
    known_.insert(&record, verdict);
    return verdict;
}

// Numbers come in link order, and links that lead to no indexed probe are dropped; linked_label()
// does the sorting.
QStringList AsbestosResults::linked_numbers(const Record& record) const {
    QStringList numbers;
    if (!record.has_field("linked_probe_ids")) {
        return numbers;
    }
    for (const Json& link : record.value("linked_probe_ids")) {
        if (!link.is_string()) {
            continue;
        }
        if (const Record* linked = find_probe(QString::fromStdString(link.get<std::string>()))) {
            numbers << linked->text("number");
        }
    }
    return numbers;
}

// An "sv" probe linked to P1 and P2 gives "SV: P1, P2". If no link resolves, only the prefix
// remains; other records give an empty string.
QString AsbestosResults::generated_label(const Record& record) const {
    if (ZPSOModel::is(record)) {
        return linked_label(QStringLiteral("ZPSO"), linked_numbers(record));
    }
    if (is_linked_probe(record)) {
        return linked_label(record.text("probe_type").toUpper(), linked_numbers(record));
    }
    return {};
}

AsbestosResults::Counts AsbestosResults::count_samples() const {
    Counts counts;
    for_each_annotation(*annotations_, [&counts](const RecordPtr& record) {
        // Linked probes are left out, as their verdict only repeats samples counted elsewhere.
        if (!carries_own_result(*record)) {
            return;
        }
        const QString result = normalised_result(record->text("result"));
        if (result == QString::fromUtf8(RESULT_POSITIVE)) {
            ++counts.positive;
        } else if (result == QString::fromUtf8(RESULT_NEGATIVE)) {
            ++counts.negative;
        } else {
            ++counts.pending;
        }
    });
    return counts;
}

// The three entries come in a fixed order, and a count of zero still gets its entry.
QList<std::pair<QString, QString>> results_legend_entries(const AsbestosResults& results) {
    const AsbestosResults::Counts counts = results.count_samples();
    auto entry = [](const char* result, int count) {
        const QString text = QString::fromUtf8(result);
        return std::pair<QString, QString>(QStringLiteral("%1 (%2)").arg(text).arg(count),
                                           result_color(text));
    };
    return {entry(RESULT_POSITIVE, counts.positive), entry(RESULT_NEGATIVE, counts.negative),
            entry(RESULT_PENDING, counts.pending)};
}

// Scopes must end in the reverse order of their creation, as local variables do; otherwise
// active_scope could be left pointing to a destroyed one.
AsbestosResultsScope::AsbestosResultsScope(const RecordList& annotations)
    : results_(annotations), previous_(active_scope) {
    active_scope = this;
}

AsbestosResultsScope::~AsbestosResultsScope() {
    active_scope = previous_;
}

void AsbestosResults::for_list(const RecordList& annotations,
                               const std::function<void(const AsbestosResults&)>& use) {
    // Searches outwards, so an inner scope on another list does not hide an outer one. Lists are
    // matched by address: an equal copy gets its own index.
    for (const AsbestosResultsScope* scope = active_scope; scope; scope = scope->previous_) {
        if (scope->results_.annotations_ == &annotations) {
            use(scope->results_);
            return;
        }
    }
    // This index lives only for the call, so `use` must not keep the reference.
    const AsbestosResults results(annotations);
    use(results);
}

} // namespace relevio
