#include "annotator/items/linked_results_color.h"

#include "annotator/items/annotation_item_style.h"
#include "core/records/annotation_models.h"
#include "project/project_manager.h"

namespace relevio {

namespace {

const Record* top_level_probe(const ProjectManager& project_manager, const QString& id) {
    for (const RecordPtr& record : project_manager.annotations) {
        if (AnnotationModel::is(record) && record->id() == id) {
            return record.get();
        }
    }
    return nullptr;
}

} // namespace

QString linked_results_color(const ProjectManager& project_manager, const QStringList& linked_probe_ids) {
    bool negative = false;
    for (const QString& id : linked_probe_ids) {
        const Record* probe = top_level_probe(project_manager, id);
        if (!probe) {
            continue;
        }
        const QString result = probe->text("result");
        if (result == QStringLiteral("Positif")) {
            return QString::fromLatin1(item_style::POSITIVE_COLOR);
        }
        if (result == QStringLiteral("Négatif")) {
            negative = true;
        }
    }
    return QString::fromLatin1(negative ? item_style::NEGATIVE_COLOR : item_style::NEUTRAL_COLOR);
}

} // namespace relevio
