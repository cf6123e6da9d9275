#pragma once

#include "base/json.h"

#include <QRectF>
#include <QString>
#include <functional>

namespace relevio {

// What the annotator tools need from pieces around them (the annotator tab, the layer panel, the
// highlight panel, the crop command). The tool manager fills each with a sound default; whoever
// owns the real piece replaces the entry.
struct AnnotatorToolHooks {
    // The tab's default tool; the manager's default activates "tool_edit".
    std::function<void()> activate_default_tool;
    // The layer panel's active layer; "default" until a panel provides one.
    std::function<QString()> active_layer_id;
    // Executes the crop command with a confirmed rectangle (scene coordinates). Empty: nothing is cropped.
    std::function<void(const QRectF& rect)> crop;
    // The highlight panel's current values: {"color_hex", "alpha"}; the record defaults until a panel
    // provides them.
    std::function<Json()> highlight_values;
};

} // namespace relevio
