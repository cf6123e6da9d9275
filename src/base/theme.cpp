/*
 * Builds the application's Qt style sheet from a named palette, and recolours icons.
 * get_stylesheet takes the theme's base colours, adds the font and the icon folder, has
 * enrich_palette derive the hover, pressed and border shades, then fills the {key} markers of two
 * templates and joins the results. Colours travel as "#RRGGBB" text and become integers only while
 * they are mixed. The icon functions stand apart from the style sheet and take no theme.
 */
#include "base/theme.h"

#include "base/resources.h"

#include <QDir>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace relevio {

// Both themes define the same set of keys, and a new key has to be added to both: one missing from
// a theme would leave its {key} marker unreplaced in that theme's style sheet.
const std::map<QString, Palette>& themes() {
    static const std::map<QString, Palette> table = {
        {QStringLiteral("dark"),
         {{"bg_main", "#2E2E2E"},
          {"bg_panel", "#383838"},
          {"bg_canvas", "#4A4A4A"},
          {"border", "#4F4F4F"},
          {"text_main", "#F0F0F0"},
          {"text_dim", "#A0A0A0"},
          {"accent", "#0A84FF"},
          {"accent_hover", "#007AFF"},
          {"accent_light", "#409CFF"},
          {"panel_section_bg", "#373A40"},
          {"panel_section_border", "#4B5058"},
          {"panel_title_color", "#F5F7FB"},
          {"panel_subtitle_color", "#B4CBFF"},
          {"scroll_track", "#2C2F34"},
          {"scroll_handle", "#5A6E82"},
          {"status_bg", "#1F2023"},
          {"status_text", "#DADCE0"},
          {"status_text_dim", "#A5A8AD"}}},
        {QStringLiteral("light"),
         {{"bg_main", "#F5F5F7"},
          {"bg_panel", "#FFFFFF"},
          {"bg_canvas", "#EBEBEB"},
          {"border", "#DCDCDC"},
          {"text_main", "#1E1E1E"},
          {"text_dim", "#5E5E5E"},
          {"accent", "#007AFF"},
          {"accent_hover", "#005ECC"},
          {"accent_light", "#409CFF"},
          {"panel_section_bg", "#F7F9FB"},
          {"panel_section_border", "#DDE4EC"},
          {"panel_title_color", "#1C2D3C"},
          {"panel_subtitle_color", "#4A5E74"},
          {"scroll_track", "#E6EBF3"},
          {"scroll_handle", "#9DACBF"},
          {"status_bg", "#E8EDF3"},
          {"status_text", "#42566B"},
          {"status_text_dim", "#6F8092"}}},
    };
    return table;
}

// Returns a copy, so a caller can add entries without touching the shared table. An unknown name
// gets the dark colours; at() throws if "dark" is ever removed from the table.
Palette base_palette(const QString& theme_name) {
    auto found = themes().find(theme_name);
    return found != themes().end() ? found->second : themes().at(QStringLiteral("dark"));
}

namespace {

// Reads "#RRGGBB" or "#RGB", with or without the "#", into three values from 0 to 255. Text that
// is not hexadecimal, an empty string included, gives black and no error, so a mistyped colour
// shows up as a black or darkened shade.
std::tuple<int, int, int> parse_rgb(QString color) {
    color = color.trimmed();
    if (color.startsWith(QLatin1Char('#'))) {
        color.remove(0, 1);
    }
    // Each digit of the short form is doubled, as in CSS: "0AF" becomes "00AAFF".
    if (color.size() == 3) {
        QString expanded;
        for (QChar digit : color) {
            expanded += digit;
            expanded += digit;
        }
        color = expanded;
    }
    bool ok = false;
    // Digits after the sixth are dropped. "0A84FF" is read as one number, then cut by the shifts
    // below into 0x0A, 0x84 and 0xFF: 10, 132 and 255.
    const uint value = color.left(6).toUInt(&ok, 16);
    if (!ok) {
        return {0, 0, 0};
    }
    return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>(value & 0xFF)};
}

// Moves one channel along the line from `from` to `to`: ratio 0 keeps the first, 1 gives the
// second. The result is truncated, not rounded: 90 towards 255 at 0.18 is 119.7, which gives 119.
// The clamp keeps a ratio outside 0 to 1 from producing a channel that needs more than two
// hexadecimal digits.
int mix_channel(int from, int to, double ratio) {
    const double moved = from + (to - from) * ratio;
    return std::clamp(static_cast<int>(std::trunc(moved)), 0, 255);
}

} // namespace

QString _mix(const QString& color, const QString& target, double ratio) {
    const auto [r1, g1, b1] = parse_rgb(color);
    const auto [r2, g2, b2] = parse_rgb(target);
    // Each channel is padded to two digits, otherwise a value of 10 would be written "A" and the
    // colour would come out too short. "#5A6E82" towards white at 0.18 gives 119, 136 and 152, so
    // "#778898".
    return QStringLiteral("#%1%2%3")
        .arg(mix_channel(r1, r2, ratio), 2, 16, QLatin1Char('0'))
        .arg(mix_channel(g1, g2, ratio), 2, 16, QLatin1Char('0'))
        .arg(mix_channel(b1, b2, ratio), 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString lighten(const QString& color, double ratio) { return _mix(color, QStringLiteral("#FFFFFF"), ratio); }

// Mixing towards black scales the channels down: "#5A6E82" at 0.15 gives 76.5, 93.5 and 110.5,
// truncated to "#4C5D6E".
QString darken(const QString& color, double ratio) { return _mix(color, QStringLiteral("#000000"), ratio); }

// Works on a copy, so entries that are not colours, such as the font family, pass through
// unchanged. Derived keys already present in the palette are overwritten.
Palette enrich_palette(const QString& theme_name, const Palette& palette) {
    Palette enriched = palette;
    // Reads the palette received, not the one being filled, so the order of the assignments below
    // does not matter. A missing key gives an empty string, which the mixing functions treat as
    // black.
    auto value = [&palette](const char* key) {
        auto found = palette.find(QLatin1String(key));
        return found != palette.end() ? found->second : QString();
    };
    const bool dark = theme_name == QLatin1String("dark");
    const QString accent = value("accent");
    // The dark theme marks hover and press by moving towards white; otherwise the shade moves
    // towards the accent. In both cases the pressed ratio is larger than the hover one, so the
    // handle changes further when pressed.
    if (dark) {
        enriched["panel_section_hover_bg"] = lighten(value("panel_section_bg"), 0.08);
        enriched["scroll_handle_hover"] = lighten(value("scroll_handle"), 0.18);
        enriched["scroll_handle_pressed"] = lighten(value("scroll_handle"), 0.32);
    } else {
        enriched["panel_section_hover_bg"] = _mix(value("panel_section_bg"), accent, 0.08);
        // With the light theme, "#9DACBF" a quarter of the way to "#007AFF" gives 117, 159 and
        // 207: "#759FCF".
        enriched["scroll_handle_hover"] = _mix(value("scroll_handle"), accent, 0.25);
        enriched["scroll_handle_pressed"] = _mix(value("scroll_handle"), accent, 0.45);
    }
    enriched["scroll_handle_border"] = darken(value("scroll_handle"), 0.15);
    enriched["status_border"] = _mix(value("status_bg"), accent, 0.12);
    // Both built-in themes have status_text_dim; the fallback serves a palette passed in without
    // it.
    enriched["status_text_muted"] = palette.count(QStringLiteral("status_text_dim")) ? value("status_text_dim")
                                                                                     : value("text_dim");
    return enriched;
}

namespace {

// Replaces each {key} of the palette wherever it occurs. The closing brace is part of the search,
// so "{accent}" does not match the start of "{accent_hover}". The braces of the style rules
// survive because what they enclose is not a key. A marker without an entry stays in the text as
// it is, with no error.
QString fill_placeholders(QString text, const Palette& palette) {
    for (const auto& [key, color] : palette) {
        text.replace(QLatin1Char('{') + key + QLatin1Char('}'), color);
    }
    return text;
}

// Rules of equal weight are settled by position, the later one winning, so the order of the blocks
// matters. QComboBox first gets a padding of 4px with the other fields, then its own block leaves
// 22px on the right for the arrow. A type selector also matches subclasses, so QFontComboBox
// receives that block too, and has to come after it to set its 28px. Notes inside the string must
// be style sheet comments, as C++ ones would become part of the sheet.
const char* const kGeneralTemplate = R"QSS(
QMainWindow, QWidget {
    background-color: {bg_main};
    color: {text_main};
    font-family: "{font_family}", Arial, sans-serif;
    font-size: 10pt;
}
QMenuBar {
    background-color: {bg_main};
    border-bottom: 1px solid {border};
}
QMenuBar::item {
    padding: 6px 12px;
    background: transparent;
    color: {text_main};
}
QMenuBar::item:hover {
    background-color: {border};
}
QMenuBar::item:selected {
    background-color: {accent};
    color: white;
}
QMenu {
    background-color: {bg_panel};
    border: 1px solid {border};
    padding: 5px;
}
QMenu::item {
    padding: 6px 20px;
    border-radius: 3px;
}
QMenu::item:selected {
    background-color: {accent};
    color: white;
}
QMenu::item:disabled {
    color: {text_dim};
}
QMenu::separator {
    height: 1px;
    background: {border};
    margin: 4px 0px;
}
QTabWidget::pane {
    border-top: 2px solid {accent};
}
QTabBar::tab {
    background: {bg_main};
    color: {text_dim};
    padding: 10px 20px;
    border: 1px solid transparent;
    border-top-left-radius: 4px;
    border-top-right-radius: 4px;
}
QTabBar::tab:hover {
    background: {bg_panel};
    color: {text_main};
}
QTabBar::tab:selected {
    background: {bg_panel};
    color: {accent_light};
    border: 1px solid {border};
    border-bottom-color: {bg_panel};
}
QDockWidget {
    font-weight: bold;
    color: {text_main};
    titlebar-close-icon: url("{icons_dir}/dock-close.png");
    titlebar-normal-icon: url("{icons_dir}/dock-float.png");
}
QDockWidget::title {
    text-align: left;
    background: {bg_main};
    padding: 8px;
    /* the float and close buttons sit over the title's right end: a long title stops before them */
    padding-right: 60px;
    border-bottom: 1px solid {border};
}
QDockWidget::close-button, QDockWidget::float-button {
    subcontrol-origin: margin;
    subcontrol-position: top right;
    position: absolute;
    top: 6px;
    width: 12px;
    height: 12px;
    min-height: 12px;
    max-height: 12px;
    padding: 2px;
    margin: 0px;
    border-radius: 9px;
    border: 1px solid rgba(0, 0, 0, 0.4);
    icon-size: 10px;
}
QDockWidget::close-button {
    background: #FF3B30;
    right: 10px;
}
QDockWidget::float-button {
    background: #0A84FF;
    right: 32px;
}
QDockWidget::close-button:hover, QDockWidget::float-button:hover {
    border: 1px solid rgba(255, 255, 255, 0.6);
}
QDockWidget::close-button:pressed, QDockWidget::float-button:pressed {
    border: 1px solid rgba(255, 255, 255, 0.9);
}
#ToolsDock > QWidget, #PropertiesDock > QScrollArea > QWidget > QWidget {
    background-color: {bg_panel};
}
QToolButton {
    background: transparent;
    color: {text_main};
    padding: 8px;
    margin: 1px;
    border: 1px solid {border};
    border-radius: 4px;
}
QToolButton:hover {
    background-color: {panel_section_hover_bg};
}
QToolButton:checked {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 {accent_light}, stop:1 {accent});
    border: 1px solid {accent_hover};
    color: white;
    font-weight: bold;
}
QTableWidget, QTableView {
    background-color: {bg_panel};
    border: 1px solid {border};
    gridline-color: {border};
}
QHeaderView::section {
    background-color: {bg_main};
    color: {text_main};
    padding: 6px;
    border: 1px solid {border};
    font-weight: bold;
}
QSplitter::handle, QMainWindow::separator {
    width: 10px;
    height: 10px;
    background-color: {bg_main};
    border: 1px solid {border};
    image: none;
}
QSplitter::handle:hover, QMainWindow::separator:hover {
    background-color: {accent_light};
    border: 1px solid {accent};
}
QSplitter::handle:pressed, QMainWindow::separator:pressed {
    background-color: {accent};
    border: 1px solid {accent_hover};
}
QGraphicsView {
    background-color: {bg_canvas};
    border: none;
}
QLabel, QCheckBox, QRadioButton {
    color: {text_main};
}
QCheckBox::indicator, QRadioButton::indicator, QAbstractItemView::indicator {
    width: 14px;
    height: 14px;
    border: 1px solid {text_dim};
    border-radius: 3px;
    background-color: {bg_main};
}
QRadioButton::indicator {
    border-radius: 8px;
}
QCheckBox::indicator:hover, QRadioButton::indicator:hover, QAbstractItemView::indicator:hover {
    border: 1px solid {accent_light};
}
QCheckBox::indicator:checked, QRadioButton::indicator:checked, QAbstractItemView::indicator:checked {
    background-color: {accent};
    border: 1px solid {accent_hover};
}
QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QFontComboBox {
    background-color: {bg_main};
    color: {text_main};
    border: 1px solid {border};
    border-radius: 3px;
    padding: 4px;
}
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QComboBox:focus, QFontComboBox:focus {
    border: 1px solid {accent};
}
QPushButton {
    background-color: {border};
    border: 1px solid {border};
    padding: 6px 12px;
    border-radius: 3px;
}
QPushButton:hover {
    background-color: {accent_hover};
    border: 1px solid {accent};
    color: white;
}
QPushButton:checked {
    background-color: {accent};
    color: white;
}
QSpinBox, QDoubleSpinBox {
    padding-right: 26px;
    border: 1px solid {border};
    border-radius: 3px;
    background-color: {bg_main};
    color: {text_main};
    height: 24px;
}
QSpinBox:focus, QDoubleSpinBox:focus {
    border: 1px solid {accent};
}
QComboBox {
    border: 1px solid {border};
    border-radius: 3px;
    padding: 2px 22px 2px 6px;
    background-color: {bg_main};
    color: {text_main};
    height: 24px;
}
QComboBox:focus {
    border: 1px solid {accent};
}
QComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 18px;
    border: none;
    margin-right: 2px;
}
QComboBox::down-arrow {
    width: 8px;
    height: 6px;
}
QFontComboBox {
    padding-right: 28px;
}
QFontComboBox::drop-down {
    subcontrol-origin: padding;
    subcontrol-position: top right;
    width: 22px;
    background-color: {border};
    border-left: 1px solid {accent};
}
QFontComboBox::down-arrow {
    width: 10px;
    height: 8px;
}
)QSS";

} // namespace

// Needs a palette that has been through enrich_palette: markers such as {scroll_handle_hover},
// {status_border} and {status_text_muted} have no entry in the base themes and would stay
// unreplaced.
QString build_component_styles(const Palette& palette) {
    // Names after "#" are matched against a widget's objectName, and those in brackets against its
    // dynamic properties: renaming either in a widget drops the rule silently. Qt does not restyle
    // a widget when such a property changes, so code that sets "state" to "done" on a shown widget
    // must have its style polished again.
    static const char* const kComponents = R"QSS(
QLabel#panelTitle {
    color: {panel_title_color};
    font-size: 14px;
    font-weight: 600;
    margin-bottom: 6px;
}
QLabel#panelSubtitle {
    color: {panel_subtitle_color};
    font-size: 12px;
    font-weight: 500;
    margin-top: 8px;
}
QLabel#panelFieldLabel {
    color: {text_dim};
    font-size: 11px;
    font-weight: 500;
    margin-bottom: 2px;
}
QLabel#panelContextLabel {
    color: {text_dim};
    font-size: 10pt;
    font-weight: 600;
    padding: 4px 6px;
    border-left: 3px solid {accent_light};
    margin-top: 2px;
    margin-bottom: 4px;
}
QFrame#panelSection {
    background-color: {panel_section_bg};
    border: 1px solid {panel_section_border};
    border-radius: 8px;
    padding: 8px 6px;
}
QFrame#panelSection:hover {
    background-color: {panel_section_hover_bg};
    border: 1px solid {accent_light};
}
QPushButton[light_swatch="true"] {
    color: #1E1E1E;
}
/* every widget has the window's background: the fields' labels would stand out as dark strips */
QFrame#panelSection QLabel, QFrame#panelSection QCheckBox, QFrame#panelSection QRadioButton,
QFrame#panelSection QSlider {
    background-color: transparent;
}
QScrollBar:vertical {
    background: {scroll_track};
    border: none;
    margin: 0px;
    padding: 0px;
    width: 12px;
}
QScrollBar:horizontal {
    background: {scroll_track};
    border: none;
    margin: 0px;
    padding: 0px;
    height: 12px;
}
QScrollBar::handle:vertical, QScrollBar::handle:horizontal {
    background: {scroll_handle};
    border-radius: 6px;
    border: 1px solid {scroll_handle_border};
}
QScrollBar::handle:vertical {
    min-height: 36px;
}
QScrollBar::handle:horizontal {
    min-width: 36px;
}
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover {
    background: {scroll_handle_hover};
}
QScrollBar::handle:vertical:pressed, QScrollBar::handle:horizontal:pressed {
    background: {scroll_handle_pressed};
}
QScrollBar::add-page, QScrollBar::sub-page {
    background: {scroll_track};
}
QScrollBar::add-line, QScrollBar::sub-line {
    width: 0px;
    height: 0px;
    border: none;
    background: transparent;
}
QStatusBar {
    background-color: {status_bg};
    color: {status_text};
    border-top: 1px solid {status_border};
    min-height: 28px;
    max-height: 32px;
}
QStatusBar::item {
    border: none;
}
QStatusBar QLabel {
    color: {status_text};
}
#StatusProgressWidget {
    background-color: {status_bg};
    border: none;
    border-radius: 12px;
    padding: 4px 10px;
}
#StatusProgressWidget QLabel {
    color: {status_text};
    font-weight: 500;
}
#StatusProgressWidget[state="done"] QLabel {
    color: {status_text_muted};
}
#StatusProgressWidget QProgressBar {
    background-color: {scroll_track};
    border: none;
    border-radius: 6px;
    min-height: 10px;
    text-align: center;
}
#StatusProgressWidget QProgressBar::chunk {
    background-color: {accent};
    border-radius: 6px;
}
#StatusProgressWidget[state="done"] QProgressBar::chunk {
    background-color: {accent_light};
}
)QSS";
    return fill_placeholders(QString::fromUtf8(kComponents), palette);
}

QString get_stylesheet(const QString& theme_name, const QString& font_family) {
    Palette palette = base_palette(theme_name);
    // The font and the icon folder are not colours, but they share the palette so that one
    // replacement pass fills them in. They must be set before enrich_palette makes its copy, which
    // is the one the templates are filled from.
    palette["font_family"] = font_family;
    // The docks' button glyphs are pictures among the resources.
    palette["icons_dir"] = QDir(resource_base_folder()).filePath(QStringLiteral("resources/icons/common"));
    const Palette enriched = enrich_palette(theme_name, palette);
    // The general template needs the enriched palette as well, for {panel_section_hover_bg} on
    // tool buttons. The component rules come second so that they win at equal weight: QStatusBar's
    // background would otherwise lose to the one given to QWidget.
    return fill_placeholders(QString::fromUtf8(kGeneralTemplate), enriched) + build_component_styles(enriched);
}

// Keeps the shape of the image and replaces its colours: what counts is the alpha of each pixel.
// With an opaque colour, a half-transparent grey pixel becomes half-transparent in the new colour,
// and an empty one stays empty. An image without transparency therefore becomes a plain rectangle.
QImage colorize_icon(const QImage& image, const QColor& color) {
    // A null image has no pixels to paint on, so QPainter could not begin.
    if (image.isNull()) {
        return image;
    }
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without this fill, stray pixels would show through
    // wherever the source is transparent.
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(0, 0, image);
    // SourceIn keeps the colour painted next only in proportion to the alpha already there. It
    // must be set after drawImage, which needs the default mode to lay the shape down.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), color);
    // Painting is finished before the image is handed over; the painter's own destructor would run
    // only after the return value is ready.
    painter.end();
    return result;
}

// Remembers its results, so an icon asked for again is not repainted. The images handed back share
// their pixels with the cache until one side is modified, which makes the copies cheap. The map
// has no lock: calls must not overlap between threads.
QImage colorize_icon_blue(const QImage& image) {
    struct Key {
        int width;
        int height;
        qint64 cache_key;
        // std::map needs a strict order; std::tie compares the width, then the height, then the
        // cache key.
        bool operator<(const Key& other) const {
            return std::tie(width, height, cache_key) < std::tie(other.width, other.height, other.cache_key);
        }
    };
    static std::map<Key, QImage> cache;
    // cacheKey() is shared by unmodified copies of an image and changes when its pixels are
    // modified, so an edited icon is not given its former result.
    const Key key{image.width(), image.height(), image.cacheKey()};
    // A null result counts as absent and is computed again, which costs little since colorize_icon
    // returns a null image at once.
    if (auto found = cache.find(key); found != cache.end() && !found->second.isNull()) {
        return found->second;
    }
    // The same blue as the dark theme's accent, "#0A84FF"; it does not follow the theme, so icons
    // keep it under the light one.
    QImage result = colorize_icon(image, QColor(10, 132, 255));
    // Bounds the memory used. Nothing is ever evicted: once 50 entries are held they go on being
    // served, and an image that is not among them is repainted on each call.
    if (cache.size() < 50) {
        cache[key] = result;
    }
    return result;
}

} // namespace relevio
