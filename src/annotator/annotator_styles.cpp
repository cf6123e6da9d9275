/*
 * Keeps one JSON style per marker kind and decides what the next marker of that kind looks like.
 * The constructor fills in the defaults, then load() lays over them the stored values that pass
 * acceptable(). Panel edits come in through record(), which hands the whole set to the settings
 * when a style changed. Creation reads effective(), a copy whose sizes grow with the picture until
 * the user sets one. The keys put in by default_style() are the contract: loading and recording
 * update those keys and add no other.
 */
#include "annotator/annotator_styles.h"

#include "base/app_settings_manager.h"
#include "core/records/annotation_models.h"
#include "core/records/record_schema.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace relevio {

namespace {

// The settings' name of each kind, in MarkerKind order.
constexpr std::array<const char*, MARKER_KIND_COUNT> kKindNames = {"prelevement", "sv",   "sd",   "zpso",
                                                                   "text",        "zone", "shape"};
// The former store of the sampling point's colour, still written for older releases.
constexpr const char* kLegacyProbeColorKey = "probe_last_color";

Json probe_style_with_arrowhead(const char* arrowhead) {
    Json style = AnnotatorStyles::default_probe_style();
    style["arrowhead_style"] = arrowhead;
    return style;
}

template <std::size_t N>
bool is_one_of(const std::string& text, const std::array<std::string_view, N>& allowed) {
    return std::find(allowed.begin(), allowed.end(), text) != allowed.end();
}

// Whether a stored value may stand for the default's: same type, a colour a colour, a choice one
// of its choices, a size within what the panels allow. A settings file edited by hand, or written
// by another release, must not give markers a value their panels cannot show.
bool acceptable(MarkerKind kind, const std::string& key, const Json& stored, const Json& fallback) {
    if (fallback.is_boolean()) {
        return stored.is_boolean();
    }
    if (fallback.is_number_integer()) {
        if (!stored.is_number_integer()) {
            return false;
        }
        const long long value = stored.get<long long>();
        // For a sampling point's box_size the range is 1 to 150: a stored 0 or 151 is refused and
        // the default stays.
        return value >= 1 && value <= AnnotatorStyles::largest_size(kind, key);
    }
    if (!fallback.is_string() || !stored.is_string()) {
        return false;
    }
    const std::string text = stored.get<std::string>();
    // Matches background_color and border_color. The length test comes first so that key.size() -
    // 6 cannot wrap round on a short key.
    if (key.size() > 6 && key.compare(key.size() - 6, 6, "_color") == 0) {
        return QColor::isValidColorName(QString::fromStdString(text));
    }
    if (key == "color_hex") {
        return QColor::isValidColorName(QString::fromStdString(text));
    }
    if (key == "line_style") {
        return is_one_of(text, LINE_STYLES);
    }
    if (key == "arrowhead_style") {
        return is_one_of(text, ARROWHEAD_STYLES);
    }
    if (key == "shape_type") {
        return is_one_of(text, SHAPE_TYPES);
    }
    // What remains is free text such as font_family; the limit counts bytes, not characters.
    return !text.empty() && text.size() <= 200;
}

} // namespace

// Shapes are settled first because they share the key line_width with the probes but allow 50
// where those stop at 20. The result bounds what load() accepts, how far effective() grows a
// default and how far scaled_sizes() enlarges.
int AnnotatorStyles::largest_size(MarkerKind kind, const std::string& key) {
    if (kind == MarkerKind::Shape) {
        return key == "size" ? 1000 : 50;
    }
    if (key == "box_size") {
        return 150;
    }
    if (key == "line_width") {
        return 20;
    }
    if (key == "font_size" || key == "name_size") {
        return 200;
    }
    return 1000;
}

AnnotatorStyles::AnnotatorStyles(AppSettingsManager* settings)
    : last_used_probe_style(styles_[index(MarkerKind::SamplingPoint)]),
      last_used_shape_style(styles_[index(MarkerKind::Shape)]), settings_(settings) {
    // Defaults must be in place before load(), which walks the keys already present and would find
    // none in an empty style. Assigning to an element keeps it in place, so the two references
    // stay good.
    for (std::size_t i = 0; i < MARKER_KIND_COUNT; ++i) {
        styles_[i] = default_style(static_cast<MarkerKind>(i));
    }
    load();
}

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

Json AnnotatorStyles::default_style(MarkerKind kind) {
    switch (kind) {
    case MarkerKind::SamplingPoint:
        return default_probe_style();
    case MarkerKind::SV:
    case MarkerKind::SD:
        // Visual and destructive probes sit on the spot they name: a dot, not an arrow.
        return probe_style_with_arrowhead("Point");
    case MarkerKind::Zpso: {
        // A box is drawn like a sampling point, and always shows its text.
        Json style = default_probe_style();
        // Without the key, record() ignores a show_number handed in for this kind.
        style.erase("show_number");
        return style;
    }
    case MarkerKind::Text: {
        Json style = Json::object();
        style["color_hex"] = "#000000";
        style["font_family"] = "Arial";
        style["font_size"] = 32;
        style["is_bold"] = false;
        style["is_italic"] = false;
        style["has_background"] = false;
        style["background_color"] = "#FFFFFF";
        style["has_border"] = false;
        style["border_color"] = "#000000";
        return style;
    }
    case MarkerKind::Zone: {
        Json style = Json::object();
        style["color_hex"] = "#4a90e2";
        style["show_name"] = true;
        style["line_opacity"] = 200;
        style["name_size"] = 12;
        return style;
    }
    case MarkerKind::Shape:
        return default_shape_style();
    }
    return Json::object();
}

// The lists are function statics, so the returned reference stays valid while callers loop over
// it. The default branch covers the three probe kinds and Zpso, which share box_size and
// line_width.
const std::vector<std::string>& AnnotatorStyles::size_keys(MarkerKind kind) {
    static const std::vector<std::string> marker = {"box_size", "line_width"};
    static const std::vector<std::string> text = {"font_size"};
    static const std::vector<std::string> zone = {"name_size"};
    static const std::vector<std::string> shape = {"size", "line_width"};
    switch (kind) {
    case MarkerKind::Text:
        return text;
    case MarkerKind::Zone:
        return zone;
    case MarkerKind::Shape:
        return shape;
    default:
        return marker;
    }
}

std::optional<MarkerKind> AnnotatorStyles::kind_of(const Record& record) {
    switch (record.kind()) {
    case RecordKind::AnnotationModel: {
        const QString type = record.text("probe_type");
        if (type == QLatin1String("sv")) {
            return MarkerKind::SV;
        }
        if (type == QLatin1String("sd")) {
            return MarkerKind::SD;
        }
        // Any probe_type other than sv or sd, an empty one included, takes the sampling point's
        // style.
        return MarkerKind::SamplingPoint;
    }
    case RecordKind::ZPSOModel:
        return MarkerKind::Zpso;
    case RecordKind::TextModel:
        return MarkerKind::Text;
    case RecordKind::ZoneModel:
        return MarkerKind::Zone;
    case RecordKind::ShapeModel:
        return MarkerKind::Shape;
    default:
        return std::nullopt;
    }
}

std::optional<MarkerKind> AnnotatorStyles::kind_of_tool(const QString& tool_id) {
    static const std::array<std::pair<const char*, MarkerKind>, 6> tools = {{
        {"tool_prelevement", MarkerKind::SamplingPoint},
        {"tool_sv", MarkerKind::SV},
        {"tool_sd", MarkerKind::SD},
        {"tool_text", MarkerKind::Text},
        {"tool_zone", MarkerKind::Zone},
        {"tool_shape", MarkerKind::Shape},
    }};
    for (const auto& [id, kind] : tools) {
        if (tool_id == QLatin1String(id)) {
            return kind;
        }
    }
    return std::nullopt;
}

// Leaves the record untouched and returns the changes for the caller to apply. With a factor of
// 1.5 a box_size of 25 gives 37.5, rounded to 38; with 0.01 it rounds to 0 and is lifted to 1.
Json AnnotatorStyles::scaled_sizes(const Record& record, double factor) {
    Json changes = Json::object();
    auto scale = [&](const std::string& key, int largest) {
        if (!record.has_field(key)) {
            return;
        }
        const long long before = record.integer(key);
        const double wanted = std::round(static_cast<double>(before) * factor);
        // A value beyond what the panel offers (from a file) is not pulled down by an enlargement.
        const double ceiling = std::max<double>(largest, static_cast<double>(before));
        // A box_size of 180 against a limit of 150 has a ceiling of 180: enlarging leaves it
        // unchanged, while a factor of 0.5 still brings it to 90.
        const auto after = static_cast<long long>(std::clamp(wanted, 1.0, ceiling));
        if (after != before) {
            changes[key] = after;
        }
    };
    if (const std::optional<MarkerKind> kind = kind_of(record)) {
        for (const std::string& key : size_keys(*kind)) {
            scale(key, largest_size(*kind, key));
        }
    } else if (record.kind() == RecordKind::LogoModel) {
        scale("width", 2000);
    }
    return changes;
}

// The shorter side drives the growth: a picture of 4960 by 7016 gives 4.96, and one of 800 by 600
// gives 0.6, raised to 1. With no callback, or an empty or invalid size, the result is also 1.
double AnnotatorStyles::picture_scale() const {
    if (!picture_size) {
        return 1.0;
    }
    const QSizeF size = picture_size();
    if (!size.isValid() || size.isEmpty()) {
        return 1.0;
    }
    return std::max(1.0, std::min(size.width(), size.height()) / REFERENCE_PICTURE_SIDE);
}

// Works on a copy, so the recorded sizes stay unscaled and a change of picture is followed at the
// next call. At a scale of 4.96 a sampling point's box_size goes from 25 to 124 and its line_width
// from 3 to 15.
Json AnnotatorStyles::effective(MarkerKind kind) const {
    Json result = style(kind);
    if (sizes_chosen(kind)) {
        return result;
    }
    const double scale = picture_scale();
    if (scale <= 1.0) {
        return result;
    }
    for (const std::string& key : size_keys(kind)) {
        if (result.contains(key) && result[key].is_number()) {
            const double grown = std::round(result[key].get<double>() * scale);
            // At a scale of 8, box_size would reach 200 and is held to 150; line_width would reach
            // 24 and is held to 20.
            result[key] = static_cast<int>(std::min<double>(grown, largest_size(kind, key)));
        }
    }
    return result;
}

void AnnotatorStyles::record(MarkerKind kind, std::string_view key, const Json& value) {
    Json changes = Json::object();
    changes[std::string(key)] = value;
    record(kind, changes);
}

void AnnotatorStyles::record(MarkerKind kind, const Json& changes) {
    if (!changes.is_object()) {
        return;
    }
    Json& target = style(kind);
    // Both copies are taken before target changes: this one tells at the end whether there is
    // anything to store, the next is what the panel displayed.
    const Json before = target;
    const Json shown = effective(kind);
    const auto& sizes = size_keys(kind);
    auto is_size = [&sizes](const std::string& key) {
        return std::find(sizes.begin(), sizes.end(), key) != sizes.end();
    };
    // A panel hands back every value it shows; only a size that differs from the one shown is one
    // the user set.
    bool sets_a_size = false;
    // With 124 and 15 on show, a panel that returns both along with a new colour sets no size; one
    // that returns 124 and 10 does.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        sets_a_size =
            sets_a_size || (is_size(it.key()) && shown.contains(it.key()) && shown[it.key()] != it.value());
    }
    if (sets_a_size && !sizes_chosen(kind)) {
        // The sizes the user saw become theirs, with the one they set.
        target = shown;
        // Raised before the loop below, which would otherwise skip the size just set. In that
        // example the style ends with 124 and 10, not 25 and 10.
        sizes_chosen_[index(kind)] = true;
    }
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (is_size(it.key()) && !sizes_chosen(kind)) {
            continue; // still the picture's, as shown
        }
        record_value(target, it.key(), it.value());
    }
    if (target != before) {
        store();
    }
}

// The callback comes first because the style is returned as a copy: an edit recorded afterwards
// would miss the shape being made.
Json AnnotatorStyles::get_last_shape_settings() {
    if (apply_pending_shape_edit) {
        apply_pending_shape_edit();
    }
    return effective(MarkerKind::Shape);
}

void AnnotatorStyles::load() {
    if (!settings_) {
        return;
    }
    const Json stored = settings_->get(QLatin1String(SETTINGS_KEY), Json::object());
    for (std::size_t i = 0; i < MARKER_KIND_COUNT; ++i) {
        const MarkerKind kind = static_cast<MarkerKind>(i);
        const Json* kept =
            stored.is_object() && stored.contains(kKindNames[i]) ? &stored[kKindNames[i]] : nullptr;
        if (!kept || !kept->is_object()) {
            continue;
        }
        // Walking the default's keys and not the stored ones drops unknown keys and leaves missing
        // ones at their default. Each value is judged alone, so a refused one does not cost the
        // others.
        for (auto it = styles_[i].begin(); it != styles_[i].end(); ++it) {
            if (kept->contains(it.key()) && acceptable(kind, it.key(), (*kept)[it.key()], it.value())) {
                it.value() = (*kept)[it.key()];
            }
        }
        sizes_chosen_[i] = kept->value("sizes_chosen", false) == Json(true);
    }
    // Releases before this one kept only the sampling point's colour.
    const bool colour_stored = stored.is_object() && stored.contains(kKindNames[0]) &&
                               stored[kKindNames[0]].is_object() &&
                               stored[kKindNames[0]].contains("color_hex");
    const Json legacy = settings_->get(QLatin1String(kLegacyProbeColorKey), Json());
    // With nothing under the former key the value is null, which acceptable() refuses because the
    // fallback is a string. The assignment goes through the reference into styles_, so effective()
    // sees it.
    if (!colour_stored && acceptable(MarkerKind::SamplingPoint, "color_hex", legacy, Json("#000000"))) {
        last_used_probe_style["color_hex"] = legacy;
    }
}

void AnnotatorStyles::store() const {
    if (!settings_) {
        return;
    }
    Json all = Json::object();
    for (std::size_t i = 0; i < MARKER_KIND_COUNT; ++i) {
        Json kept = styles_[i];
        // The flag goes into the copy only; in the live style it would become a key that record()
        // accepts.
        kept["sizes_chosen"] = sizes_chosen_[i];
        all[kKindNames[i]] = std::move(kept);
    }
    // Held in memory and written with the other settings (at the latest when the window closes).
    settings_->set(QLatin1String(SETTINGS_KEY), all);
    settings_->set(QLatin1String(kLegacyProbeColorKey),
                   last_used_probe_style.value("color_hex", Json("#000000")));
}

// A key the style lacks is dropped without notice. The value is taken as given, so the caller must
// pass one of the key's type.
void AnnotatorStyles::record_value(Json& style, std::string_view key, const Json& value) {
    const std::string name(key);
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
        // With a declared default of 25 and a style value of 40, a record holding 25 becomes 40
        // and one holding 30 keeps 30. Fields of another presence are left alone, whatever they
        // hold.
        if ((entry.presence == FieldPresence::Default || entry.presence == FieldPresence::Optional) &&
            record.get(key) == entry.default_value) {
            record.set(key, value);
        }
    }
}

} // namespace relevio
