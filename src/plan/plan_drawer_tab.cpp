/*
 * Assembles the plan tab: scene, view, tool palette, undo history, grid and the reference picture
 * traced over. Choosing a palette button activates a tool through the tool manager, while key
 * presses, property edits and file operations are passed on to the event handler. The window
 * around the tab is reached through hooks, each of which may be empty and is tested before it is
 * called. Values remembered per tool in next_values_ are merged into the records of objects still
 * to come. Construction and destruction both follow a strict order, since the history, the tools
 * and the view refer to one another.
 */
#include "plan/plan_drawer_tab.h"

#include "core/records/plan_models.h"

#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/logger.h"
#include "base/theme.h"
#include "core/base_tool.h"
#include "core/history_service.h"
#include "core/interactive_graphics_view.h"
#include "core/picture_reading.h"
#include "core/scene_clearing.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/plan_tab_event_handler.h"
#include "plan/tools/plan_tool_manager.h"
#include "project/image_adjuster.h"

#include <QButtonGroup>
#include <QFile>
#include <QFrame>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPen>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace relevio {

namespace {

// Exception messages are taken to be in the system's 8-bit encoding, hence no UTF-8 conversion.
QString what(const std::exception& failure) {
    return QString::fromLocal8Bit(failure.what());
}

} // namespace

// The order of the entries is the order of the palette. Entries of one group must stay next to
// each other, because build_palette() opens a new frame whenever the group changes, and the first
// entry is the tool active at the start. The table is built once, so the returned reference stays
// valid.
const std::vector<PlanDrawerTab::ToolButtonEntry>& PlanDrawerTab::tool_buttons_table() {
    static const std::vector<ToolButtonEntry> table = {
        {"Édition", QStringLiteral("Sélectionner"), "tool_edit"},
        {"Structure", QStringLiteral("Mur"), "tool_wall"},
        {"Structure", QStringLiteral("Escalier"), "tool_stairs"},
        {"Ouvertures", QStringLiteral("Porte"), "tool_door"},
        {"Ouvertures", QStringLiteral("Fenêtre"), "tool_window"},
        {"Mobilier", QStringLiteral("WC"), "tool_toilet"},
        {"Mobilier", QStringLiteral("Lavabo"), "tool_sink"},
        {"Mobilier", QStringLiteral("Baignoire"), "tool_bathtub"},
        {"Mobilier", QStringLiteral("Douche"), "tool_shower"},
        {"Mobilier", QStringLiteral("Évier Cuisine"), "tool_kitchen_sink"},
        {"Annotation", QStringLiteral("Texte"), "tool_plan_text"},
        {"Annotation", QStringLiteral("Cotation"), "tool_dimension"},
        {"Annotation", QStringLiteral("Pièce"), "tool_room"},
    };
    return table;
}

PlanDrawerTab::PlanDrawerTab(AppSettingsManager& settings, ProjectManager& project, PlanTabHooks hooks,
                             QWidget* window, QWidget* owner_window, QWidget* parent)
    : QWidget(parent), main_window(window), grid_size(PLAN_GRID_SIZE), plan_scene(new QGraphicsScene(this)),
      settings_(settings), project_(project), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("PlanDrawerTab"));
    HistoryHooks history_hooks;
    history_hooks.refresh = [this] {
        if (hooks_.refresh_undo_redo) {
            hooks_.refresh_undo_redo();
        }
    };
    // Every plan command done, undone or redone changes what the annotator's picture of the plan
    // must show.
    history_hooks.mark_as_unsaved = [this] {
        if (hooks_.mark_project_unsaved) {
            hooks_.mark_project_unsaved();
        }
        mark_overlay_dirty();
    };
    // Hooks are tested when called, not when wired, and these lambdas capture the tab itself: the
    // history must not call them once the tab is gone.
    history_hooks.mark_autosave_dirty = [this] {
        if (hooks_.mark_autosave_dirty) {
            hooks_.mark_autosave_dirty();
        }
    };
    history_hooks.before_change = [this] {
        // A value typed in a panel and not confirmed yet belongs before whatever comes next.
        if (hooks_.commit_panel_edit) {
            hooks_.commit_panel_edit();
        }
        // The history exists before the tool manager is created and still exists after the
        // destructor has reset it, so the pointer is tested at each call. The gesture is dropped
        // after the panel edit is committed, so that an unfinished drag does not straddle the
        // coming change.
        if (BaseTool* tool = tool_manager ? tool_manager->get_active_tool() : nullptr) {
            tool->cancel_gesture();
        }
    };
    // The order counts from here on: the service keeps to the manager made just before it, the
    // view is given the tool manager's pointer, and building the palette activates a tool at once.
    history_manager = std::make_unique<HistoryManager>(std::move(history_hooks));
    history_service = std::make_unique<HistoryService>(*history_manager);
    event_handler = std::make_unique<PlanTabEventHandler>(*this);
    tool_manager = std::make_unique<PlanToolManager>(*this);

    plan_view =
        new InteractiveGraphicsView(plan_scene, tool_manager.get(), owner_window ? owner_window : this);
    // Makes the tab the parent whichever window was passed above, so that the view is destroyed
    // with the tab.
    plan_view->setParent(this);
    plan_view->setObjectName(QStringLiteral("PlanView"));
    plan_view->setRenderHint(QPainter::Antialiasing);

    build_palette();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(plan_view);
    draw_grid();
    // Connected last, when everything the selection handler may reach has been built.
    connect(plan_scene, &QGraphicsScene::selectionChanged, this, &PlanDrawerTab::on_selection_changed);
}

PlanDrawerTab::~PlanDrawerTab() {
    // Emptying the scene below can change the selection; without this the handler would run on a
    // tab that is half taken down.
    disconnect(plan_scene, nullptr, this, nullptr);
    if (plan_view) {
        // The view is a child widget and outlives this destructor's body, so it must let go of the
        // tool manager before that is reset.
        plan_view->set_tool_manager(nullptr);
    }
    // The tools may hold aids in the scene: they go before it.
    tool_manager.reset();
    // Its items go now, and in linear time, rather than with the scene later.
    clear_scene(*plan_scene);
    // The picture was an item of the scene just cleared, so the pointer would dangle.
    reference_bg_item = nullptr;
    // The palette is created without a parent, to be placed in a toolbar outside this tab. Once it
    // has a parent, that parent deletes it; if it was never placed, nobody else would.
    if (left_toolbar_content_ && !left_toolbar_content_->parent()) {
        delete left_toolbar_content_.data();
    }
}

void PlanDrawerTab::build_palette() {
    auto* palette = new QWidget;
    palette->setObjectName(QStringLiteral("PlanToolPalette"));
    left_toolbar_content_ = palette;
    tool_button_group = new QButtonGroup(palette);
    // Checking one button unchecks the previous one. That also emits toggled, with false, which
    // the connection below ignores, so a switch activates one tool and not two.
    tool_button_group->setExclusive(true);
    auto* layout = new QVBoxLayout(palette);
    layout->setContentsMargins(5, 5, 5, 5);
    QString current_group;
    QVBoxLayout* group_layout = nullptr;
    for (const ToolButtonEntry& entry : tool_buttons_table()) {
        const QString group = QString::fromUtf8(entry.group);
        // With the table as it stands, this opens five frames, from "Édition" to "Annotation"; the
        // second "Structure" entry joins the frame of the first.
        if (!group_layout || group != current_group) {
            current_group = group;
            auto* frame = new QFrame(palette);
            group_layout = new QVBoxLayout(frame);
            group_layout->setContentsMargins(0, 0, 0, 5);
            group_layout->setSpacing(3);
            group_layout->addWidget(new QLabel(QStringLiteral("<b>%1</b>").arg(group), frame));
            layout->addWidget(frame);
        }
        const QString id = QLatin1String(entry.tool_id);
        auto* button = new QToolButton;
        button->setText(entry.text);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Ignored makes the buttons take the width of the column instead of imposing that of their
        // longest text.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        button->setProperty("tool_id", id);
        button->setObjectName(id);
        tool_button_group->addButton(button);
        tool_buttons.insert(id, button);
        group_layout->addWidget(button);
        // Checking the button by any means (the mouse, the keyboard, an assistive technology) chooses
        // the tool; a refused switch checks the previous button again, which is then a no-op.
        connect(button, &QToolButton::toggled, this, [this, id](bool checked) {
            if (checked) {
                on_tool_changed(id);
            }
        });
    }
    layout->addStretch(1);
    const QString first = QLatin1String(tool_buttons_table().front().tool_id);
    // The connection is already in place, so this check runs on_tool_changed(). The palette
    // therefore has to be built after the tool manager.
    tool_buttons.value(first)->setChecked(true);
    tool_manager->activate_tool(first);
}

// An unknown id is ignored. Checking a button that is already checked emits nothing, so this does
// not activate the current tool a second time.
void PlanDrawerTab::check_tool_button(const QString& tool_id) {
    if (QToolButton* button = tool_buttons.value(tool_id)) {
        button->setChecked(true);
    }
}

void PlanDrawerTab::on_tool_changed(const QString& tool_id) {
    tool_manager->activate_tool(tool_id);
    Q_EMIT selection_or_tool_changed();
}

void PlanDrawerTab::set_next_value(const QString& tool_id, const QString& key, const Json& value) {
    if (tool_id.isEmpty() || key.isEmpty()) {
        return;
    }
    // The first value for a tool creates its entry as a JSON null, which is turned into an object
    // before the key is set. A later value for the same key replaces the earlier one.
    Json& values = next_values_[tool_id];
    if (!values.is_object()) {
        values = Json::object();
    }
    values[key.toStdString()] = value;
}

// Merges the values remembered for the active tool into `values` and tells whether anything really
// changed. Without an active tool, without remembered values or when `values` is not an object, it
// leaves `values` untouched and returns false.
bool PlanDrawerTab::apply_next_values(Json& values) const {
    const std::optional<QString> tool_id = tool_manager ? tool_manager->get_active_tool_id() : std::nullopt;
    if (!tool_id || !values.is_object()) {
        return false;
    }
    const auto found = next_values_.constFind(*tool_id);
    if (found == next_values_.constEnd()) {
        return false;
    }
    // These keys tell which object it is, where it lies and what it says, and they come from the
    // placing itself. With {"width": 90, "x": 5} remembered, the width is applied and x keeps the
    // place just chosen.
    static const char* const placed_keys[] = {"id",     "x",     "y",    "p1",   "p2",
                                              "points", "angle", "text", "name", "symbol_type"};
    bool changed = false;
    for (auto it = found->begin(); it != found->end(); ++it) {
        const bool placed = std::any_of(std::begin(placed_keys), std::end(placed_keys),
                                        [&it](const char* key) { return it.key() == key; });
        // A missing key reads as null here, so a remembered value other than null is added even
        // when the record's data lacks that key.
        if (!placed && values.value(it.key(), Json()) != it.value()) {
            values[it.key()] = it.value();
            changed = true;
        }
    }
    return changed;
}

// The record the tool would start from, with its remembered values applied. Unlike
// apply_next_values(), it takes any tool and leaves no key out. Without remembered values the
// default record is returned as it is; without a tool manager or a default record the result is
// null.
RecordPtr PlanDrawerTab::next_record_of_tool(const QString& tool_id) const {
    RecordPtr record = tool_manager ? tool_manager->default_record(tool_id) : nullptr;
    const auto found = next_values_.constFind(tool_id);
    if (!record || found == next_values_.constEnd()) {
        return record;
    }
    // Goes through JSON and builds a separate record of the same kind, so the tool's default
    // record is not altered.
    Json values = record->to_json();
    for (auto it = found->begin(); it != found->end(); ++it) {
        values[it.key()] = it.value();
    }
    return create_plan_record(record->kind(), values);
}

QString PlanDrawerTab::grid_color() const {
    // Each theme has its own setting, such as preferences.general.grid_color_dark. The theme
    // counts as dark when no hook tells it, and any name other than "dark" falls back to the light
    // colour.
    const QString theme = hooks_.current_theme ? hooks_.current_theme() : QStringLiteral("dark");
    const QString fallback =
        QLatin1String(theme == QLatin1String("dark") ? GRID_COLOR_DARK : GRID_COLOR_LIGHT);
    return settings_.get_string(QStringLiteral("preferences.general.grid_color_%1").arg(theme), fallback);
}

// May be called again, for instance after a change of colour: the old lines go first, or the new
// ones would pile up on them.
void PlanDrawerTab::draw_grid() {
    for (QGraphicsItem* item : plan_scene->items()) {
        // Grid lines are recognised by being plain line items below zero in Z. Any other line item
        // put on this scene with a negative Z would be deleted here too, and left out by
        // fit_to_view(). The loop runs over a copy of the item list, so deleting within it is
        // sound.
        if (item->type() == QGraphicsLineItem::Type && item->zValue() < 0) {
            plan_scene->removeItem(item);
            delete item;
        }
    }
    // A fixed rectangle keeps the board from growing with the items placed on it, and gives the
    // reference picture a stable centre.
    plan_scene->setSceneRect(0, 0, SCENE_EXTENT, SCENE_EXTENT);
    update_plan_paper();
    QColor color(grid_color());
    // The colour comes from the settings as free text, which may not name a colour.
    if (!color.isValid()) {
        color = QColor(QLatin1String(GRID_COLOR_DARK));
    }
    // The metre lines carry the colour; the lines between them are a lighter touch of it, so that
    // the grid reads without competing with the walls.
    QColor faint = color;
    faint.setAlphaF(0.45);
    const QPen major(color, 1.0);
    const QPen minor(faint, 0.5);
    // With a step of 20 and a factor of 5, for example, the lines at 0, 100 and 200 would be major
    // and the four between each pair minor. The step must be positive, or the loops below would
    // not advance.
    const int major_step = grid_size * PLAN_MAJOR_GRID_FACTOR;
    const int extent = static_cast<int>(SCENE_EXTENT);
    for (int x = 0; x < extent; x += grid_size) {
        plan_scene->addLine(x, 0, x, SCENE_EXTENT, x % major_step == 0 ? major : minor)->setZValue(GRID_Z);
    }
    for (int y = 0; y < extent; y += grid_size) {
        plan_scene->addLine(0, y, SCENE_EXTENT, y, y % major_step == 0 ? major : minor)->setZValue(GRID_Z);
    }
}

void PlanDrawerTab::update_plan_paper() {
    // The items draw their records' colours so that they stand out from what lies under them: the
    // picture traced over (taken as white paper), else the theme's canvas.
    QColor paper(Qt::white);
    // A picture that has been taken off the scene no longer lies under the drawing, so the scene
    // is checked as well as the pointer.
    if (!reference_bg_item || reference_bg_item->scene() != plan_scene) {
        const Palette palette =
            base_palette(hooks_.current_theme ? hooks_.current_theme() : QStringLiteral("dark"));
        if (const auto canvas = palette.find("bg_canvas"); canvas != palette.end()) {
            paper = QColor(canvas->second);
        }
    }
    // Before the first call the property is unset and reads as an invalid colour, which differs
    // from any paper, so the first paper is always stored. The items choose their colours while
    // painting, which is why a change needs the whole scene repainted and an unchanged paper needs
    // nothing.
    if (plan_scene->property(PLAN_PAPER_PROPERTY).value<QColor>() != paper) {
        plan_scene->setProperty(PLAN_PAPER_PROPERTY, paper);
        plan_scene->update();
    }
}

// Replaces the picture under the plan. The previous one is removed before the new source is looked
// at, so a picture that cannot be read leaves the board without any, and an empty source serves to
// remove it.
void PlanDrawerTab::set_reference_background(const ImageSource& image_source) {
    if (reference_bg_item) {
        try {
            if (reference_bg_item->scene() == plan_scene) {
                plan_scene->removeItem(reference_bg_item);
            }
            delete reference_bg_item;
        } catch (const std::exception& failure) {
            log().warning(
                QStringLiteral("Impossible de retirer l'image de fond précédente: %1").arg(what(failure)));
        }
        reference_bg_item = nullptr;
    }
    // Whatever comes next, the paper follows what is under the drawing.
    const auto paper_follows = qScopeGuard([this] { update_plan_paper(); });
    if (std::holds_alternative<std::monostate>(image_source)) {
        reference_bg_offset = QPointF(0, 0);
        return;
    }
    QPixmap pixmap;
    if (const QString* path = std::get_if<QString>(&image_source)) {
        // Within the same checks as every picture: a forged size is refused, not decoded.
        QImage image;
        QString reason;
        if (!read_picture(*path, image, reason)) {
            log().warning(
                QStringLiteral("Chargement de l'image de référence impossible: %1 (%2)").arg(*path, reason));
            return;
        }
        // A picture read from a file is converted first; an image handed over in memory is used in
        // the format it has.
        pixmap = QPixmap::fromImage(to_background_format(std::move(image)));
    } else {
        pixmap = QPixmap::fromImage(std::get<QImage>(image_source));
    }
    if (pixmap.isNull()) {
        return;
    }
    const QPointF position = reference_position_for(pixmap.size());
    reference_bg_item = new QGraphicsPixmapItem(pixmap);
    reference_bg_item->setZValue(REFERENCE_Z);
    reference_bg_item->setPos(position);
    reference_bg_offset = position;
    plan_scene->addItem(reference_bg_item);
    // Comes after the picture has joined the scene, because the fit is computed from the scene's
    // items.
    fit_to_view();
}

QPointF PlanDrawerTab::reference_position_for(QSize picture_size) const {
    const QRectF rect = plan_scene->sceneRect();
    // Centres the picture on the board: on a board of 4000 by 4000, a picture of 1000 by 600 goes
    // to (1500, 1700). One larger than the board gets a negative offset and stays centred.
    return rect.topLeft() + QPointF((rect.width() - picture_size.width()) / 2.0,
                                    (rect.height() - picture_size.height()) / 2.0);
}

void PlanDrawerTab::fit_to_view() {
    // The grid covers the whole board: fitting it would show the plan as a speck. The view fits what
    // is drawn and the picture traced over, or, on an empty board, a room-sized area at its centre.
    QRectF bounds;
    for (QGraphicsItem* item : plan_scene->items()) {
        // Child items, such as a room's label, are left to their parent's rectangle. Hidden items
        // and grid lines do not count, while the reference picture does.
        if (item->parentItem() || !item->isVisible() ||
            (item->type() == QGraphicsLineItem::Type && item->zValue() < 0)) {
            continue;
        }
        bounds = bounds.united(item->sceneBoundingRect());
    }
    // Reached when nothing counted above, and also when what counted has no area.
    if (bounds.isEmpty()) {
        const QPointF centre = plan_scene->sceneRect().center();
        bounds = QRectF(centre - QPointF(EMPTY_VIEW_WIDTH / 2, EMPTY_VIEW_HEIGHT / 2),
                        QSizeF(EMPTY_VIEW_WIDTH, EMPTY_VIEW_HEIGHT));
    }
    try {
        // The 50 units on each side keep the outermost walls off the edge of the view.
        plan_view->fit_to_rect(bounds.adjusted(-50, -50, 50, 50));
    } catch (const std::exception& failure) {
        log().warning(QStringLiteral("fitInView a échoué: %1").arg(what(failure)));
    }
}

void PlanDrawerTab::mark_overlay_dirty() {
    if (hooks_.mark_plan_overlay_dirty) {
        hooks_.mark_plan_overlay_dirty();
    }
}

void PlanDrawerTab::mark_as_unsaved() {
    work_is_saved = false;
    if (hooks_.mark_project_unsaved) {
        hooks_.mark_project_unsaved();
    }
    mark_overlay_dirty();
}

QGraphicsItem* PlanDrawerTab::find_item_by_model_id(const QString& id) const {
    // The lookup walks the scene at each call, so the result holds until the scene is next
    // rebuilt; null means that no item shows the record.
    return find_plan_item_by_model_id(*plan_scene, id);
}

void PlanDrawerTab::keyPressEvent(QKeyEvent* event) {
    // The handler has the first say. A key it does not take goes on to the base class, which lets
    // it travel up to the parent widget.
    if (event_handler->handle_key_press(event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PlanDrawerTab::on_selection_changed() {
    event_handler->on_selection_changed();
}
void PlanDrawerTab::on_property_changed() {
    event_handler->on_property_changed();
}
void PlanDrawerTab::on_property_value_changed(const QString& key, const Json& value) {
    event_handler->on_property_value_changed(key, value);
}

void PlanDrawerTab::on_property_value_changed_for(const QString& record_id, const QString& key,
                                                  const Json& value) {
    event_handler->on_property_value_changed_for(record_id, key, value);
}
void PlanDrawerTab::on_horizontal_mirror_door() {
    event_handler->on_horizontal_mirror_door();
}
void PlanDrawerTab::on_vertical_mirror_door() {
    event_handler->on_vertical_mirror_door();
}
void PlanDrawerTab::change_item_color() {
    event_handler->change_item_color();
}
bool PlanDrawerTab::save_plan() {
    return event_handler->save_plan();
}
bool PlanDrawerTab::open_plan() {
    return event_handler->open_plan();
}
void PlanDrawerTab::sync_project_and_rebuild_scene(const std::optional<Json>& objects_data) {
    event_handler->sync_project_and_rebuild_scene(objects_data);
}
RecordPtr PlanDrawerTab::_create_model_from_dict(const Json& data) const {
    return event_handler->_create_model_from_dict(data);
}
bool PlanDrawerTab::clear_plan(bool confirm) {
    return event_handler->clear_plan(confirm);
}

void PlanDrawerTab::start_new_plan() {
    current_plan_path.clear();
    // Selection and history are emptied before the rebuild, since both may refer to objects of the
    // plan being left, and an undo afterwards would act on the wrong plan.
    selection.clear();
    history_manager->clear();
    sync_project_and_rebuild_scene();
    // Set after the rebuild, so that the new plan starts as saved whatever the rebuild did to the
    // flag.
    work_is_saved = true;
    if (hooks_.plan_reloaded) {
        hooks_.plan_reloaded();
    }
}

// Unlike start_new_plan(), keeps the current plan path and does not itself touch the saved flag:
// the tab shows the project's plan afresh, with nothing to undo.
void PlanDrawerTab::reload_plan_from_project() {
    selection.clear();
    history_manager->clear();
    sync_project_and_rebuild_scene();
    if (hooks_.plan_reloaded) {
        hooks_.plan_reloaded();
    }
}

QGraphicsView* PlanDrawerTab::owner_view() const {
    return plan_view;
}

void PlanDrawerTab::show_owner_status(const QString& text) {
    // A rebuild while the annotator is shown re-activates the plan tool: its hint is not for that tab.
    if (hooks_.show_status && isVisible()) {
        hooks_.show_status(text);
    }
}

} // namespace relevio
