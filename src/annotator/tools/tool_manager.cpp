/*
 * Keeps the tools in an ordered list of id and owned instance, and points at the active one with a
 * plain pointer into that list. A switch looks the incoming tool up, closes the outgoing one,
 * moves the pointer, then activates the newcomer. Because a tool's activate() can call back into
 * the same switch, the pointer and the suspended flag are updated before that call, and the cursor
 * and status text are worked out from the pointer after it.
 */
#include "annotator/tools/tool_manager.h"

#include "annotator/annotator_context.h"
#include "annotator/items/text_item.h"
#include "annotator/tools/create_highlight_tool.h"
#include "annotator/tools/create_logo_tool.h"
#include "annotator/tools/create_probe_tool.h"
#include "annotator/tools/create_shape_tool.h"
#include "annotator/tools/create_text_tool.h"
#include "annotator/tools/create_zone_tool.h"
#include "annotator/tools/create_zpso_tool.h"
#include "annotator/tools/crop_tool.h"
#include "base/action_table.h"
#include "base/embedded_assets.h"
#include "core/interactive_graphics_view.h"
#include "core/records/annotation_models.h"
#include "core/tool_owner.h"
#include "project/layer_service.h"

#include <QStatusBar>

namespace relevio {

ToolManager::ToolManager(ToolOwner* owner, AnnotatorStyles& styles) : owner_(owner), styles_(styles) {
    install_default_hooks();
    auto add = [this](const char* id, std::unique_ptr<BaseTool> tool) {
        tools_.emplace_back(QString::fromLatin1(id), std::move(tool));
    };
    // While this slot is empty, tool_ids() still lists it, but activate_tool("tool_edit") returns
    // early because the lookup gives null.
    add("tool_edit", nullptr);
    add("tool_prelevement", std::make_unique<CreateProbeTool>(owner, "prelevement", *this));
    add("tool_sv", std::make_unique<CreateProbeTool>(owner, "sv", *this));
    add("tool_sd", std::make_unique<CreateProbeTool>(owner, "sd", *this));
    add("tool_zpso", std::make_unique<CreateZPSOTool>(owner, *this));
    add("tool_text", std::make_unique<CreateTextTool>(owner));
    add("tool_zone", std::make_unique<CreateZoneTool>(owner));
    add("tool_shape", std::make_unique<CreateShapeTool>(owner, *this));
    add("tool_logo", std::make_unique<CreateLogoTool>(owner));
    add("tool_amiante", std::make_unique<CreateLogoTool>(owner, QString::fromLatin1(LOGO_AMIANTE_B64)));
    add("tool_highlight", std::make_unique<CreateHighlightTool>(owner, *this));
    add("tool_crop", std::make_unique<CropTool>(owner, *this));
}

ToolManager::~ToolManager() = default;

void ToolManager::install_default_hooks() {
    // The id is looked up at each call, so an edit tool registered after construction is found.
    hooks_.activate_default_tool = [this] { activate_tool(QStringLiteral("tool_edit")); };
    hooks_.active_layer_id = [] { return QString::fromLatin1(DEFAULT_LAYER_ID); };
    hooks_.highlight_values = [] {
        const RecordSchema& schema = HighlightModel::schema();
        Json values = Json::object();
        for (const char* name : {"color_hex", "alpha"}) {
            values[name] = schema.fields[static_cast<std::size_t>(schema.index_of(name))].default_value;
        }
        return values;
    };
}

std::optional<QString> ToolManager::get_active_tool_id() const {
    // Needed before the search: a null active pointer would match an empty slot and return that
    // slot's id.
    if (!active_tool_) {
        return std::nullopt;
    }
    for (const auto& [id, tool] : tools_) {
        if (tool.get() == active_tool_) {
            return id;
        }
    }
    return std::nullopt;
}

BaseTool* ToolManager::tool(const QString& tool_id) const {
    for (const auto& [id, tool] : tools_) {
        if (id == tool_id) {
            return tool.get();
        }
    }
    return nullptr;
}

std::vector<QString> ToolManager::tool_ids() const {
    std::vector<QString> ids;
    for (const auto& entry : tools_) {
        ids.push_back(entry.first);
    }
    return ids;
}

void ToolManager::register_tool(const QString& tool_id, std::unique_ptr<BaseTool> new_tool) {
    for (auto& [id, slot] : tools_) {
        if (id == tool_id) {
            // The assignment below destroys the old tool, so it must be deactivated first and the
            // non-owning pointer cleared, or it would dangle.
            if (slot && slot.get() == active_tool_) {
                active_tool_->deactivate();
                active_tool_ = nullptr;
            }
            slot = std::move(new_tool);
            return;
        }
    }
    tools_.emplace_back(tool_id, std::move(new_tool));
}

void ToolManager::activate_tool(const QString& tool_id) {
    BaseTool* incoming = tool(tool_id);
    // This also holds for a suspended tool: asking for its own id leaves it suspended, and only
    // resume_active_tool() wakes it.
    if (!incoming || incoming == active_tool_) {
        return;
    }
    // A text being edited in place is finished before another tool takes the canvas.
    if (owner_) {
        finish_text_editing(owner_->owner_scene());
    }
    // A suspended tool has already completed its gesture and been deactivated.
    if (BaseTool* outgoing = active_tool_; outgoing && !suspended_) {
        outgoing->finalize_drawing();
        outgoing->deactivate();
    }
    // Cleared before activate(): in a nested switch, a flag still set would make the incoming tool
    // skip its own finalize and deactivate.
    suspended_ = false;
    // Set before activate() as well; assigned afterwards, it would overwrite the tool chosen by a
    // nested switch.
    active_tool_ = incoming;
    incoming->activate();
    // The tool's activate() may itself have switched to another tool (the ZPSO tool does): the
    // cursor and the status text belong to whichever tool is active now.
    show_tool_cursor_and_status();
}

void ToolManager::suspend_active_tool() {
    if (!active_tool_ || suspended_) {
        return;
    }
    active_tool_->finalize_drawing();
    // Should finishing the gesture have switched tools, the tool active now is the one to deactivate.
    if (active_tool_) {
        active_tool_->deactivate();
        suspended_ = true;
    }
}

void ToolManager::resume_active_tool() {
    if (!active_tool_ || !suspended_) {
        return;
    }
    suspended_ = false;
    active_tool_->activate();
    // Looked up after activate(), which may have changed the active tool. The status text is not
    // refreshed here.
    const std::optional<QString> id = get_active_tool_id();
    if (id) {
        show_cursor(*id);
    }
}

void ToolManager::show_tool_cursor_and_status() {
    const std::optional<QString> id = get_active_tool_id();
    if (!id || !owner_) {
        return;
    }
    show_cursor(*id);
    const ToolSpec* entry = find_tool(*id);
    // An id without a ToolSpec gets an empty text, which is still sent to the owner.
    owner_->show_owner_status(entry ? entry->tooltip : QString());
}

void ToolManager::show_cursor(const QString& tool_id) {
    QGraphicsView* view = owner_ ? owner_->owner_view() : nullptr;
    if (view) {
        // The cursor goes on the viewport, the widget that receives the mouse inside a graphics
        // view.
        view->viewport()->setCursor(tool_cursor(tool_id));
    }
}

} // namespace relevio
