#pragma once

#include "core/records/record.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace relevio {

// The three verdicts a sample can carry, as stored in a probe's "result".
inline constexpr const char* RESULT_POSITIVE = "Positif";
inline constexpr const char* RESULT_NEGATIVE = "Négatif";
inline constexpr const char* RESULT_PENDING = "Non analysé";

inline constexpr const char* RESULT_POSITIVE_COLOR = "#FF0000";
inline constexpr const char* RESULT_NEGATIVE_COLOR = "#22c55e";
inline constexpr const char* RESULT_PENDING_COLOR = "#000000";

// Red, green or black.
QString result_color(const QString& result);
// "Positif" and "Négatif" as they are; anything else has not been analysed.
QString normalised_result(const QString& stored);

// Every record of the list, each group followed by its children (depth first, in order).
void for_each_annotation(const RecordList& annotations, const std::function<void(const RecordPtr&)>& visit);

// A visual or destructive probe that takes its verdict from linked samples.
bool is_linked_probe(const Record& record);
// A sampling point, or an SV or SD without links: a record whose own "result" is its verdict.
bool carries_own_result(const Record& record);

// A legend whose entries count the results and follow them.
bool is_results_legend(const Record& record);

// The colour of an analysed sample's own result; none for a record that takes its verdict from
// links, and for a sample not analysed yet, which keeps the colour the user gave it.
std::optional<QString> sample_color(const Record& record);

// "SV: 1, 3": the prefix and the numbers in natural order; the prefix alone without numbers.
QString linked_label(const QString& prefix, QStringList numbers);

// The one place where a verdict is decided. A sampling point, or a probe without links, is what its
// "result" says. A linked SV or SD, and a ZPSO box, are "Positif" as soon as one linked record is,
// else "Non analysé" while one is still waiting (missing evidence outranks a negative), else
// "Négatif"; links to records that are gone are skipped, and with nothing left the verdict is
// "Non analysé". Linked records are found anywhere, inside groups too.
//
// The index holds record addresses and remembers the verdicts it gave: build one over a record list
// that does not change while it lives, and a fresh one after any change.
class AsbestosResults {
public:
    explicit AsbestosResults(const RecordList& annotations);
    ~AsbestosResults();
    AsbestosResults(const AsbestosResults&) = delete;
    AsbestosResults& operator=(const AsbestosResults&) = delete;

    // The probe with that id, first in depth-first order; null when there is none.
    const Record* find_probe(const QString& id) const { return probes_.value(id, nullptr); }
    // Empty for a record of a kind that carries no verdict.
    QString effective_result(const Record& record) const;
    // The colour the record must be drawn in: that of its verdict for a linked probe, a ZPSO box
    // and an analysed sample; none for a sample not analysed yet, which keeps the user's colour.
    std::optional<QString> expected_color(const Record& record) const;
    // What the label of a linked probe or ZPSO box reads when generated from its links; a null
    // text for any other record.
    QString generated_label(const Record& record) const;
    // The numbers of the linked records that still exist, in link order.
    QStringList linked_numbers(const Record& record) const;

    struct Counts {
        int positive = 0;
        int negative = 0;
        int pending = 0;
    };
    // Over the samples: the records that carry their own result.
    Counts count_samples() const;

    // Calls `use` with the index of a live AsbestosResultsScope over that list, or with one built
    // for the call.
    static void for_list(const RecordList& annotations,
                         const std::function<void(const AsbestosResults&)>& use);

private:
    QString verdict_of(const Record& record, int depth) const;

    const RecordList* annotations_;
    QHash<QString, const Record*> probes_;
    // Each linked record's verdict is worked out once per index: a file of records that all link
    // each other must not cost the square of its links on every refresh.
    mutable QHash<const Record*, QString> known_;
};

// While one lives, AsbestosResults::for_list() hands out its index instead of building one:
// passes that refresh thousands of items against an unchanged record list share it.
class AsbestosResultsScope {
public:
    explicit AsbestosResultsScope(const RecordList& annotations);
    ~AsbestosResultsScope();
    AsbestosResultsScope(const AsbestosResultsScope&) = delete;
    AsbestosResultsScope& operator=(const AsbestosResultsScope&) = delete;

private:
    AsbestosResults results_;
    AsbestosResultsScope* previous_;
    friend class AsbestosResults;
};

// "Positif (n)", "Négatif (n)", "Non analysé (n)" in their colours, counted over the samples.
QList<std::pair<QString, QString>> results_legend_entries(const AsbestosResults& results);

} // namespace relevio
