#include "annotator/view_manager.h"

#include "annotator/annotator_context.h"
#include "annotator/items/annotation_item_factory.h"
#include "annotator/items/annotation_item_protocol.h"
#include "annotator/welcome_panel.h"
#include "base/app_settings_manager.h"
#include "base/logger.h"
#include "base/notifier.h"
#include "base/theme.h"
#include "core/interactive_graphics_view.h"
#include "core/picture_reading.h"
#include "core/scene_clearing.h"
#include "project/asbestos_results.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QUuid>
#include <QtMath>
#include <algorithm>
#include <stdexcept>

namespace relevio {

namespace {

// The layer visibility of a freshly built item and of the items it holds, children before their
// parent as a walk of the scene from the top would meet them.
void apply_layer_visibility(QGraphicsItem& item, const Json& layers) {
    for (QGraphicsItem* child : item.childItems()) {
        apply_layer_visibility(*child, layers);
    }
    if (AnnotationItemProtocol* annotation = as_annotation_item(&item)) {
        annotation->update_visibility(layers);
    }
}

// Every item's scene rectangle united, as the scene's own itemsBoundingRect unites them; that
// one sorts all the scene's items by stacking order first, which a rebuild of thousands of
// items cannot afford just to size the scene.
void unite_scene_bounds(const QGraphicsItem& item, QRectF& bounds) {
    bounds |= item.sceneBoundingRect();
    for (const QGraphicsItem* child : item.childItems()) {
        unite_scene_bounds(*child, bounds);
    }
}

} // namespace

ViewManager::ViewManager(AnnotatorContext* context, AnnotatorHost* host)
    : QObject(context), context_(context), host_(host) {}

QGraphicsPixmapItem* ViewManager::background_item() const {
    return static_cast<QGraphicsPixmapItem*>(context_->background_image_item);
}

void ViewManager::display_background_image(const ImageSource& source) {
    QGraphicsScene* scene = context_->scene;
    end_adjustment_preview();
    if (QGraphicsItem* previous = context_->background_image_item) {
        scene->removeItem(previous);
        delete previous;
        context_->background_image_item = nullptr;
    }
    if (std::holds_alternative<std::monostate>(source)) {
        const QRectF bounds = scene->itemsBoundingRect();
        scene->setSceneRect(scene->items().isEmpty() ? QRectF(0, 0, 1000, 1000) : bounds);
        host_->set_adjustment_panel_enabled(false);
        return;
    }
    QPixmap pixmap;
    try {
        if (const QImage* image = std::get_if<QImage>(&source)) {
            pixmap = QPixmap::fromImage(*image);
        } else {
            const QString path = std::get<QString>(source);
            ProjectManager& project = *context_->project_manager;
            // The project's own background is decoded once and kept as the adjustment source.
            if (path == project.current_image_path) {
                pixmap = QPixmap::fromImage(project.get_source_image());
            } else {
                QImage decoded;
                QString reason;
                if (!read_picture(path, decoded, reason) && QFileInfo::exists(path)) {
                    throw std::runtime_error(reason.toStdString());
                }
                pixmap = QPixmap::fromImage(decoded);
            }
        }
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Erreur de conversion de l'image"), failure);
        return;
    }
    if (pixmap.isNull()) {
        log().error(QStringLiteral("Pixmap est nul après chargement."));
        return;
    }
    auto* item = new QGraphicsPixmapItem(pixmap);
    item->setPos(0, 0);
    item->setZValue(-100);
    scene->addItem(item);
    context_->background_image_item = item;
    host_->update_welcome_message();
    scene->setSceneRect(item->boundingRect());
    if (InteractiveGraphicsView* canvas = host_->host_canvas_view()) {
        canvas->fit_to_rect(item->boundingRect());
    }
    on_image_adjustment_changed(false);
    host_->set_adjustment_panel_enabled(true);
    if (const QString* path = std::get_if<QString>(&source)) {
        const QString message = QStringLiteral("Image chargée : %1").arg(QFileInfo(*path).fileName());
        raise_toast(host_->host_widget(), QLatin1String(TOAST_SUCCESS), message);
        host_->show_status_message(message);
    }
    host_->update_welcome_message();
}

void ViewManager::on_image_adjustment_changed(bool user_change) {
    end_adjustment_preview();
    ProjectManager& project = *context_->project_manager;
    if (!context_->background_image_item || !project.has_background()) {
        return;
    }
    const ImageAdjustments adjustments = host_->image_adjustments();
    const QImage source = project.get_source_image();
    if (source.isNull()) {
        return;
    }
    const bool neutral = adjustments.brightness == 1.0 && adjustments.contrast == 1.0 && !adjustments.grayscale;
    if (neutral && !user_change) {
        return; // the item already shows the unadjusted source
    }
    background_item()->setPixmap(QPixmap::fromImage(adjuster_.apply(source, adjustments)));
    if (user_change) {
        context_->mark_as_unsaved();
    }
}

namespace {

// Just above the background and under the plan overlay and every annotation. The preview is an
// item of its own, not a child of the background, so that whatever renders the scene for output
// (the export) leaves it out like any other item without a record.
constexpr double PREVIEW_Z = -99.5;
// Past this many pixels on screen the preview would cost as much as the picture it stands for.
constexpr qint64 PREVIEW_MAX_PIXELS = 4'000'000;
// The reduced whole picture the mean level is taken from: enough pixels for a mean within a level.
constexpr int PREVIEW_MEAN_SIDE = 512;

// A read-only view of part of a 32-bit image, without copying its pixels.
QImage part_of(const QImage& image, const QRect& area) {
    const uchar* first = image.constBits() + static_cast<qsizetype>(area.y()) * image.bytesPerLine() +
                         static_cast<qsizetype>(area.x()) * 4;
    return QImage(first, area.width(), area.height(), image.bytesPerLine(), image.format());
}

} // namespace

QGraphicsPixmapItem* ViewManager::adjustment_preview_item() const {
    return preview_ ? preview_->item : nullptr;
}

void ViewManager::end_adjustment_preview() {
    if (preview_ && preview_->item) {
        if (QGraphicsScene* scene = preview_->item->scene()) {
            scene->removeItem(preview_->item);
        }
        delete preview_->item;
    }
    preview_.reset();
}

void ViewManager::preview_image_adjustment() {
    ProjectManager& project = *context_->project_manager;
    QGraphicsPixmapItem* background = background_item();
    InteractiveGraphicsView* canvas = host_->host_canvas_view();
    if (!background || !canvas || !project.has_background()) {
        on_image_adjustment_changed();
        return;
    }
    const QImage source = project.get_source_image();
    if (source.isNull() || source.depth() != 32) {
        on_image_adjustment_changed();
        return;
    }
    // The part of the picture on screen, and how many screen pixels it covers.
    const QRect viewport = canvas->viewport()->rect();
    const QPolygonF on_screen = background->mapFromScene(canvas->mapToScene(viewport));
    const QRect area = on_screen.boundingRect().toAlignedRect().intersected(source.rect());
    if (area.isEmpty()) {
        context_->mark_as_unsaved(); // nothing of the picture is on screen: only the values change
        return;
    }
    const QRectF area_on_screen = canvas->mapFromScene(background->mapToScene(QRectF(area))).boundingRect();
    const double ratio = canvas->devicePixelRatioF();
    QSize size(std::min(area.width(), std::max(1, qCeil(area_on_screen.width() * ratio))),
               std::min(area.height(), std::max(1, qCeil(area_on_screen.height() * ratio))));
    if (static_cast<qint64>(size.width()) * size.height() > PREVIEW_MAX_PIXELS) {
        on_image_adjustment_changed();
        return;
    }
    if (!preview_) {
        preview_ = std::make_unique<AdjustmentPreview>();
    }
    AdjustmentPreview& preview = *preview_;
    if (preview.source_key != source.cacheKey()) {
        preview.whole = QImage();
        preview.area = QRect();
        preview.source_key = source.cacheKey();
    }
    if (preview.area != area || preview.picture.size() != size) {
        const QImage part = part_of(source, area);
        preview.picture = size == area.size()
                              ? part.copy()
                              : part.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        preview.area = area;
    }
    const QImage* mean_of = nullptr;
    if (area != source.rect()) {
        if (preview.whole.isNull()) {
            preview.whole = source.width() * source.height() <= PREVIEW_MEAN_SIDE * PREVIEW_MEAN_SIDE
                                ? source
                                : source.scaled(PREVIEW_MEAN_SIDE, PREVIEW_MEAN_SIDE, Qt::KeepAspectRatio,
                                                Qt::SmoothTransformation);
        }
        mean_of = &preview.whole;
    }
    const QImage& adjusted = preview.adjuster.apply(preview.picture, host_->image_adjustments(), mean_of);
    if (!preview.item) {
        preview.item = new QGraphicsPixmapItem;
        preview.item->setZValue(PREVIEW_Z);
        preview.item->setAcceptedMouseButtons(Qt::NoButton);
        preview.item->setTransformationMode(Qt::SmoothTransformation);
        context_->scene->addItem(preview.item);
    }
    preview.item->setPixmap(QPixmap::fromImage(adjusted));
    // Its pixels, scaled back to the area's size, laid where the area lies on the background.
    preview.item->setTransform(QTransform::fromScale(static_cast<double>(area.width()) / size.width(),
                                                     static_cast<double>(area.height()) / size.height()) *
                               QTransform::fromTranslate(area.x(), area.y()) * background->sceneTransform());
    context_->mark_as_unsaved();
}

void ViewManager::grow_scene_rect_to_items() {
    grow_scene_rect_to(context_->scene->itemsBoundingRect());
}

void ViewManager::grow_scene_rect_to(const QRectF& bounds) {
    QGraphicsScene* scene = context_->scene;
    if (!bounds.isEmpty()) {
        // A record placed absurdly far away (a damaged or forged file) must not make the scene
        // rectangle, and with it the scene's index and the view's scroll range, unusable.
        static const QRectF kReachable(-1e6, -1e6, 2e6, 2e6);
        scene->setSceneRect(bounds.adjusted(-50, -50, 50, 50).intersected(kReachable));
    }
}

void ViewManager::rebuild_scene_from_models() {
    // Every item is about to be destroyed: nothing may stay half-edited or held by a tool.
    context_->settle_before_change();
    QGraphicsScene* scene = context_->scene;
    // Items added since the event loop last ran wait in the scene's polish queue, and removing
    // each of them searches that queue: run the pending polish first, or clearing a scene built
    // a moment ago takes time quadratic in its items.
    QCoreApplication::sendPostedEvents(scene, QEvent::MetaCall);
    end_adjustment_preview();
    clear_scene(*scene);
    context_->background_image_item = nullptr;
    context_->plan_overlay_item = nullptr;
    ProjectManager& project = *context_->project_manager;
    if (!project.source_image.isNull()) {
        display_background_image(ImageSource(project.source_image));
    } else if (!project.current_image_path.isEmpty()) {
        display_background_image(ImageSource(project.current_image_path));
    }
    // The scene now holds the background alone: the bounds of the items that follow are
    // gathered as each is added, in the state the scene's own pass would find them in.
    QRectF bounds;
    if (context_->background_image_item) {
        unite_scene_bounds(*context_->background_image_item, bounds);
    }
    const AsbestosResultsScope results_index(project.annotations);
    // Plan records have no item here: the plan reaches this scene only through the overlay.
    for (const RecordPtr& record : project.annotations) {
        if (std::unique_ptr<QGraphicsItem> item = create_annotation_item(record, &project)) {
            apply_layer_visibility(*item, project.layers);
            QGraphicsItem* added = item.release();
            scene->addItem(added);
            unite_scene_bounds(*added, bounds);
        }
    }
    rebuilt_items_bounds_ = bounds;
    grow_scene_rect_to(bounds);
    host_->update_welcome_message();
}

void ViewManager::load_new_image_into_project(const QImage& image, const RecordList& annotations) {
    replace_background(image, annotations, true);
}

void ViewManager::load_transformed_image(const QImage& image, const RecordList& annotations) {
    // Nothing reads the temporary copy, and writing one of a large scan takes seconds.
    replace_background(image, annotations, false);
}

void ViewManager::replace_background(const QImage& image, const RecordList& annotations,
                                     bool write_temporary_copy) {
    ProjectManager& project = *context_->project_manager;
    project.annotations = annotations;
    project.source_image = to_background_format(image);
    if (write_temporary_copy) {
        write_pasted_copy(project);
    }
    project.current_image_path.clear();
    rebuild_scene_from_models();
    context_->mark_as_unsaved();
    host_->update_welcome_message();
}

void ViewManager::write_pasted_copy(const ProjectManager& project) {
    try {
        QDir().mkpath(project.temp_project_dir);
        const QString name = QStringLiteral("pasted_image_%1.png").arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        const QString path = QDir(project.temp_project_dir).filePath(name);
        if (!project.source_image.save(path, "PNG")) {
            throw std::runtime_error(("écriture de " + path).toStdString());
        }
        log().info(QStringLiteral("Image collée sauvegardée temporairement : %1").arg(path));
    } catch (const std::exception& failure) {
        log().error(QStringLiteral("Impossible de sauvegarder l'image collée : %1").arg(QString::fromUtf8(failure.what())),
                    failure);
    }
}

void ViewManager::set_plan_overlay(const QImage& image, QPointF offset) {
    set_plan_overlay(image.isNull() ? QPixmap() : QPixmap::fromImage(image), offset);
}

void ViewManager::set_plan_overlay(const QPixmap& pixmap, QPointF offset, QSizeF scene_size) {
    clear_plan_overlay();
    if (pixmap.isNull()) {
        return;
    }
    auto* item = new QGraphicsPixmapItem(pixmap);
    item->setZValue(-98);
    item->setPos(offset);
    if (!scene_size.isEmpty() && scene_size != QSizeF(pixmap.size())) {
        item->setTransform(QTransform::fromScale(scene_size.width() / pixmap.width(),
                                                 scene_size.height() / pixmap.height()));
        item->setTransformationMode(Qt::SmoothTransformation);
    }
    context_->scene->addItem(item);
    context_->plan_overlay_item = item;
    grow_scene_rect_to_items();
}

void ViewManager::clear_plan_overlay() {
    if (QGraphicsItem* overlay = context_->plan_overlay_item) {
        if (overlay->scene()) {
            overlay->scene()->removeItem(overlay);
        }
        delete overlay;
        context_->plan_overlay_item = nullptr;
    }
    grow_scene_rect_to_items();
}

void ViewManager::update_scene_visibility() {
    relevio::update_scene_visibility(*context_->scene, context_->project_manager->layers);
}

bool ViewManager::should_show_welcome() const {
    const ProjectManager& project = *context_->project_manager;
    return project.plan_objects.empty() && project.annotations.empty() && !context_->background_image_item;
}

namespace {
QString palette_value(const Palette& palette, const char* key, const QString& fallback) {
    const auto found = palette.find(QLatin1String(key));
    return found != palette.end() && !found->second.isEmpty() ? found->second : fallback;
}
} // namespace

QString ViewManager::welcome_style_sheet(const QString& theme_name) {
    const Palette palette = enrich_palette(theme_name, base_palette(theme_name));
    const QString border = palette_value(palette, "panel_section_border", QStringLiteral("#2F2F35"));
    const QString card = palette_value(palette, "panel_section_bg", QStringLiteral("#25262C"));
    const QString background = theme_name == QLatin1String("dark")
                                   ? QStringLiteral("rgba(18, 20, 25, 240)")
                                   : palette_value(palette, "bg_main", QStringLiteral("#F5F5F7"));
    const QString card_hover = palette_value(palette, "panel_section_hover_bg", card);
    const QString hover_border = palette_value(palette, "accent_light", QStringLiteral("#409CFF"));
    const QString recent_card = palette_value(palette, "bg_panel", QStringLiteral("#383838"));
    return QStringLiteral(
               "QWidget#WelcomeScreenWidget { background-color: %1; border: 1px solid %2; border-radius: "
               "20px; }\n"
               "QFrame#WelcomeCard { background-color: %3; border: 1px solid %2; border-radius: 12px; }\n"
               "QFrame#WelcomeCard:hover { background-color: %4; border: 1px solid %5; }\n"
               "QFrame#RecentProjectsSection { background-color: %3; border: 1px solid %2; border-radius: "
               "12px; }\n"
               "QFrame#RecentProjectCard { background-color: %6; border: 1px solid %2; border-radius: 8px; "
               "}\n"
               "QFrame#RecentProjectCard:hover { background-color: %4; border: 1px solid %5; }\n")
        .arg(background, border, card, card_hover, hover_border, recent_card);
}

void ViewManager::update_welcome_message() {
    InteractiveGraphicsView* view = host_ ? host_->host_canvas_view() : nullptr;
    // Every resize of the window and every rebuild refreshes the panel: one still showing what
    // it was built from is only placed again.
    if (welcome_screen_ && view && welcome_factory_ && should_show_welcome() &&
        welcome_screen_->parentWidget() == view->viewport() && welcome_screen_->shows_current_state()) {
        update_welcome_screen_position();
        welcome_screen_->show();
        welcome_screen_->raise();
        welcome_screen_->update();
        return;
    }
    if (welcome_screen_) {
        WelcomePanel* previous = welcome_screen_;
        welcome_screen_ = nullptr;
        previous->hide();
        previous->setParent(nullptr);
        previous->deleteLater();
    }
    if (!view || !welcome_factory_ || !should_show_welcome()) {
        return;
    }
    const QString theme =
        context_->settings_manager->get_string(QStringLiteral("theme"), QStringLiteral("dark"));
    WelcomePanel* panel = welcome_factory_(view->viewport());
    if (!panel) {
        return;
    }
    panel->setObjectName(QStringLiteral("WelcomeScreenWidget"));
    panel->setAttribute(Qt::WA_StyledBackground, true);
    panel->setStyleSheet(welcome_style_sheet(theme));
    welcome_screen_ = panel;
    view->viewport()->removeEventFilter(this);
    view->viewport()->installEventFilter(this);
    update_welcome_screen_position();
    panel->show();
    panel->raise();
    panel->update();
}

bool ViewManager::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && welcome_screen_ && watched == welcome_screen_->parentWidget()) {
        update_welcome_screen_position();
    }
    return QObject::eventFilter(watched, event);
}

QRect ViewManager::welcome_room(const QWidget& panel) const {
    const QWidget* viewport = panel.parentWidget();
    QRect room = viewport->rect();
    // What the canvas shows in its bottom corners (the active layer, the mini map) stays clear of
    // the panel: the panel takes the room above the highest of them.
    int lowest_free = room.bottom();
    const InteractiveGraphicsView* view = host_ ? host_->host_canvas_view() : nullptr;
    if (view && view->viewport() == viewport) {
        const QRect label = view->active_layer_label_rect();
        if (!label.isEmpty()) {
            lowest_free = std::min(lowest_free, label.top() - WELCOME_OVERLAY_GAP);
        }
    }
    for (const QWidget* child : viewport->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != &panel && child->isVisible() && child->objectName() == QLatin1String("MiniMapWidget")) {
            lowest_free = std::min(lowest_free, child->geometry().top() - WELCOME_OVERLAY_GAP);
        }
    }
    // A viewport too short for that keeps the panel whole rather than squeezed to nothing.
    if (lowest_free - room.top() >= room.height() / 2) {
        room.setBottom(lowest_free);
    }
    return room;
}

void ViewManager::update_welcome_screen_position() {
    WelcomePanel* panel = welcome_screen_;
    if (!panel || !panel->parentWidget()) {
        return;
    }
    const QRect room = welcome_room(*panel);
    const int viewport_height = panel->parentWidget()->height();
    // A tenth of the canvas around the panel, or the gap above the corner labels when that is less.
    const QSize maximum(
        static_cast<int>(0.9 * room.width()),
        std::max(1, std::min(static_cast<int>(0.9 * viewport_height),
                             room.height() - (viewport_height - room.height() > 0 ? 2 * WELCOME_OVERLAY_GAP
                                                                                  : viewport_height / 10))));
    panel->set_room(maximum);
    panel->resize(maximum);
    panel->arrange_cards();
    const QSize preferred = panel->sizeHint().boundedTo(maximum);
    panel->resize(preferred);
    panel->move(room.x() + (room.width() - preferred.width()) / 2,
                room.y() + (room.height() - preferred.height()) / 2);
}

} // namespace relevio
