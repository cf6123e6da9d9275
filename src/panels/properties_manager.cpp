/*
 * Chooses which properties page stands in the dock for the current selection or active tool, and
 * fills it. Pages are built the first time they are asked for, kept in panels_ under their
 * PanelId, and wired at that moment to the annotator tab or the plan tab, which receive their
 * edits. Each change of context enters through update_for_context, which commits a pending plan
 * edit, picks and fills a page, sets the hint, and calls switch_to only if the page differs from
 * current_panel_. Fonts and the compact mode are remembered, so that a page built late starts in
 * the same state as the others. Both tabs reach back through hooks holding guarded pointers, which
 * the destructor clears.
 */
#include "panels/properties_manager.h"

#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab.h"
#include "annotator/items/annotation_item.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/items/group_item.h"
#include "annotator/items/highlight_item.h"
#include "annotator/items/legend_item.h"
#include "annotator/items/logo_item.h"
#include "annotator/items/shape_item.h"
#include "annotator/items/text_item.h"
#include "annotator/items/zone_item.h"
#include "annotator/items/zpso_item.h"
#include "annotator/tools/tool_manager.h"
#include "base/widgets/dock_widgets.h"
#include "panels/base_tool_panel.h"
#include "panels/bulk_properties_panel.h"
#include "panels/door_properties_panel.h"
#include "panels/furniture_properties_panel.h"
#include "panels/highlight_properties_panel.h"
#include "panels/legend_properties_panel.h"
#include "panels/logo_properties_panel.h"
#include "panels/multi_select_panel.h"
#include "panels/plan_text_properties_panel.h"
#include "panels/probe_properties_panel.h"
#include "panels/room_properties_panel.h"
#include "panels/shape_properties_panel.h"
#include "panels/stairs_properties_panel.h"
#include "panels/text_properties_panel.h"
#include "panels/wall_properties_panel.h"
#include "panels/zone_properties_panel.h"
#include "panels/zpso_properties_panel.h"
#include "plan/items/door_item.h"
#include "plan/items/furniture_item.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/items/plan_text_item.h"
#include "plan/items/room_item.h"
#include "plan/items/stairs_item.h"
#include "plan/items/wall_item.h"
#include "plan/items/window_item.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/plan_tool_manager.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEasingCurve>
#include <QFontComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QParallelAnimationGroup>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <typeindex>
#include <unordered_map>

namespace relevio {

// Doubles as the fallback of tool_hint, so it is also what the user reads for a tool that has no
// hint of its own.
const QString PropertiesManager::DEFAULT_HINT =
    QStringLiteral("Sélectionnez un objet ou choisissez un outil pour afficher ses propriétés.");

namespace {

// The panels that follow the dock's narrow mode.
constexpr PanelId COMPACT_PANELS[] = {PanelId::Probe, PanelId::Text,  PanelId::Zone,
                                      PanelId::Zpso,  PanelId::Shape, PanelId::Logo};

// Indexed by the numeric value of PanelId, so the order here must follow the enum: index 3 gives
// "Propriétés - Sondage". Too many entries fail to compile, but a missing one leaves a null
// pointer at the end and shifts the titles after the gap without any error.
const std::array<const char*, PANEL_COUNT>& panel_titles() {
    static const std::array<const char*, PANEL_COUNT> titles = {
        "Propriétés",
        "Propriétés - Sélection Multiple",
        "Propriétés - Édition en Masse",
        "Propriétés - Sondage",
        "Propriétés - Texte",
        "Propriétés - Logo",
        "Propriétés - Surbrillance",
        "Propriétés - Zone",
        "Propriétés - Forme",
        "Propriétés - Légende",
        "Propriétés - ZPSO",
        "Propriétés - Mur",
        "Propriétés - Ouverture",
        "Propriétés - Mobilier",
        "Propriétés - Texte de Plan",
        "Propriétés - Escalier",
        "Propriétés - Pièce",
    };
    return titles;
}

// Keyed by the exact class of an item, so a subclass is not found through its base; panel_for_item
// handles that case for probes. Windows share the door panel. The map is built on the first call,
// which keeps it clear of static initialisation order.
const std::unordered_map<std::type_index, PanelId>& item_panel_map() {
    static const std::unordered_map<std::type_index, PanelId> map = {
        {typeid(AnnotationItem), PanelId::Probe},    {typeid(TextItem), PanelId::Text},
        {typeid(LogoItem), PanelId::Logo},           {typeid(HighlightItem), PanelId::Highlight},
        {typeid(ZoneItem), PanelId::Zone},           {typeid(ShapeItem), PanelId::Shape},
        {typeid(LegendItem), PanelId::Legend},       {typeid(GroupItem), PanelId::Multi},
        {typeid(ZPSOItem), PanelId::Zpso},           {typeid(WallItem), PanelId::Wall},
        {typeid(DoorItem), PanelId::Door},           {typeid(WindowItem), PanelId::Door},
        {typeid(FurnitureItem), PanelId::Furniture}, {typeid(PlanTextItem), PanelId::PlanText},
        {typeid(StairsItem), PanelId::Stairs},       {typeid(RoomItem), PanelId::Room},
    };
    return map;
}

// Several tools may lead to one panel, such as the five sanitary and kitchen tools to Furniture. A
// tool left out, such as tool_edit or tool_logo, gets the default panel even though it has a hint
// in tool_hint_map.
const QHash<QString, PanelId>& tool_panel_map() {
    static const QHash<QString, PanelId> map = {
        {QStringLiteral("tool_prelevement"), PanelId::Probe},
        {QStringLiteral("tool_sv"), PanelId::Probe},
        {QStringLiteral("tool_sd"), PanelId::Probe},
        {QStringLiteral("tool_text"), PanelId::Text},
        {QStringLiteral("tool_shape"), PanelId::Shape},
        {QStringLiteral("tool_highlight"), PanelId::Highlight},
        {QStringLiteral("tool_zone"), PanelId::Zone},
        {QStringLiteral("tool_wall"), PanelId::Wall},
        {QStringLiteral("tool_stairs"), PanelId::Stairs},
        {QStringLiteral("tool_door"), PanelId::Door},
        {QStringLiteral("tool_window"), PanelId::Door},
        {QStringLiteral("tool_plan_text"), PanelId::PlanText},
        {QStringLiteral("tool_room"), PanelId::Room},
        {QStringLiteral("tool_toilet"), PanelId::Furniture},
        {QStringLiteral("tool_sink"), PanelId::Furniture},
        {QStringLiteral("tool_bathtub"), PanelId::Furniture},
        {QStringLiteral("tool_shower"), PanelId::Furniture},
        {QStringLiteral("tool_kitchen_sink"), PanelId::Furniture},
    };
    return map;
}

// Independent of tool_panel_map: tool_logo has a hint and no panel, while tool_wall has a panel
// and falls back to the default hint. These texts appear only when nothing is selected, since a
// selection sets its own hint.
const QHash<QString, QString>& tool_hint_map() {
    static const QHash<QString, QString> map = {
        {QStringLiteral("tool_edit"),
         QStringLiteral(
             "Astuce : utilisez l'outil Sélection pour déplacer ou modifier les objets existants.")},
        {QStringLiteral("tool_text"),
         QStringLiteral("Outil Texte prêt : cliquez sur le plan pour ajouter un bloc texte.")},
        {QStringLiteral("tool_shape"),
         QStringLiteral("Outil Forme prêt : cliquez-glissez pour dessiner un rectangle ou une ellipse.")},
        {QStringLiteral("tool_highlight"),
         QStringLiteral("Outil Surbrillance prêt : surlignez une zone pour attirer l'attention.")},
        {QStringLiteral("tool_zone"),
         QStringLiteral("Outil Zone prêt : définissez des zones nommées pour votre plan.")},
        {QStringLiteral("tool_logo"),
         QStringLiteral("Outil Logo prêt : importez et positionnez un logo sur le plan.")},
        {QStringLiteral("tool_prelevement"),
         QStringLiteral("Outil Prélèvement prêt : cliquez pour placer un nouveau point de prélèvement.")},
        {QStringLiteral("tool_sv"),
         QStringLiteral("Outil Sondage vertical prêt : cliquez pour ajouter une nouvelle sondage.")},
        {QStringLiteral("tool_sd"),
         QStringLiteral("Outil Sondage diagonal prêt : cliquez pour ajouter une nouvelle sondage.")},
    };
    return map;
}

// Returns a borrowed pointer, which does not keep the record alive: use it at once, as
// update_for_context does, and do not store it. The result is null for an item of neither family,
// or for one whose model is empty.
const Record* record_of_item(QGraphicsItem* item) {
    if (const AnnotationItemProtocol* annotation = as_annotation_item(item)) {
        return annotation->model().get();
    }
    if (const PlanItemProtocol* plan = as_plan_item(item)) {
        return plan->model().get();
    }
    return nullptr;
}

// Same lookup as record_of_item, but it hands out the RecordPtr itself, which is what the bulk
// panel's record list is made of.
RecordPtr shared_record_of_item(QGraphicsItem* item) {
    if (const AnnotationItemProtocol* annotation = as_annotation_item(item)) {
        return annotation->model();
    }
    if (const PlanItemProtocol* plan = as_plan_item(item)) {
        return plan->model();
    }
    return nullptr;
}

// Keyboard work on the canvas (Delete, Ctrl+Z, Ctrl+C) must keep reaching it: a selection made
// there does not pull the focus into the panel.
bool focus_is_on_canvas() {
    // The focus may sit on a child of the view, so the search climbs from the focused widget
    // through its parents. With no focused widget the loop does not run and the answer is false.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (qobject_cast<QGraphicsView*>(widget)) {
            return true;
        }
    }
    return false;
}

} // namespace

// The raw tab pointers in services_ are used for wiring while the tabs exist; the two guards turn
// null when a tab is deleted, and serve whatever may run later, such as building a panel on demand
// or the destructor.
PropertiesManager::PropertiesManager(const PanelServices& services, QWidget* parent)
    : QWidget(parent), services_(services), tab_guard_(services.annotator_tab),
      plan_tab_guard_(services.plan_tab) {
    setObjectName(QStringLiteral("PropertiesManager"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    context_label = new QLabel(this);
    context_label->setObjectName(QStringLiteral("panelContextLabel"));
    context_label->setTextFormat(Qt::PlainText);
    context_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    context_label->setWordWrap(true);
    context_label->hide();
    layout->addWidget(context_label);

    // Pages scroll vertically only. With the horizontal bar off, anything wider than the dock
    // would be unreachable, which is why tune_layouts wraps labels and form rows and
    // fit_stack_to_current ignores the width of hidden pages.
    scroll_area = new QScrollArea(this);
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    property_stack = new QStackedWidget;
    scroll_area->setWidget(property_stack);
    layout->addWidget(scroll_area, 1);

    // Needs property_stack to exist already, because place() inserts the page into it. This is the
    // one panel built up front, so there is a page to show from the start and to fall back on
    // later.
    build_default_panel();
    connect_annotator_tab();
    connect_plan_tab();
    tune_layouts(this);

    // The first page is set directly instead of through switch_to, so start-up brings no
    // animation, no change of dock title or focus, and no panel_switched signal.
    current_panel_ = default_panel;
    property_stack->setCurrentWidget(default_panel);
    fit_stack_to_current();
    if (AnnotatorTab* tab = services_.annotator_tab) {
        // The hook is stored in the tab and may outlive this widget, so it captures a QPointer
        // rather than this. It reads current_panel_ at each call and therefore follows later
        // switches.
        QPointer<PropertiesManager> guard(this);
        tab->current_panel_provider = [guard]() -> PanelContract* {
            return guard ? guard->current_panel_ : nullptr;
        };
    }
    if (services_.dock) {
        connect(services_.dock, &PropertiesDockWidget::widthChanged, this,
                &PropertiesManager::apply_dock_width);
        // The signal reports later changes only, so the present width is applied once by hand.
        // This also sets dock_width_applied_, which lets panels built afterwards take the compact
        // mode.
        apply_dock_width(services_.dock->width());
    }
}

PropertiesManager::~PropertiesManager() {
    // The panels go down with this widget: nothing may build one while they do.
    closing_ = true;
    // The window may take the context, hence the tab, down first; the hooks left behind hold
    // guarded pointers and answer "no panel" once the panels are gone.
    if (tab_guard_) {
        // While this body runs, the QPointers captured by the hooks are not yet null, so a call
        // arriving now would still reach the manager. Emptying the hooks closes that gap before
        // the child widgets are destroyed.
        tab_guard_->current_panel_provider = nullptr;
        if (tab_guard_->tool_manager) {
            tab_guard_->tool_manager->hooks().highlight_values = nullptr;
        }
    }
    if (plan_tab_guard_) {
        plan_tab_guard_->hooks().current_panel = nullptr;
        plan_tab_guard_->hooks().commit_panel_edit = nullptr;
    }
}

// Builds the page shown when neither selection nor tool has a panel. It fills its own slot through
// place(), so build_panel returns straight after calling it instead of placing the page a second
// time.
void PropertiesManager::build_default_panel() {
    default_panel = new PropertyPanel;
    default_panel->setObjectName(QStringLiteral("DefaultPropertiesPanel"));
    auto* layout = new QVBoxLayout(default_panel);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(6);
    QFrame* section = make_section(default_panel);
    auto* section_layout = new QVBoxLayout(section);
    section_layout->setContentsMargins(4, 4, 4, 4);
    section_layout->setSpacing(4);
    QLabel* label = make_panel_label(QStringLiteral("Aucun objet\nsélectionné."), "panelSubtitle");
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    section_layout->addWidget(label);
    layout->addWidget(section);
    layout->addStretch(1);
    place(PanelId::Default, default_panel);
}

// Returns the panel for an id and builds it on first use, so merely asking has a cost and adds a
// page to the stack. The result is null only for a panel not yet built while the manager is
// closing. Use is_built when the question is whether a panel exists.
PropertyPanel* PropertiesManager::panel(PanelId id) const {
    const auto index = static_cast<std::size_t>(id);
    if (!panels_[index] && !closing_) {
        // Building a panel on demand is no change of the manager's visible state.
        return const_cast<PropertiesManager*>(this)->build_panel(id);
    }
    return panels_[index];
}

PropertyPanel* PropertiesManager::build_panel(PanelId id) {
    if (id == PanelId::Default) {
        build_default_panel();
        return default_panel;
    }
    // Relies on the order of PanelId: values below Wall belong to the annotator, Wall and those
    // after it to the plan. Zpso thus goes to the first builder and Stairs to the second. A new
    // annotator id placed after Wall would end in the default case of build_plan_panel and become
    // a room panel.
    PropertyPanel* built = static_cast<int>(id) < static_cast<int>(PanelId::Wall) ? build_annotator_panel(id)
                                                                                  : build_plan_panel(id);
    // The slot must be filled before apply_font_list runs. That method fetches the panel through
    // probe_panel() and its like, which call panel(id); with the slot still empty they would build
    // the panel again, and so on without end.
    place(id, built);
    // Like every page not shown, it asks for no room until it is switched to.
    built->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    tune_layouts(built);
    // Until a dock width has arrived, compact_ reflects no real width, so the panel keeps its own
    // default. Afterwards, only ids listed in COMPACT_PANELS take the mode, the same set that
    // apply_dock_width updates.
    if (dock_width_applied_ && built->has_compact_mode() &&
        std::find(std::begin(COMPACT_PANELS), std::end(COMPACT_PANELS), id) != std::end(COMPACT_PANELS)) {
        built->set_compact_mode(compact_);
    }
    apply_font_list(id);
    return built;
}

// Creates the panel and connects the signals peculiar to its kind, then those shared by several
// kinds. The tab is the receiver or context of the connections, so Qt drops them when the tab is
// destroyed. Placing and tuning are left to build_panel.
PropertyPanel* PropertiesManager::build_annotator_panel(PanelId id) {
    // A panel built after the tab is gone edits nothing.
    AnnotatorTab* tab = tab_guard_.data();
    PropertyPanel* built = nullptr;
    switch (id) {
    case PanelId::Multi: {
        auto* multi = new MultiSelectPanel;
        if (tab) {
            connect(multi, &ScaleSliderPanel::scale_changed, tab, &AnnotatorTab::on_scale_slider_released);
        }
        built = multi;
        break;
    }
    case PanelId::Bulk: {
        auto* bulk = new BulkPropertiesPanel(services_);
        // Bulk edits are the annotator's: shown for plan items, the panel must not reach annotations
        // selected on the other tab.
        if (tab) {
            // The flag is read when the signal arrives, not when the connection is made, because
            // one bulk panel serves both tabs and update_for_context sets the flag again at each
            // multiple selection.
            connect(bulk, &PropertyPanel::property_changed, tab, [this, tab] {
                if (!bulk_shows_plan_items_) {
                    tab->on_property_changed();
                }
            });
            connect(bulk, &BulkPropertiesPanel::sizes_scaled, tab, [this, tab](double factor) {
                if (!bulk_shows_plan_items_) {
                    tab->scale_selected_sizes(factor);
                }
            });
        }
        built = bulk;
        break;
    }
    case PanelId::Probe:
        built = new ProbePropertiesPanel(services_);
        break;
    case PanelId::Text: {
        auto* text = new TextPropertiesPanel(services_);
        if (tab) {
            connect(text, &TextPropertiesPanel::color_requested, tab, [tab] { tab->change_selected_color(nullptr); });
            connect(text, &TextPropertiesPanel::extra_color_requested, tab, &AnnotatorTab::change_text_extra_color);
        }
        built = text;
        break;
    }
    case PanelId::Logo: {
        auto* logo = new LogoPropertiesPanel;
        if (tab) {
            connect(logo, &LogoPropertiesPanel::replace_image_requested, tab, &AnnotatorTab::on_replace_logo_image);
        }
        built = logo;
        break;
    }
    case PanelId::Highlight: {
        auto* highlight = new HighlightPropertiesPanel(services_.annotator_tab);
        highlight->dialog_parent = services_.dialog_parent;
        if (tab) {
            connect(highlight, &HighlightPropertiesPanel::shape_mode_changed, tab,
                    &AnnotatorTab::on_highlight_shape_change);
        }
        built = highlight;
        break;
    }
    case PanelId::Zone:
        built = new ZonePropertiesPanel(services_);
        break;
    case PanelId::Shape: {
        auto* shape = new ShapePropertiesPanel(services_);
        if (tab) {
            connect(shape, &ShapePropertiesPanel::color_button_clicked, tab,
                    [tab] { tab->change_selected_color(nullptr); });
        }
        built = shape;
        break;
    }
    case PanelId::Legend: {
        auto* legend = new LegendPropertiesPanel;
        if (tab) {
            connect(legend, &ScaleSliderPanel::scale_changed, tab, &AnnotatorTab::on_scale_slider_released);
        }
        built = legend;
        break;
    }
    case PanelId::Zpso:
        built = new ZPSOPropertiesPanel(services_);
        break;
    // An id without a case still gets a blank panel, because build_panel uses the result without
    // testing it for null.
    default:
        built = new PropertyPanel;
        break;
    }
    // These panels report single edits as key and value through one common signal. Multi, Bulk and
    // Legend are left out because their edits already travel through the signals connected in
    // their own cases. A new panel of the key and value kind must be added here, or its edits
    // reach no one.
    if (tab && (id == PanelId::Probe || id == PanelId::Text || id == PanelId::Logo || id == PanelId::Highlight ||
                id == PanelId::Zone || id == PanelId::Shape || id == PanelId::Zpso)) {
        connect(built, &PropertyPanel::property_value_changed, tab, &AnnotatorTab::on_property_value_changed);
    }
    return built;
}

// Each case hands its own colour button to color_button, so that the connection to
// change_item_color is written once at the end. A case that forgot to do so would pass a null
// sender to connect there.
PropertyPanel* PropertiesManager::build_plan_panel(PanelId id) {
    PlanDrawerTab* tab = plan_tab_guard_.data();
    BaseToolPanel* built = nullptr;
    QPushButton* color_button = nullptr;
    switch (id) {
    case PanelId::Wall: {
        auto* wall = new WallPropertiesPanel;
        color_button = wall->color_button;
        built = wall;
        break;
    }
    case PanelId::Door: {
        auto* door = new DoorPropertiesPanel;
        color_button = door->color_button;
        if (tab) {
            connect(door->h_mirror_button, &QPushButton::clicked, tab, &PlanDrawerTab::on_horizontal_mirror_door);
            connect(door->v_mirror_button, &QPushButton::clicked, tab, &PlanDrawerTab::on_vertical_mirror_door);
        }
        built = door;
        break;
    }
    case PanelId::Furniture: {
        auto* furniture = new FurniturePropertiesPanel;
        color_button = furniture->color_button;
        built = furniture;
        break;
    }
    case PanelId::PlanText: {
        auto* text = new PlanTextPropertiesPanel;
        color_button = text->color_button;
        built = text;
        break;
    }
    case PanelId::Stairs: {
        auto* stairs = new StairsPropertiesPanel;
        color_button = stairs->color_button;
        built = stairs;
        break;
    }
    // The room panel has no case of its own: PanelId::Room arrives here, as would any other id of
    // the plan range that is not named above.
    default: {
        auto* room = new RoomPropertiesPanel;
        color_button = room->color_button;
        built = room;
        break;
    }
    }
    if (tab) {
        connect_plan_panel(built);
        connect(color_button, &QPushButton::clicked, tab, &PlanDrawerTab::change_item_color);
    }
    return built;
}

// Gives the plan tab two ways back into this widget: reading the current panel, and having a value
// still being typed confirmed. Both look at current_panel_ when called, and do nothing or answer
// null once the manager is gone.
void PropertiesManager::connect_plan_tab() {
    PlanDrawerTab* tab = services_.plan_tab;
    if (!tab) {
        return;
    }
    QPointer<PropertiesManager> guard(this);
    tab->hooks().current_panel = [guard]() -> PanelContract* {
        return guard ? guard->current_panel_ : nullptr;
    };
    tab->hooks().commit_panel_edit = [guard] {
        if (guard) {
            if (guard->current_panel_) {
                guard->current_panel_->commit_pending_edit();
            }
        }
    };
}

// Requires services_.plan_tab to be set; both callers check for a plan tab first.
void PropertiesManager::connect_plan_panel(BaseToolPanel* panel) {
    // An edit belongs to the record the panel was filled for, whatever is selected by the time
    // it arrives; shown for a tool, the panel's edits reach no record.
    PlanDrawerTab* tab = services_.plan_tab;
    connect(panel, &PropertyPanel::property_value_changed, tab,
            [tab, panel](const QString& key, const Json& value) {
                if (panel->shown_record_id().isEmpty()) {
                    // Shown for a tool: the value is for that tool's next objects.
                    tab->set_next_value(panel->shown_tool_id(), key, value);
                    return;
                }
                // The id is read from the panel at the moment of the edit. If a value is typed for
                // wall A and wall B is then selected, update_for_context commits while the panel
                // still shows A, so the value goes to A.
                tab->on_property_value_changed_for(panel->shown_record_id(), key, value);
            });
}

// Puts a panel into its slot and into the stack, which becomes its parent and so its owner. A
// panel already in the slot is taken out of the stack first, since removeWidget does not delete
// it; deleteLater then leaves it alive until control returns to the event loop.
void PropertiesManager::place(PanelId id, PropertyPanel* panel) {
    const auto index = static_cast<std::size_t>(id);
    if (panels_[index]) {
        property_stack->removeWidget(panels_[index]);
        panels_[index]->deleteLater();
    }
    panels_[index] = panel;
    // The stack keeps the fixed order, whichever panels have taken their places so far.
    int position = 0;
    // Counts the filled slots before this one. With slots 0, 3 and 11 filled, a panel for index 4
    // finds two before it and goes to position 2, between those of slots 3 and 11.
    for (std::size_t before = 0; before < index; ++before) {
        position += panels_[before] ? 1 : 0;
    }
    property_stack->insertWidget(position, panel);
}

// Puts a ready-made panel in a plan slot in place of the one there. A null panel or an annotator
// id is refused without effect, and the panel then stays with the caller; otherwise the stack owns
// it. Only edits by key and value are wired here, not the colour or mirror buttons.
void PropertiesManager::install_plan_panel(PanelId id, PropertyPanel* panel) {
    if (static_cast<int>(id) < static_cast<int>(PanelId::Wall) || !panel) {
        return;
    }
    place(id, panel);
    // A panel that is not a BaseToolPanel is still placed, but it has no shown record or tool by
    // which to route its edits, so nothing is connected.
    if (auto* plan_panel = qobject_cast<BaseToolPanel*>(panel); plan_panel && services_.plan_tab) {
        connect_plan_panel(plan_panel);
    }
    tune_layouts(panel);
    if (services_.dock) {
        apply_dock_width(services_.dock->width());
    }
}

void PropertiesManager::connect_annotator_tab() {
    AnnotatorTab* tab = services_.annotator_tab;
    if (!tab) {
        return;
    }
    connect(tab, &AnnotatorTab::font_list_available, this, &PropertiesManager::update_font_list);
    connect(tab, &AnnotatorTab::properties_refresh_requested, this,
            &PropertiesManager::refresh_after_results);
    if (tab->tool_manager) {
        QPointer<PropertiesManager> guard(this);
        // Asking for the values builds the highlight panel if it does not exist yet, so the tool
        // and the panel agree from the first stroke. The fixed colour and opacity below are used
        // only when no panel can be had, because the manager is gone or closing.
        tab->tool_manager->hooks().highlight_values = [guard]() -> Json {
            if (HighlightPropertiesPanel* panel = guard ? guard->highlight_panel() : nullptr) {
                return panel->get_values();
            }
            Json defaults = Json::object();
            defaults["color_hex"] = HighlightPropertiesPanel::TOOL_COLOR;
            defaults["alpha"] = HighlightPropertiesPanel::TOOL_OPACITY;
            return defaults;
        };
    }
}

// Gives root and its descendants one common, narrow look. The constructor runs it over the whole
// widget; a panel built later is passed alone. It must run after the panel's children exist, as
// widgets added afterwards are not reached.
void PropertiesManager::tune_layouts(QWidget* root) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        // The manager's own layout is skipped so that its zero margins survive. Elsewhere the
        // values set by a builder are replaced: the default panel asks for margins of 6 and ends
        // up with 4. Only the layout installed on a widget is touched, not layouts nested inside
        // it.
        if (auto* box = qobject_cast<QVBoxLayout*>(widget->layout()); box && widget != this) {
            box->setContentsMargins(4, 4, 4, 4);
            box->setSpacing(4);
        }
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setWordWrap(true);
            // No panel label shows markup: whatever text reaches one stays literal.
            label->setTextFormat(Qt::PlainText);
        }
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
            qobject_cast<QPlainTextEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QAbstractSpinBox*>(widget)) {
            QSizePolicy policy = widget->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Expanding);
            policy.setHorizontalStretch(1);
            widget->setSizePolicy(policy);
        }
        if (qobject_cast<QTextEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            // Raises small text boxes without shrinking larger ones: a minimum of 0 becomes 72,
            // one of 120 stays 120.
            widget->setMinimumHeight(std::max(widget->minimumHeight(), 72));
        }
        if (auto* form = qobject_cast<QFormLayout*>(widget->layout())) {
            form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            // Lets a field drop below its label when the row is too wide, which matters because
            // the page cannot be scrolled sideways.
            form->setRowWrapPolicy(QFormLayout::WrapLongRows);
            form->setFormAlignment(Qt::AlignTop);
            form->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
            form->setHorizontalSpacing(6);
            form->setVerticalSpacing(4);
        }
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
            spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
            spin->setAccelerated(true);
        }
    }
}

QString PropertiesManager::panel_title(PanelId id) {
    // The id is used as an index without a range check, so it must be a real PanelId. The titles
    // are UTF-8 literals with accents, hence fromUtf8.
    return QString::fromUtf8(panel_titles()[static_cast<std::size_t>(id)]);
}

PanelId PropertiesManager::panel_for_item(const QGraphicsItem* item) {
    if (!item) {
        return PanelId::Default;
    }
    // Dereferencing the item makes typeid give its real class instead of QGraphicsItem; the null
    // test above must therefore come first.
    const auto found = item_panel_map().find(std::type_index(typeid(*item)));
    if (found != item_panel_map().end()) {
        return found->second;
    }
    // Every kind of probe shows the probe panel, whatever class draws it.
    if (dynamic_cast<const AnnotationItem*>(item)) {
        return PanelId::Probe;
    }
    return PanelId::Default;
}

// An unknown or empty tool id gives the default panel. refresh_after_results relies on this when
// it passes an empty id.
PanelId PropertiesManager::panel_for_tool(const QString& tool_id) {
    return tool_panel_map().value(tool_id, PanelId::Default);
}

QString PropertiesManager::tool_hint(const QString& tool_id) {
    return tool_hint_map().value(tool_id, DEFAULT_HINT);
}

// Finds the id by comparing pointers. The panel must not be null, because the slots of panels not
// yet built hold null and the first of them would match. A panel found in no slot counts as
// Default.
PanelId PropertiesManager::panel_id_of(const PropertyPanel* panel) const {
    for (int index = 0; index < PANEL_COUNT; ++index) {
        if (panels_[static_cast<std::size_t>(index)] == panel) {
            return static_cast<PanelId>(index);
        }
    }
    return PanelId::Default;
}

QString PropertiesManager::current_title() const {
    return panel_title(panel_id_of(current_panel_));
}

// Brings the dock in line with the selection, or with the active tool when nothing is selected.
// The panel is refilled at each call, even if it is already the one shown; only the switch itself
// is skipped in that case.
void PropertiesManager::update_for_context(const QList<QGraphicsItem*>& items,
                                           const QString& active_tool_id) {
    // Held by value: confirming a pending edit runs a command, whose refresh may come back here.
    const QList<QGraphicsItem*> selection = items;
    // Must come before any panel is refilled: the typed value belongs to the record still on
    // display, and update_display would put another one in its place.
    if (auto* plan_panel = qobject_cast<BaseToolPanel*>(current_panel_)) {
        plan_panel->commit_pending_edit();
    }
    PanelId id = PanelId::Default;
    QString hint;
    if (selection.size() > 1) {
        id = PanelId::Bulk;
        RecordList records;
        records.reserve(static_cast<std::size_t>(selection.size()));
        // Items without a record are left out of the list but still count in the hint: with five
        // items selected, one of them without a record, the panel receives four and the hint says
        // five.
        for (QGraphicsItem* item : selection) {
            if (RecordPtr record = shared_record_of_item(item)) {
                records.push_back(std::move(record));
            }
        }
        BulkPropertiesPanel* bulk = bulk_edit_panel();
        bulk->update_display(records);
        // The first item decides for the whole selection. With plan items the panel shows their
        // values but is disabled, and the flag keeps its signals from changing annotations.
        bulk_shows_plan_items_ = as_plan_item(selection.first()) != nullptr;
        bulk->setEnabled(!bulk_shows_plan_items_);
        hint = QStringLiteral("%1 objets sélectionnés").arg(selection.size());
    } else if (selection.size() == 1) {
        id = panel_for_item(selection.first());
        // Asking for the panel also builds it. Null comes back only while the manager is closing,
        // and then the default panel, built by the constructor, takes over.
        if (!panel(id)) {
            id = PanelId::Default;
        }
        PropertyPanel* chosen = panel(id);
        const Record* record = record_of_item(selection.first());
        if (record && chosen->has_update_display()) {
            chosen->update_display(*record);
        }
        hint = QStringLiteral("%1 — sélection active").arg(panel_title(id));
    } else {
        id = panel_for_tool(active_tool_id);
        if (!panel(id)) {
            id = PanelId::Default;
        }
        PropertyPanel* chosen = panel(id);
        if (auto* plan_panel = qobject_cast<BaseToolPanel*>(chosen)) {
            // The plan tool's next object, typed values included; its edits go to the tool.
            const RecordPtr next =
                services_.plan_tab ? services_.plan_tab->next_record_of_tool(active_tool_id) : nullptr;
            if (next) {
                plan_panel->update_display(*next);
            }
            // Called even when the tab has no next record to show. From here on the panel's edits
            // are meant for the tool: the handler in connect_plan_panel sees an empty
            // shown_record_id() and stores them with set_next_value.
            plan_panel->show_for_tool(active_tool_id);
        }
        // What the tool's next marker will look like, its sizes grown with the picture.
        AnnotatorTab* tab = services_.annotator_tab;
        const std::optional<MarkerKind> kind = AnnotatorStyles::kind_of_tool(active_tool_id);
        // Stays an empty Json when the tool places no marker, or when the annotator tab or its
        // styles are absent. The panel is still called with it, so an implementation of
        // update_display_for_tool must accept an empty style.
        const Json style = kind && tab && tab->styles ? tab->styles->effective(*kind) : Json();
        // Only one of the two calls is made. The probe panel offers both, and its update_for_tool
        // forwards to update_display_for_tool, so calling each in turn would fill it twice.
        if (chosen->has_update_display_for_tool()) {
            chosen->update_display_for_tool(style);
        } else if (chosen->has_update_for_tool()) {
            chosen->update_for_tool(style);
        }
        hint = tool_hint(active_tool_id);
    }
    show_hint(hint);
    PropertyPanel* chosen = panel(id);
    // Going from one wall to another has already refreshed the values, so nothing more is done: no
    // fade, no move of the focus and no panel_switched signal.
    if (chosen == current_panel_) {
        return;
    }
    switch_to(chosen);
}

// Shows the annotator's selection again with its current values. The empty tool id means that,
// with nothing selected, the default panel and default hint appear whatever tool is active.
void PropertiesManager::refresh_after_results() {
    if (services_.annotator_tab) {
        update_for_context(services_.annotator_tab->selection, QString());
    }
}

void PropertiesManager::show_hint(const QString& hint) {
    context_label->setText(hint);
    context_label->setVisible(!hint.isEmpty());
}

void PropertiesManager::fit_stack_to_current() {
    // A stack is as large as its largest page: one wide panel would cut every other one off at
    // the dock's edge. The pages not shown ask for no room.
    QWidget* current = property_stack->currentWidget();
    for (int index = 0; index < property_stack->count(); ++index) {
        QWidget* page = property_stack->widget(index);
        // If a hidden page wants 500 pixels and the current one 260, the stack asks for 260. This
        // has to be redone after each switch, since the page now shown was set to Ignored while it
        // was hidden.
        const QSizePolicy::Policy policy = page == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        page->setSizePolicy(policy, policy);
    }
    property_stack->updateGeometry();
}

// Expects a panel that is already in the stack. The page is made current first, because
// fit_stack_to_current reads it from the stack, and current_panel_ is updated before the signal,
// so that a slot calling current_title() gets the new title.
void PropertiesManager::switch_to(PropertyPanel* panel) {
    property_stack->setCurrentWidget(panel);
    fit_stack_to_current();
    animate(panel);
    current_panel_ = panel;
    const PanelId id = panel_id_of(panel);
    if (services_.dock) {
        services_.dock->setWindowTitle(panel_title(id));
    }
    if (panel->has_focus_first_field() && !focus_is_on_canvas()) {
        panel->focus_first_field();
    }
    Q_EMIT panel_switched(id);
}

// Fades the new page in while it slides up to its place. A running animation is stopped and
// deleted first, so two quick switches do not leave two groups moving pages at once.
void PropertiesManager::animate(PropertyPanel* panel) {
    if (anim_group) {
        anim_group->stop();
        delete anim_group;
        anim_group = nullptr;
    }
    // Stopping a group midway does not emit finished, so its clean-up does not run and the
    // previous panel would keep a half-faded effect. It is removed here; the new panel's own old
    // effect, if any, is replaced by setGraphicsEffect below.
    for (PropertyPanel* other : panels_) {
        if (other && other != panel && other->graphicsEffect()) {
            other->setGraphicsEffect(nullptr);
        }
    }
    auto* effect = new QGraphicsOpacityEffect(panel);
    effect->setOpacity(0.0);
    panel->setGraphicsEffect(effect);

    anim_group = new QParallelAnimationGroup(this);
    auto* fade = new QPropertyAnimation(effect, "opacity", anim_group);
    fade->setDuration(FADE_MS);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::InQuad);
    // Ends at the origin, where the stack lays out its pages, so the animation leaves the panel
    // where the layout expects it.
    auto* slide = new QPropertyAnimation(panel, "pos", anim_group);
    slide->setDuration(SLIDE_MS);
    slide->setStartValue(QPoint(0, SLIDE_OFFSET));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    anim_group->addAnimation(fade);
    anim_group->addAnimation(slide);
    // The effect renders the panel through an off-screen picture: it goes once the fade is done.
    QPointer<PropertyPanel> target(panel);
    // The group belongs to the manager and can outlive the panel, which place() may replace before
    // the animation ends; the QPointer covers that case. The signal comes once both animations are
    // over, so the longer of FADE_MS and SLIDE_MS decides when the effect goes.
    connect(anim_group, &QParallelAnimationGroup::finished, this, [target] {
        if (target) {
            target->setGraphicsEffect(nullptr);
        }
    });
    anim_group->start();
}

// An empty list is ignored, so the families received earlier remain in use.
void PropertiesManager::update_font_list(const QStringList& families) {
    if (families.isEmpty()) {
        return;
    }
    // Panels built later take the list when they are built.
    font_families_ = families;
    for (PanelId id : {PanelId::Probe, PanelId::Text, PanelId::Zpso}) {
        // Checked first because apply_font_list reaches the panel through an accessor that would
        // build it. A new font list should not create panels nobody has opened.
        if (is_built(id)) {
            apply_font_list(id);
        }
    }
}

// Does nothing for other ids, so build_panel can call it for any panel. A panel that gains a font
// list must be added both here and in the loop of update_font_list.
void PropertiesManager::apply_font_list(PanelId id) {
    if (font_families_.isEmpty()) {
        return;
    }
    if (id == PanelId::Probe) {
        if (ProbePropertiesPanel* target = probe_panel()) {
            target->update_font_list(font_families_);
        }
    } else if (id == PanelId::Text) {
        if (TextPropertiesPanel* target = text_panel()) {
            target->update_font_list(font_families_);
        }
    } else if (id == PanelId::Zpso) {
        if (ZPSOPropertiesPanel* target = zpso_panel()) {
            target->update_font_list(font_families_);
        }
    }
}

// The limit itself is not compact: a width equal to COMPACT_WIDTH gives the normal mode, one pixel
// less the narrow one. The result is kept in compact_ for panels built later.
void PropertiesManager::apply_dock_width(int width) {
    compact_ = width < COMPACT_WIDTH;
    dock_width_applied_ = true;
    for (PanelId id : COMPACT_PANELS) {
        // Panels not built yet take the mode when they are built.
        if (!is_built(id)) {
            continue;
        }
        if (PropertyPanel* target = panel(id); target && target->has_compact_mode()) {
            target->set_compact_mode(compact_);
        }
    }
}

// This accessor and those below go through panel(), so the first call builds the panel. They
// return null while the manager is closing if the panel was not built, and callers should test for
// it.
MultiSelectPanel* PropertiesManager::multi_panel() const {
    return qobject_cast<MultiSelectPanel*>(panel(PanelId::Multi));
}
BulkPropertiesPanel* PropertiesManager::bulk_edit_panel() const {
    return qobject_cast<BulkPropertiesPanel*>(panel(PanelId::Bulk));
}
ProbePropertiesPanel* PropertiesManager::probe_panel() const {
    return qobject_cast<ProbePropertiesPanel*>(panel(PanelId::Probe));
}
TextPropertiesPanel* PropertiesManager::text_panel() const {
    return qobject_cast<TextPropertiesPanel*>(panel(PanelId::Text));
}
LogoPropertiesPanel* PropertiesManager::logo_panel() const {
    return qobject_cast<LogoPropertiesPanel*>(panel(PanelId::Logo));
}
HighlightPropertiesPanel* PropertiesManager::highlight_panel() const {
    return qobject_cast<HighlightPropertiesPanel*>(panel(PanelId::Highlight));
}
ZonePropertiesPanel* PropertiesManager::zone_panel() const {
    return qobject_cast<ZonePropertiesPanel*>(panel(PanelId::Zone));
}
ShapePropertiesPanel* PropertiesManager::shape_panel() const {
    return qobject_cast<ShapePropertiesPanel*>(panel(PanelId::Shape));
}
LegendPropertiesPanel* PropertiesManager::legend_panel() const {
    return qobject_cast<LegendPropertiesPanel*>(panel(PanelId::Legend));
}
ZPSOPropertiesPanel* PropertiesManager::zpso_panel() const {
    return qobject_cast<ZPSOPropertiesPanel*>(panel(PanelId::Zpso));
}
// For the plan panels null has a second cause: install_plan_panel accepts any PropertyPanel, and
// the cast fails when the one in the slot is of another class.
WallPropertiesPanel* PropertiesManager::wall_panel() const {
    return qobject_cast<WallPropertiesPanel*>(panel(PanelId::Wall));
}
// Also the panel for windows, since item_panel_map and tool_panel_map send both kinds to
// PanelId::Door.
DoorPropertiesPanel* PropertiesManager::door_panel() const {
    return qobject_cast<DoorPropertiesPanel*>(panel(PanelId::Door));
}
FurniturePropertiesPanel* PropertiesManager::furniture_panel() const {
    return qobject_cast<FurniturePropertiesPanel*>(panel(PanelId::Furniture));
}
PlanTextPropertiesPanel* PropertiesManager::plantext_panel() const {
    return qobject_cast<PlanTextPropertiesPanel*>(panel(PanelId::PlanText));
}
StairsPropertiesPanel* PropertiesManager::stairs_panel() const {
    return qobject_cast<StairsPropertiesPanel*>(panel(PanelId::Stairs));
}
RoomPropertiesPanel* PropertiesManager::room_panel() const {
    return qobject_cast<RoomPropertiesPanel*>(panel(PanelId::Room));
}

} // namespace relevio
