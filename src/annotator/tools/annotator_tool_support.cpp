/*
 * Gives the creation tools their common route to the project: new records go through an add
 * command on the tool's history, and existing probes are read back from the project's annotations.
 */
#include "annotator/tools/annotator_tool_support.h"

#include "annotator/annotator_styles.h"

#include "annotator/annotator_context.h"
#include "annotator/commands/add_items_command.h"
#include "core/base_tool.h"
#include "core/records/annotation_models.h"
#include "project/asbestos_results.h"
#include "project/project_manager.h"

namespace relevio {

void add_new_record(const BaseTool& tool, const RecordPtr& record, const AnnotatorStyles* styles) {
    AnnotatorContext* context = annotator_context(tool);
    // Without a context or a record, nothing is executed and the caller is not told.
    if (!context || !record) {
        return;
    }
    // A tool handed no styles still gives its marker the annotator's own.
    const AnnotatorStyles* applied = styles ? styles : context->annotator_styles.get();
    tool.execute_command(std::make_unique<AddItemsCommand>(*context, RecordList{record}, applied));
}

RecordList project_probes(const BaseTool& tool) {
    RecordList probes;
    // A tool without a project yields an empty list, which callers treat as having no probes.
    if (const ProjectManager* project = tool.project_manager()) {
        for_each_annotation(project->annotations, [&probes](const RecordPtr& record) {
            if (AnnotationModel::is(record)) {
                probes.push_back(record);
            }
        });
    }
    return probes;
}

Json point_json(QPointF point) {
    return Json::array({point.x(), point.y()});
}

} // namespace relevio
