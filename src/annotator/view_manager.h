#pragma once

#include "project/image_adjuster.h"
#include "project/project_manager.h"

#include <QImage>
#include <QObject>
#include <QPointF>

class QGraphicsPixmapItem;

namespace relevio {

class AppContext;
class MainWindow;

// Owns the contents of the annotator scene: the adjusted background, the items rebuilt from the
// records, the plan overlay and layer visibility.
class ViewManager : public QObject {
    Q_OBJECT
public:
    ViewManager(AppContext* context, MainWindow* main_window);

    void display_background_image(const ImageSource& source);
    // user_change: the adjustment came from the user and marks the project modified.
    void on_image_adjustment_changed(bool user_change = true);
    void rebuild_scene_from_models();
    void load_new_image_into_project(const QImage& image, const RecordList& annotations);
    // The same for the result of a rotation, mirror or crop, without the temporary copy.
    void load_transformed_image(const QImage& image, const RecordList& annotations);
    void set_plan_overlay(const QImage& image, QPointF offset);
    void clear_plan_overlay();
    void update_scene_visibility();
    // Whether the project is empty enough to show the welcome screen.
    bool should_show_welcome() const;

private:
    void grow_scene_rect_to_items();
    void replace_background(const QImage& image, const RecordList& annotations, bool write_temporary_copy);
    static void write_pasted_copy(const ProjectManager& project);
    QGraphicsPixmapItem* background_item() const;

    AppContext* context_;
    MainWindow* main_window_;
    ImageAdjuster adjuster_;
};

} // namespace relevio
