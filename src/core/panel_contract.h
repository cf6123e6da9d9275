#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QColor>
#include <QStringList>

namespace relevio {

// Which last-used style a panel edits while nothing is selected.
enum class PanelStyle { None, Probe, Shape };

// The operations a property panel may offer. The properties manager and the annotator tab call
// each one only when the panel offers it (the has_* answers), so a panel overrides exactly what
// it supports and nothing else.
class PanelContract {
public:
    virtual ~PanelContract() = default;

    virtual PanelStyle style() const { return PanelStyle::None; }

    virtual bool has_get_changes() const { return false; }
    // The fields in which the panel differs from `record`; with no record, the tool-mode values.
    virtual Json get_changes(const Record* record) {
        (void)record;
        return Json::object();
    }

    virtual bool is_bulk_panel() const { return false; }
    virtual Json get_bulk_changes() { return Json::object(); }

    virtual bool has_update_for_tool() const { return false; }
    virtual void update_for_tool(const Json& style) { (void)style; }

    virtual bool has_set_current_color() const { return false; }
    virtual void set_current_color(const QColor& color) { (void)color; }

    virtual void update_font_list(const QStringList& families) { (void)families; }

protected:
    PanelContract() = default;
    PanelContract(const PanelContract&) = default;
    PanelContract& operator=(const PanelContract&) = default;
};

} // namespace relevio
