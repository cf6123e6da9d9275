#pragma once

#include "base/json.h"
#include "core/records/record.h"

#include <QSizeF>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace relevio {

class AppSettingsManager;

// The kinds of marker that keep a style of their own: what the next one made looks like.
enum class MarkerKind { SamplingPoint, SV, SD, Zpso, Text, Zone, Shape };
inline constexpr std::size_t MARKER_KIND_COUNT = 7;

// The annotator's last-used styles and highlight mode: what new markers look like and how the
// highlight tool draws. The annotator tab owns one instance; the creation tools and the add command
// read it. With a settings store the styles outlive the session.
//
// Sizes follow the picture until the user chooses one: a marker made for a picture about a
// thousand pixels high would be a speck on a 600-dpi scan, so the default sizes grow with the
// picture's shorter side (never below themselves). Once the user sets a size of a kind, that
// kind's sizes are what they chose, on every picture.
class AnnotatorStyles {
    // First, so that the references below are bound to something already built.
    std::array<Json, MARKER_KIND_COUNT> styles_;

public:
    explicit AnnotatorStyles(AppSettingsManager* settings = nullptr);
    // The reference members below are bound to this object's own array: a copy would share it.
    AnnotatorStyles(const AnnotatorStyles&) = delete;
    AnnotatorStyles& operator=(const AnnotatorStyles&) = delete;

    // color_hex, box_size, line_width, font_family, line_style, arrowhead_style,
    // has_box_background, show_number.
    static Json default_probe_style();
    // color_hex, size, line_width, is_filled, shape_type.
    static Json default_shape_style();
    static Json default_style(MarkerKind kind);
    // The fields of a kind's style that are sizes, which grow with the picture.
    static const std::vector<std::string>& size_keys(MarkerKind kind);
    // The largest value the panels let a user give a size: a grown default never goes beyond.
    static int largest_size(MarkerKind kind, const std::string& key);
    static constexpr const char* DEFAULT_HIGHLIGHT_MODE = "polygon";
    // The picture side the default sizes were made for.
    static constexpr double REFERENCE_PICTURE_SIDE = 1000.0;
    static constexpr const char* SETTINGS_KEY = "annotator_styles";

    // A marker's sizes times `factor` (its frame, text and line, a logo's width), each rounded and
    // kept within what its panel allows; only the values that change. Groups are scaled through
    // their children.
    static Json scaled_sizes(const Record& record, double factor);

    // The kind of style a record takes and feeds, if any.
    static std::optional<MarkerKind> kind_of(const Record& record);
    // The kind a creation tool makes, if it keeps a style.
    static std::optional<MarkerKind> kind_of_tool(const QString& tool_id);

    // The styles as recorded (sizes unscaled until chosen), by kind. The sampling point's and the
    // shape's keep their long-standing names.
    Json& style(MarkerKind kind) { return styles_[index(kind)]; }
    const Json& style(MarkerKind kind) const { return styles_[index(kind)]; }
    Json& last_used_probe_style;
    Json& last_used_shape_style;
    // "polygon", "rectangle" or "ellipse".
    QString highlight_shape_mode = QString::fromLatin1(DEFAULT_HIGHLIGHT_MODE);

    // The size of the picture markers are placed on (the background, or the drawn plan); empty
    // when there is none. The application installs it; without it sizes stay as recorded.
    std::function<QSizeF()> picture_size;
    // How much the default sizes grow on the current picture: at least 1.
    double picture_scale() const;
    // What the next marker of a kind gets: the recorded style, its sizes grown with the picture
    // while the user has chosen none.
    Json effective(MarkerKind kind) const;
    bool sizes_chosen(MarkerKind kind) const { return sizes_chosen_[index(kind)]; }

    // Records changes into a kind's style: only the keys the style holds (a probe's number or a
    // shape's angle never becomes a new item's default). A size recorded fixes the kind's sizes
    // at what they are now, with the new one. Stored when there is a settings store.
    void record(MarkerKind kind, const Json& changes);
    void record(MarkerKind kind, std::string_view key, const Json& value);

    // Called by get_last_shape_settings() before it reads the style, so that an edit pending in the
    // shape panel reaches the next shape. The tab installs it; empty until then.
    std::function<void()> apply_pending_shape_edit;

    // The shape style the next shape gets, after any pending panel edit has been recorded.
    Json get_last_shape_settings();

    // A style holds exactly its keys: recording updates the keys it already holds and ignores the
    // others.
    static void record_into(Json& style, const Json& changes);
    static void record_value(Json& style, std::string_view key, const Json& value);

    // Each style field of the record that still holds its declared default takes the style's value;
    // values its creator set explicitly stay.
    static void apply_style_to_defaults(Record& record, const Json& style);

private:
    static std::size_t index(MarkerKind kind) { return static_cast<std::size_t>(kind); }
    void load();
    void store() const;

    AppSettingsManager* settings_;
    std::array<bool, MARKER_KIND_COUNT> sizes_chosen_{};
};

} // namespace relevio
