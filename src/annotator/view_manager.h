#pragma once

#include "annotator/welcome_panel.h"
#include "project/image_adjuster.h"
#include "project/project_manager.h"

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>

class QGraphicsPixmapItem;
class QWidget;

namespace relevio {

class AnnotatorContext;
class AnnotatorHost;

// Owns the contents of the annotator scene: the adjusted background, the items rebuilt from the
// records, the plan overlay and layer visibility.
class ViewManager : public QObject {
    Q_OBJECT
public:
    ViewManager(AnnotatorContext* context, AnnotatorHost* host);

    void display_background_image(const ImageSource& source);
    // user_change: the adjustment came from the user and marks the project modified.
    void on_image_adjustment_changed(bool user_change = true);
    // While a slider is being dragged: the adjustment shown over the part of the background the
    // canvas shows, at the canvas's own resolution, above the last full picture. A step then costs
    // what the screen holds instead of the whole scan. Marks the project modified like a full
    // adjustment; the full picture follows with on_image_adjustment_changed(), which ends this.
    void preview_image_adjustment();
    bool adjustment_preview_shown() const { return adjustment_preview_item() != nullptr; }
    QGraphicsPixmapItem* adjustment_preview_item() const;
    void rebuild_scene_from_models();
    void load_new_image_into_project(const QImage& image, const RecordList& annotations);
    // The same for the result of a rotation, mirror or crop, without the temporary copy.
    void load_transformed_image(const QImage& image, const RecordList& annotations);
    void set_plan_overlay(const QImage& image, QPointF offset);
    // The same for a picture already converted, which a tab switch then lays in at no cost.
    // `scene_size`, when given, is the size in scene units the pixmap covers (a plan too large to
    // render at one pixel a unit is rendered smaller and drawn stretched back).
    void set_plan_overlay(const QPixmap& pixmap, QPointF offset, QSizeF scene_size = QSizeF());
    void clear_plan_overlay();
    void update_scene_visibility();
    // Whether the project is empty enough to show the welcome screen.
    bool should_show_welcome() const;

    // Builds the welcome panel as a child of the canvas viewport. The panel lives in a higher layer:
    // the application installs the factory; without one no welcome screen is shown.
    using WelcomeFactory = std::function<WelcomePanel*(QWidget* viewport)>;
    void set_welcome_factory(WelcomeFactory factory) { welcome_factory_ = std::move(factory); }
    // Removes the welcome screen, then shows a new one if the project is empty.
    void update_welcome_message();
    // Centres the welcome screen in the viewport, at most 90 % of it in each direction.
    void update_welcome_screen_position();
    // The part of the canvas the welcome panel is centred in.
    QRect welcome_room(const QWidget& panel) const;
    static constexpr int WELCOME_OVERLAY_GAP = 8;
    WelcomePanel* welcome_screen() const { return welcome_screen_; }
    // The scene bounds of the items the last rebuild made, gathered while adding them (asking
    // the scene sorts all its items first).
    QRectF rebuilt_items_bounds() const { return rebuilt_items_bounds_; }
    // The style of the welcome screen in a theme: background, border, cards and their hover.
    static QString welcome_style_sheet(const QString& theme_name);

protected:
    // Keeps the welcome screen centred when the canvas viewport changes size (the window's own
    // resize comes before its layouts have resized the viewport).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void grow_scene_rect_to_items();
    void grow_scene_rect_to(const QRectF& bounds);
    void replace_background(const QImage& image, const RecordList& annotations, bool write_temporary_copy);
    static void write_pasted_copy(const ProjectManager& project);
    QGraphicsPixmapItem* background_item() const;
    void end_adjustment_preview();

    AnnotatorContext* context_;
    AnnotatorHost* host_;
    ImageAdjuster adjuster_;
    // The preview's own buffers, so that the full picture's buffer keeps its size across a drag.
    struct AdjustmentPreview {
        ImageAdjuster adjuster;
        qint64 source_key = 0;
        QRect area;     // of the background, in its pixels
        QImage picture; // that area at the canvas's resolution
        QImage whole;   // the whole background reduced, for the mean level contrast pivots on
        QGraphicsPixmapItem* item = nullptr; // in the scene while shown; removed before any clear
    };
    std::unique_ptr<AdjustmentPreview> preview_;
    WelcomeFactory welcome_factory_;
    QPointer<WelcomePanel> welcome_screen_;
    QRectF rebuilt_items_bounds_;
};

} // namespace relevio
