/*
 * Reduces the results of several linked probes to one colour, finding each probe by its id among
 * the project's top-level annotations. Living indexes form a stack linked through previous_, with
 * active_index at its top; a lookup takes the innermost one built for the same project and scans
 * the records when there is none. Indexes must therefore be destroyed in the reverse order of
 * their construction, as scoped locals are.
 */
#include "annotator/items/linked_results_color.h"

#include "annotator/items/annotation_item_style.h"
#include "core/records/annotation_models.h"
#include "project/project_manager.h"

namespace relevio {

namespace {

const LinkedProbeIndex* active_index = nullptr;

const Record* top_level_probe(const ProjectManager& project_manager, const QString& id) {
    if (const LinkedProbeIndex* index = LinkedProbeIndex::current_for(project_manager)) {
        // A miss in the index is final, with no scan after it: a probe added since the index was
        // built is not found.
        return index->find(id);
    }
    for (const RecordPtr& record : project_manager.annotations) {
        if (AnnotationModel::is(record) && record->id() == id) {
            return record.get();
        }
    }
    return nullptr;
}

} // namespace

LinkedProbeIndex::LinkedProbeIndex(const ProjectManager& project_manager)
    : project_manager_(project_manager), previous_(active_index) {
    probes_.reserve(static_cast<qsizetype>(project_manager.annotations.size()));
    for (const RecordPtr& record : project_manager.annotations) {
        // The scan this index replaces stops at the first record with the id.
        if (AnnotationModel::is(record) && !probes_.contains(record->id())) {
            // The index keeps bare pointers, so the records must outlive it.
            probes_.insert(record->id(), record.get());
        }
    }
    active_index = this;
}

LinkedProbeIndex::~LinkedProbeIndex() {
    active_index = previous_;
}

const LinkedProbeIndex* LinkedProbeIndex::current_for(const ProjectManager& project_manager) {
    for (const LinkedProbeIndex* index = active_index; index; index = index->previous_) {
        // Projects are compared by address, so a nested index for another project is passed over.
        if (&index->project_manager_ == &project_manager) {
            return index;
        }
    }
    return nullptr;
}

QString linked_results_color(const ProjectManager& project_manager, const QStringList& linked_probe_ids) {
    bool negative = false;
    for (const QString& id : linked_probe_ids) {
        const Record* probe = top_level_probe(project_manager, id);
        if (!probe) {
            continue;
        }
        const QString result = probe->text("result");
        if (result == QStringLiteral("Positif")) {
            // One positive settles the colour and ends the loop. A negative is only remembered,
            // because a later link can still override it: "Négatif" then "Positif" gives
            // POSITIVE_COLOR.
            return QString::fromLatin1(item_style::POSITIVE_COLOR);
        }
        if (result == QStringLiteral("Négatif")) {
            negative = true;
        }
    }
    return QString::fromLatin1(negative ? item_style::NEGATIVE_COLOR : item_style::NEUTRAL_COLOR);
}

} // namespace relevio
