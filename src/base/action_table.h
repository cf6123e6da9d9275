#pragma once

#include <Qt>
#include <QString>
#include <vector>

namespace relevio {

struct ActionSpec {
    const char* id;
    QString text;
    const char* default_shortcut; // empty: none
};

struct ToolSpec {
    const char* id;
    QString button_text;
    const char* icon_name;
    QString tooltip;
};

struct ToolSection {
    const char* id;
    QString title;
    std::vector<const char*> tools;
};

struct PanelTabOrder {
    const char* panel_key;
    std::vector<const char*> widgets;
};

// The user commands in the order their shortcuts are initialised in the settings.
const std::vector<ActionSpec>& action_table();
const ActionSpec* find_action(const QString& id);

// The annotator tools in palette order.
const std::vector<ToolSpec>& tool_config();
const ToolSpec* find_tool(const QString& id);
const std::vector<ToolSection>& tool_sections();
Qt::CursorShape tool_cursor(const QString& tool_id);

const std::vector<PanelTabOrder>& accessibility_tab_order();
const PanelTabOrder* find_tab_order(const QString& panel_key);

} // namespace relevio
