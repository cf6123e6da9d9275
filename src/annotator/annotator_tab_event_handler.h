#pragma once

#include "annotator/annotator_styles.h"

#include "base/json.h"
#include "core/records/record.h"

#include <QList>
#include <vector>

class QColor;
class QGraphicsItem;

namespace relevio {

class AnnotatorTab;
class PanelContract;

// The logic behind the annotator tab's routed operations: turns panel edits, colour choices,
// scale sliders, grouping, deleting and logo replacement into commands on the annotator history.
class AnnotatorTabEventHandler {
public:
    explicit AnnotatorTabEventHandler(AnnotatorTab* tab);

    void on_selection_changed(const QList<QGraphicsItem*>& selection);
    void on_property_changed();
    void on_property_value_changed(const QString& key, const Json& value);
    void on_scale_slider_released(double factor);
    void scale_selected_sizes(double factor);
    void change_selected_color(const QColor* predefined);
    void change_text_extra_color(const QString& name);
    void group_selection();
    void ungroup_selection();
    void delete_selected_items();
    void on_replace_logo_image();

private:
    PanelContract* current_panel() const;
    // The kind whose style a panel edits with nothing selected: the active creation tool's.
    std::optional<MarkerKind> tool_style_kind(const PanelContract* panel) const;
    // Shows a panel in tool mode what the next marker of `kind` will look like.
    void show_tool_style(PanelContract* panel, MarkerKind kind) const;
    // One command for the values that differ from the records; false when none does.
    bool execute_update(const std::vector<QGraphicsItem*>& items, const std::vector<Json>& changes);

    AnnotatorTab* tab_;
};

} // namespace relevio
