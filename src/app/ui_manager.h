#pragma once

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <optional>

namespace relevio {

class AppContext;
class BaseTool;
class MainWindow;
class TabTransitionAnimation;

// Reconfigures the window for the tab it shows, and carries the drawn plan over to the annotator
// as a picture laid under the annotations (and the annotator's scan over to the plan as the picture
// traced over).
class UIManager : public QObject {
    Q_OBJECT
public:
    UIManager(AppContext& context, MainWindow& window);
    ~UIManager() override;

    void on_tab_changed(int index);
    // The plan changed: the next switch to the annotator renders it again.
    void mark_plan_overlay_dirty();
    // The properties dock follows the current tab's selection and tool.
    void update_properties_panel();
    // The project's plan was replaced: the tab shown follows at once (the plan tab its picture
    // and its framing, the annotator its picture of the plan).
    void on_plan_reloaded();

    // Whether the "Gestion" dock is wanted on the annotator tab. The plan tab hides the dock; the
    // annotator shows it again as the user last left it there.
    bool gestion_dock_wanted() const;
    void set_gestion_dock_wanted(bool wanted);

    // The last rendered plan (null when there is none) and where it goes in the annotator scene.
    const QImage& plan_overlay_image() const { return overlay_image_; }
    std::optional<QPointF> plan_overlay_offset() const { return overlay_offset_; }
    QSizeF plan_overlay_scene_size() const { return overlay_scene_size_; }
    // The most pixels the picture of the plan takes: 256 MB at 4 bytes a pixel.
    static constexpr double MAX_OVERLAY_PIXELS = 64.0 * 1024 * 1024;
    bool overlay_needs_refresh() const { return overlay_needs_refresh_; }

    TabTransitionAnimation* tab_animator = nullptr;
    int previous_tab_index = -1;

private:
    void switch_to_annotator();
    void switch_to_plan();
    void prepare_plan_overlay();
    void render_plan_overlay();
    // The rendered plan into the annotator scene, or none.
    void lay_plan_overlay();
    void show_gestion_pages(int index);
    void show_project_picture_on_plan();
    void show_menus_of_tab(int index);
    static void finish_tool(BaseTool* tool);

    AppContext& context_;
    MainWindow& window_;
    // Whether the plan view was fitted since the project's plan was loaded.
    bool plan_view_fitted_ = false;
    QImage overlay_image_;
    // The same picture as the image, converted once: laying it into the scene at each switch then
    // costs nothing.
    QPixmap overlay_pixmap_;
    std::optional<QPointF> overlay_offset_;
    // The part of the plan the picture shows, in scene units: its own size but for a plan too large
    // to render at one pixel a unit.
    QSizeF overlay_scene_size_;
    bool overlay_needs_refresh_ = true;
    bool gestion_wanted_ = true;
    // The tab shown before the change being made.
    int previous_tab_index_before_ = -1;
};

} // namespace relevio
