#pragma once

namespace relevio {

class MainWindow;
class PlanDrawerTab;

// Assembles the main window: tabs and view stack, panels, docks, status bar.
class UIBuilder {
public:
    explicit UIBuilder(MainWindow* window);

    void setup_ui();
    void setup_status_bar();

    // Dock sizes given before the window has its own size are lost in its first layout: they are
    // set at the first show, unless a restored layout brought the user's own. The properties
    // dock's width is stored from then on.
    void apply_initial_dock_sizes(bool layout_restored);

    // The tools dock's default width shows every annotator tool label whole: once the palette is in
    // the shown dock (the first show on the annotator tab, else the first switch to it), a dock too
    // narrow for the widest label is widened, together with the "Gestion" dock that shares its
    // place. A restored layout keeps the user's width.
    void widen_tools_dock_for_labels();

    // The stored "Propriétés" dock width, 230 when unset or zero, kept within 190..360.
    int preferred_properties_width() const;

private:
    void build_central_area();
    PlanDrawerTab* build_plan_tab();
    void build_panels();
    void build_docks();
    void build_properties_manager();

    MainWindow* window_;
    bool layout_restored_ = false;
    bool tools_dock_sized_ = false;
};

} // namespace relevio
