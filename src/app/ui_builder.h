#pragma once

namespace relevio {

class MainWindow;

// Assembles the main window: tabs and view stack, panels, docks, status bar.
class UIBuilder {
public:
    explicit UIBuilder(MainWindow* window);

    void setup_ui();
    void setup_status_bar();

    // The stored "Propriétés" dock width, 230 when unset or zero, kept within 190..360.
    int preferred_properties_width() const;

private:
    void build_central_area();
    void build_panels();
    void build_docks();

    MainWindow* window_;
};

} // namespace relevio
