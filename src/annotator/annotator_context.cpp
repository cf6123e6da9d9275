/*
 * Keeps the special members of AnnotatorContext here, where the types behind its unique_ptr
 * members are complete, as destroying them requires.
 */
#include "annotator/annotator_context.h"

#include "annotator/annotator_action_handler.h"
#include "annotator/annotator_styles.h"
#include "annotator/clipboard_service.h"
#include "annotator/tools/tool_manager.h"
#include "base/app_settings_manager.h"
#include "core/base_tool.h"
#include "core/history_manager.h"
#include "core/history_service.h"
#include "core/transforms/transform_service.h"
#include "project/layer_service.h"
#include "project/project_manager.h"

namespace relevio {

AnnotatorContext::AnnotatorContext(QObject* parent) : QObject(parent) {}

AnnotatorContext::~AnnotatorContext() = default;

// The cast yields null both for a tool without a context and for one with another owner.
AnnotatorContext* annotator_context(const BaseTool& tool) {
    return dynamic_cast<AnnotatorContext*>(tool.context());
}

} // namespace relevio
