/*
 * Supplies the starting styles for probes and shapes, records later edits into them and copies
 * them onto new records. The keys of the default objects decide what can be remembered, because
 * recording never adds a key.
 */
#include "annotator/annotator_styles.h"

#include "core/records/record_schema.h"

namespace relevio {

AnnotatorStyles::AnnotatorStyles()
    : last_used_probe_style(default_probe_style()), last_used_shape_style(default_shape_style()) {}

Json AnnotatorStyles::default_probe_style() {
    Json style = Json::object();
    style["color_hex"] = "#000000";
    style["box_size"] = 25;
    style["line_width"] = 3;
    style["font_family"] = "Arial";
    style["line_style"] = "Plein";
    style["arrowhead_style"] = "Plein";
    style["has_box_background"] = true;
    style["show_number"] = true;
    return style;
}

Json AnnotatorStyles::default_shape_style() {
    Json style = Json::object();
    style["color_hex"] = "#000000";
    style["size"] = 50;
    style["line_width"] = 3;
    style["is_filled"] = true;
    style["shape_type"] = "cercle";
    return style;
}

// Returns a copy, so the caller can alter it without touching the remembered style. The callback
// runs first because it may change that style.
Json AnnotatorStyles::get_last_shape_settings() {
    if (apply_pending_shape_edit) {
        apply_pending_shape_edit();
    }
    return last_used_shape_style;
}

void AnnotatorStyles::record_value(Json& style, std::string_view key, const Json& value) {
    const std::string name(key);
    // A key that the style lacks is dropped here, which keeps values belonging to one item out of
    // the defaults.
    if (style.is_object() && style.contains(name)) {
        style[name] = value;
    }
}

void AnnotatorStyles::record_into(Json& style, const Json& changes) {
    if (!changes.is_object()) {
        return;
    }
    for (const auto& [key, value] : changes.items()) {
        record_value(style, key, value);
    }
}

void AnnotatorStyles::apply_style_to_defaults(Record& record, const Json& style) {
    if (!style.is_object()) {
        return;
    }
    const RecordSchema& schema = record.schema();
    for (const auto& [key, value] : style.items()) {
        const int index = schema.index_of(key);
        if (index < 0) {
            continue;
        }
        const FieldSpec& entry = schema.fields[static_cast<std::size_t>(index)];
        // With a declared default of 25 and a style value of 40, a record holding 25 becomes 40,
        // while one holding 30 keeps 30.
        if (entry.presence == FieldPresence::Default && record.get(key) == entry.default_value) {
            record.set(key, value);
        }
    }
}

} // namespace relevio
