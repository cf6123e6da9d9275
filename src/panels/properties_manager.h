#pragma once

#include "panels/property_panel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <typeindex>
#include <unordered_map>

class QGraphicsItem;
class QLabel;
class QParallelAnimationGroup;
class QScrollArea;
class QStackedWidget;

namespace relevio {

class AnnotatorTab;
class BaseToolPanel;
class BulkPropertiesPanel;
class DoorPropertiesPanel;
class FurniturePropertiesPanel;
class HighlightPropertiesPanel;
class LegendPropertiesPanel;
class LogoPropertiesPanel;
class MultiSelectPanel;
class PlanDrawerTab;
class PlanTextPropertiesPanel;
class ProbePropertiesPanel;
class RoomPropertiesPanel;
class ShapePropertiesPanel;
class StairsPropertiesPanel;
class TextPropertiesPanel;
class WallPropertiesPanel;
class ZPSOPropertiesPanel;
class ZonePropertiesPanel;

// The panels of both tabs, in their stack order.
enum class PanelId {
    Default,
    Multi,
    Bulk,
    Probe,
    Text,
    Logo,
    Highlight,
    Zone,
    Shape,
    Legend,
    Zpso,
    Wall,
    Door,
    Furniture,
    PlanText,
    Stairs,
    Room,
};
inline constexpr int PANEL_COUNT = static_cast<int>(PanelId::Room) + 1;

// The content of the properties dock: one panel at a time, chosen for the selection (one item,
// several items) or, with nothing selected, for the active tool, with a one-line hint above it.
// It owns every panel of both tabs; a plan panel may be replaced in its held place with
// install_plan_panel.
class PropertiesManager : public QWidget {
    Q_OBJECT
public:
    static constexpr int COMPACT_WIDTH = 230;
    static constexpr int FADE_MS = 200;
    static constexpr int SLIDE_MS = 250;
    static constexpr int SLIDE_OFFSET = 20;

    // The annotator tab must exist: the panels serve its styles and routing.
    explicit PropertiesManager(const PanelServices& services, QWidget* parent = nullptr);
    ~PropertiesManager() override;

    void update_for_context(const QList<QGraphicsItem*>& selection, const QString& active_tool_id);
    // After asbestos results: the panel of the current selection, as for no active tool.
    void refresh_after_results();
    void update_font_list(const QStringList& families);
    void apply_dock_width(int width);

    // A plan panel takes its place in the stack (between the panels before and after it).
    void install_plan_panel(PanelId id, PropertyPanel* panel);

    // A panel is built the first time it is asked for: most sessions never show most of them, and
    // building and styling them all made a third of the start-up.
    PropertyPanel* panel(PanelId id) const;
    // True once the panel exists (asking `panel` would build it).
    bool is_built(PanelId id) const { return panels_[static_cast<std::size_t>(id)] != nullptr; }
    PanelId panel_id_of(const PropertyPanel* panel) const;
    PropertyPanel* current_panel() const { return current_panel_; }
    QString current_title() const;
    bool is_compact() const { return compact_; }

    static QString panel_title(PanelId id);
    // The panel for an item's class; Default for a kind without one.
    static PanelId panel_for_item(const QGraphicsItem* item);
    // The panel for a tool id; Default for a tool without one.
    static PanelId panel_for_tool(const QString& tool_id);
    static QString tool_hint(const QString& tool_id);
    static const QString DEFAULT_HINT;

    // Each typed panel, built on first use; null when a plan panel of another type was installed
    // in its place.
    MultiSelectPanel* multi_panel() const;
    BulkPropertiesPanel* bulk_edit_panel() const;
    ProbePropertiesPanel* probe_panel() const;
    TextPropertiesPanel* text_panel() const;
    LogoPropertiesPanel* logo_panel() const;
    HighlightPropertiesPanel* highlight_panel() const;
    ZonePropertiesPanel* zone_panel() const;
    ShapePropertiesPanel* shape_panel() const;
    LegendPropertiesPanel* legend_panel() const;
    ZPSOPropertiesPanel* zpso_panel() const;
    WallPropertiesPanel* wall_panel() const;
    DoorPropertiesPanel* door_panel() const;
    FurniturePropertiesPanel* furniture_panel() const;
    PlanTextPropertiesPanel* plantext_panel() const;
    StairsPropertiesPanel* stairs_panel() const;
    RoomPropertiesPanel* room_panel() const;

    QLabel* context_label = nullptr;
    QScrollArea* scroll_area = nullptr;
    QStackedWidget* property_stack = nullptr;
    PropertyPanel* default_panel = nullptr;
    QParallelAnimationGroup* anim_group = nullptr;

Q_SIGNALS:
    void panel_switched(relevio::PanelId id);

private:
    void build_default_panel();
    PropertyPanel* build_panel(PanelId id);
    PropertyPanel* build_annotator_panel(PanelId id);
    PropertyPanel* build_plan_panel(PanelId id);
    void place(PanelId id, PropertyPanel* panel);
    void connect_annotator_tab();
    void connect_plan_tab();
    void connect_plan_panel(BaseToolPanel* panel);
    void apply_font_list(PanelId id);
    void tune_layouts(QWidget* root);
    void show_hint(const QString& hint);
    void fit_stack_to_current();
    void switch_to(PropertyPanel* panel);
    void animate(PropertyPanel* panel);

    PanelServices services_;
    QPointer<AnnotatorTab> tab_guard_;
    QPointer<PlanDrawerTab> plan_tab_guard_;
    std::array<PropertyPanel*, PANEL_COUNT> panels_{};
    PropertyPanel* current_panel_ = nullptr;
    bool compact_ = false;
    bool dock_width_applied_ = false;
    bool closing_ = false;
    QStringList font_families_;
    bool bulk_shows_plan_items_ = false;
};

} // namespace relevio
