#pragma once

class QGraphicsView;

namespace relevio {

// Implemented by a window whose status bar shows what its canvas views report. A view created for a
// window that does not implement it reports nothing.
class CanvasStatusIndicators {
public:
    virtual ~CanvasStatusIndicators() = default;

    // Horizontal scale of the view's transformation times 100.
    virtual void set_zoom(double percent) = 0;
    // Scene coordinates of the pointer.
    virtual void set_cursor_position(double x, double y) = 0;
    virtual bool is_mini_map_visible() const = 0;
    virtual void update_mini_map_from_view(QGraphicsView* view) = 0;

protected:
    CanvasStatusIndicators() = default;
    CanvasStatusIndicators(const CanvasStatusIndicators&) = default;
    CanvasStatusIndicators& operator=(const CanvasStatusIndicators&) = default;
};

} // namespace relevio
