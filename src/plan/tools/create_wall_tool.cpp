/*
 * Mouse and typed input both end in add_wall_to(), which records one wall and extends the chain.
 * While a chain is under way, points_ holds one more entry than chain_ids_, because the first
 * point has no wall leading to it. Press, move and key handlers first call drop_undone_walls(),
 * since an undo can shorten the chain between two events. Pointer positions then go through
 * get_snapped_pos(), which also refreshes the aids, and preview_end_ keeps the direction for a
 * typed length. Ending a chain rebuilds the aids hidden and leaves the recorded walls alone.
 */
#include "plan/tools/create_wall_tool.h"

#include "base/app_constants.h"
#include "core/records/plan_models.h"
#include "plan/commands/plan_command_support.h"
#include "plan/items/plan_item_protocol.h"
#include "plan/plan_drawer_tab.h"
#include "plan/tools/plan_tool_support.h"

#include <QFont>
#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QtMath>
#include <cmath>

namespace relevio {

namespace {

const QString kFirstPointStatus = QStringLiteral("Cliquez pour placer le premier point du mur.");
const QString kNextPointStatus =
    QStringLiteral("Cliquez pour le point suivant, Clic Droit ou Échap pour terminer.");
const QString kLabelStyle =
    QStringLiteral("background-color: rgba(0,0,0,0.7); color: white; padding: 2px 5px; border-radius: 3px;");

// Accepts null because a PreviewHandle is empty when there was no scene or when a rebuild removed
// its item.
void set_visible(QGraphicsItem* item, bool visible) {
    if (item) {
        item->setVisible(visible);
    }
}

} // namespace

// The grid size is copied once here, so a later change in the tab does not reach this tool. It is
// read from the parameter because tab_ is declared after grid_size and is not yet bound at this
// point.
CreateWallTool::CreateWallTool(PlanDrawerTab& tab) : BaseTool(&tab), grid_size(tab.grid_size), tab_(tab) {}

void CreateWallTool::activate() {
    set_hover_tracking(true);
    reset_tool_state();
    show_status(kFirstPointStatus);
}

// The typed text may stay behind here, as activate() clears it through reset_tool_state() before
// the tool is used again.
void CreateWallTool::deactivate() {
    set_hover_tracking(false);
    remove_aids();
    points_.clear();
    chain_ids_.clear();
    show_status(QString());
}

// Abandons the chain without touching the plan. The aids are replaced by new hidden ones, which
// also brings them back after a scene rebuild has deleted the old ones.
void CreateWallTool::reset_tool_state() {
    remove_aids();
    create_aids();
    points_.clear();
    chain_ids_.clear();
    typed_length_.clear();
}

// Walks back from the newest wall and stops at the first one still in the plan. With points A, B,
// C and walls AB, BC, undoing BC leaves A, B and the chain continues from B. Undoing both leaves
// A, so the starting point survives and points_.last() stays valid.
void CreateWallTool::drop_undone_walls() {
    while (!chain_ids_.isEmpty() && !find_plan_record(tab_.project_items(), chain_ids_.last())) {
        chain_ids_.removeLast();
        points_.removeLast();
    }
}

void CreateWallTool::remove_aids() {
    // A scene rebuild may already have deleted them: the handles then hold nothing.
    for (PreviewHandle* handle : {&indicator_, &vertical_guide_, &horizontal_guide_, &label_, &preview_}) {
        handle->clear();
    }
}

// The item types chosen here must match the static_casts in the other methods, which do not check
// them. Without a scene the handles stay empty and the callers skip them.
void CreateWallTool::create_aids() {
    QGraphicsScene* target = scene();
    if (!target) {
        return;
    }
    // The circle is centred on its own origin, so setPos() with the snapped point puts its middle
    // there.
    auto* indicator = new QGraphicsEllipseItem(-4, -4, 8, 8);
    indicator->setPen(QPen(Qt::magenta, 2));
    indicator->setBrush(Qt::NoBrush);
    indicator->setZValue(INDICATOR_Z);
    indicator->setVisible(false);
    indicator_.show(target, indicator);

    QPen guide_pen(Qt::cyan, 1, Qt::DashLine);
    for (PreviewHandle* handle : {&vertical_guide_, &horizontal_guide_}) {
        auto* guide = new QGraphicsLineItem;
        guide->setPen(guide_pen);
        guide->setZValue(GUIDE_Z);
        guide->setVisible(false);
        handle->show(target, guide);
    }

    auto* label = new QGraphicsTextItem;
    label->setDefaultTextColor(QColor(QStringLiteral("#FFFFFF")));
    label->setFont(QFont(QStringLiteral("Arial"), 10));
    label->setZValue(LABEL_Z);
    label->setVisible(false);
    label_.show(target, label);

    auto* preview = new QGraphicsLineItem;
    preview->setPen(QPen(QColor(QStringLiteral("#00A2E8")), 2, Qt::DashLine));
    preview->setZValue(PREVIEW_Z);
    preview->setVisible(false);
    preview_.show(target, preview);
}

void CreateWallTool::hide_snap_aids() {
    set_visible(indicator_.item(), false);
    set_visible(vertical_guide_.item(), false);
    set_visible(horizontal_guide_.item(), false);
}

// Only switches aids on, for the values present in the result. It relies on hide_snap_aids()
// having run first, otherwise the guides of an earlier snap would remain visible.
void CreateWallTool::apply_aids(const wall_snapping::Result& result) {
    if (result.indicator) {
        if (QGraphicsItem* indicator = indicator_.item()) {
            indicator->setPos(*result.indicator);
            indicator->setVisible(true);
        }
    }
    if (result.vertical_guide_x) {
        if (auto* guide = static_cast<QGraphicsLineItem*>(vertical_guide_.item())) {
            guide->setLine(*result.vertical_guide_x, -GUIDE_EXTENT, *result.vertical_guide_x, GUIDE_EXTENT);
            guide->setVisible(true);
        }
    }
    if (result.horizontal_guide_y) {
        if (auto* guide = static_cast<QGraphicsLineItem*>(horizontal_guide_.item())) {
            guide->setLine(-GUIDE_EXTENT, *result.horizontal_guide_y, GUIDE_EXTENT,
                           *result.horizontal_guide_y);
            guide->setVisible(true);
        }
    }
}

// Has a visible side effect besides returning the point: the aids change with each call. Endpoints
// are collected anew each time, so walls just added or undone are taken into account.
QPointF CreateWallTool::get_snapped_pos(QPointF scene_pos, QPointF start_pos) {
    hide_snap_aids();
    const QGraphicsScene* target = scene();
    const QGraphicsView* canvas = view();
    const std::vector<QPointF> endpoints =
        target ? wall_snapping::collect_wall_endpoints(*target) : std::vector<QPointF>();
    // With no view the transform is the identity, which treats scene units as view units.
    const QTransform to_view = canvas ? canvas->viewportTransform() : QTransform();
    const wall_snapping::Result result =
        wall_snapping::snap(scene_pos, start_pos, endpoints, to_view, grid_size);
    apply_aids(result);
    return result.point;
}

QString CreateWallTool::feedback_text(QPointF from, QPointF to) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y()) / PIXELS_PER_METER;
    // Scene y grows downwards, so it is negated to count angles counter-clockwise. From (0,0) to
    // (0,-100) gives 90, while (0,100) gives -90, which becomes 270 below.
    double angle = qRadiansToDegrees(std::atan2(-d.y(), d.x()));
    if (angle < 0) {
        angle += 360;
    }
    return QStringLiteral("%1 m | %2°")
        .arg(format_two_decimals(length),
             QString::number(angle, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')));
}

// Needs a chain under way, as it reads points_.last(). The text measures to the snapped point, but
// the label follows the raw pointer, so it does not jump when snapping does.
void CreateWallTool::update_feedback(QPointF raw, QPointF snapped) {
    if (auto* label = static_cast<QGraphicsTextItem*>(label_.item())) {
        label->setHtml(QStringLiteral("<span style=\"%1\">%2</span>")
                           .arg(kLabelStyle, feedback_text(points_.last(), snapped).toHtmlEscaped()));
        label->setPos(raw + QPointF(LABEL_OFFSET, LABEL_OFFSET));
    }
}

void CreateWallTool::on_press(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        reset_tool_state();
        show_status(kFirstPointStatus);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    drop_undone_walls();
    const QPointF raw = scene_pos(event);
    // The first click has no previous point, so the click itself serves as the start.
    const QPointF snapped = get_snapped_pos(raw, points_.isEmpty() ? raw : points_.last());
    if (points_.isEmpty()) {
        // The first point only opens the chain; no wall is recorded until a second one follows.
        // The preview starts with zero length so that no line from an earlier position appears.
        points_.append(snapped);
        preview_end_ = snapped;
        typed_length_.clear();
        set_visible(preview_.item(), true);
        set_visible(label_.item(), true);
        if (auto* preview = static_cast<QGraphicsLineItem*>(preview_.item())) {
            preview->setLine(QLineF(snapped, snapped));
        }
        update_feedback(raw, snapped);
        show_status(kNextPointStatus);
        return;
    }
    const QPointF last = points_.last();
    // Ignores a click that would give a tiny wall, measured as |dx| + |dy|. With a grid of 20 the
    // limit is 10: an offset of (6,3) is dropped, while (6,4) makes a wall. The chain and any
    // typed text are kept.
    if ((snapped - last).manhattanLength() < grid_size / 2.0) {
        return;
    }
    add_wall_to(snapped);
}

// Needs at least one point in points_. The start is read from points_.last() before `end` is
// appended, and the id is made here so that drop_undone_walls() can look the wall up later.
void CreateWallTool::add_wall_to(QPointF end) {
    Json values = Json::object();
    values["id"] = Record::new_id().toStdString();
    values["p1"] = plan_point_json(points_.last());
    values["p2"] = plan_point_json(end);
    values["thickness"] =
        setting_number(tab_.settings(), QStringLiteral("preferences.defaults.wall_thickness"), 8.0);
    add_plan_record(tab_, WallModel::create(values));
    points_.append(end);
    chain_ids_.append(QString::fromStdString(values["id"].get<std::string>()));
    typed_length_.clear();
    // The preview shrinks to the new point, so until the next move there is no direction for a
    // typed length.
    preview_end_ = end;
    if (auto* preview = static_cast<QGraphicsLineItem*>(preview_.item())) {
        preview->setLine(QLineF(end, end));
    }
}

// "3,25" and "3.25" both give 3.25. Empty text, a lone separator, zero, and values above 10000 are
// refused; exactly 10000 is accepted.
std::optional<double> CreateWallTool::parse_length(const QString& text) {
    bool ok = false;
    const double metres = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || !std::isfinite(metres) || metres <= 0 || metres > 10000) {
        return std::nullopt;
    }
    return metres;
}

void CreateWallTool::show_typed_length() {
    if (typed_length_.isEmpty()) {
        show_status(kNextPointStatus);
        return;
    }
    show_status(QStringLiteral("Longueur : %1 m — Entrée pour tracer le mur, Échap pour effacer la saisie.")
                    .arg(typed_length_));
}

// Must be called with a chain under way, because Return starts from points_.last(). Backspace and
// Return on an empty entry give false, which leaves the key to the caller.
bool CreateWallTool::handle_length_key(QKeyEvent* event) {
    const QString text = event->text();
    const int key = event->key();
    if (key == Qt::Key_Backspace) {
        if (typed_length_.isEmpty()) {
            return false;
        }
        typed_length_.chop(1);
        show_typed_length();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const std::optional<double> metres = parse_length(typed_length_);
        if (!metres) {
            if (typed_length_.isEmpty()) {
                return false;
            }
            show_status(
                QStringLiteral("Longueur invalide : tapez une longueur en mètres, par exemple 3,25."));
            typed_length_.clear();
            return true;
        }
        // Scales the previewed direction to the typed length, without snapping the result. With
        // the preview 30 right and 40 down, the norm is 50 and the direction (0.6, 0.8), so 2 m
        // ends 1.2 m right and 1.6 m down.
        const QPointF last = points_.last();
        QPointF direction = preview_end_ - last;
        const double norm = std::hypot(direction.x(), direction.y());
        // Before any move the wall goes to the right, as the angle 0 of the label.
        direction = norm > 1e-9 ? direction / norm : QPointF(1, 0);
        add_wall_to(last + direction * (*metres * PIXELS_PER_METER));
        show_status(kNextPointStatus);
        return true;
    }
    if (text.size() == 1 &&
        (text[0].isDigit() || text[0] == QLatin1Char(',') || text[0] == QLatin1Char('.'))) {
        // Both separators are stored as a comma, so looking for a comma is enough to refuse a
        // second one. The refused key still counts as handled.
        const bool separator = !text[0].isDigit();
        if (separator && (typed_length_.contains(QLatin1Char(',')))) {
            return true;
        }
        typed_length_ += separator ? QStringLiteral(",") : text;
        show_typed_length();
        return true;
    }
    return false;
}

void CreateWallTool::on_move(QMouseEvent* event) {
    drop_undone_walls();
    if (points_.isEmpty()) {
        return;
    }
    set_visible(vertical_guide_.item(), false);
    set_visible(horizontal_guide_.item(), false);
    const QPointF raw = scene_pos(event);
    const QPointF snapped = get_snapped_pos(raw, points_.last());
    preview_end_ = snapped;
    if (auto* preview = static_cast<QGraphicsLineItem*>(preview_.item())) {
        preview->setLine(QLineF(points_.last(), snapped));
    }
    update_feedback(raw, snapped);
}

// Qt delivers the first press of a double-click as an ordinary press, so its point has already
// been handled and this only ends the chain.
void CreateWallTool::on_double_click(QMouseEvent* event) {
    reset_tool_state();
    show_status(kFirstPointStatus);
    event->accept();
}

void CreateWallTool::on_key_press(QKeyEvent* event) {
    drop_undone_walls();
    // Length keys come first and only count within a chain. Escape is not one of them and falls
    // through to the two stages below: clear the typed text, then end the chain.
    if (!points_.isEmpty() && handle_length_key(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && !typed_length_.isEmpty()) {
        // The first Escape takes back what was typed; the chain goes on.
        typed_length_.clear();
        show_typed_length();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape with no chain under way is left to the window, which then clears the selection.
        if (!points_.isEmpty()) {
            event->accept();
        }
        reset_tool_state();
        show_status(kFirstPointStatus);
    }
}

} // namespace relevio
