#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QString>
#include <functional>
#include <string_view>

namespace relevio {

// The annotator's last-used styles and highlight mode: what new sampling points and shapes look
// like and how the highlight tool draws. The annotator tab owns one instance; the creation tools
// and the add command read it. In memory only: every launch starts from the defaults.
class AnnotatorStyles {
public:
    AnnotatorStyles();

    // color_hex, box_size, line_width, font_family, line_style, arrowhead_style,
    // has_box_background, show_number.
    static Json default_probe_style();
    // color_hex, size, line_width, is_filled, shape_type.
    static Json default_shape_style();
    static constexpr const char* DEFAULT_HIGHLIGHT_MODE = "polygon";

    Json last_used_probe_style;
    Json last_used_shape_style;
    // "polygon", "rectangle" or "ellipse".
    QString highlight_shape_mode = QString::fromLatin1(DEFAULT_HIGHLIGHT_MODE);

    // Called by get_last_shape_settings() before it reads the style, so that an edit pending in the
    // shape panel reaches the next shape. The tab installs it; empty until then.
    std::function<void()> apply_pending_shape_edit;

    // A copy of the shape style, after any pending panel edit has been recorded.
    Json get_last_shape_settings();

    // A style holds exactly its keys: recording updates the keys it already holds and ignores the
    // others (a probe's number or a shape's angle never becomes a new item's default).
    static void record_into(Json& style, const Json& changes);
    static void record_value(Json& style, std::string_view key, const Json& value);

    // Each style field of the record that still holds its declared default takes the style's value;
    // values its creator set explicitly stay.
    static void apply_style_to_defaults(Record& record, const Json& style);
};

} // namespace relevio
