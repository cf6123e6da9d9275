#pragma once

#include <QPointer>
#include <QWidget>

#include <initializer_list>

class QAbstractScrollArea;
class QLabel;

namespace relevio {

class MiniMapWidget;
class StatusBadge;

// The row of small indicators of the status bar: unsaved badge, zoom, pointer position, selection
// count and mini map, with "|" separators shown only between indicators that are shown.
class StatusIndicatorsWidget : public QWidget {
    Q_OBJECT

public:
    // `theme_name` chooses the separators' colour ("dark" for an unknown name).
    explicit StatusIndicatorsWidget(const QString& theme_name, QWidget* parent = nullptr);

    void set_theme(const QString& theme_name);

    void set_unsaved(bool unsaved);
    // Shown truncated to a whole percent; zero or less hides it.
    void set_zoom(double percent);
    // Scene coordinates, shown truncated toward zero.
    void set_cursor_position(double x, double y);
    void hide_cursor_position();
    // The pointer is over no canvas: the position shows dashes.
    void set_cursor_outside();
    void set_selection_count(int count);
    // Whether the current tab has a mini map. Floating over the canvas, the map then shows only
    // while part of the scene is out of view: at fit it would hide the very content it sums up.
    void set_mini_map_visible(bool visible);
    bool is_mini_map_wanted() const { return mini_map_wanted_; }
    MiniMapWidget* get_mini_map() const;
    // The status bar is far lower than the mini map: the window shows it floating in the bottom
    // right corner of the canvas's viewport instead of in the row. Its visibility stays ruled by
    // set_mini_map_visible; the row then has no separator left for it.
    void float_mini_map_over(QAbstractScrollArea* area);
    QAbstractScrollArea* mini_map_host() const { return mini_map_host_; }
    // Room between the floating mini map and the viewport's right and bottom edges.
    static constexpr int MINI_MAP_MARGIN = 8;

    StatusBadge* unsaved_badge() const { return badge_; }
    QLabel* zoom_label() const { return zoom_label_; }
    QLabel* cursor_label() const { return cursor_label_; }
    QLabel* selection_label() const { return selection_label_; }
    // The four separators, left to right.
    QLabel* separator(int index) const { return separators_[index]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* add_separator();
    void show_separator_unless(int index, bool shown, std::initializer_list<const QWidget*> others);
    void place_floating_mini_map();
    void apply_mini_map_visibility();

    StatusBadge* badge_ = nullptr;
    QLabel* zoom_label_ = nullptr;
    QLabel* cursor_label_ = nullptr;
    QLabel* selection_label_ = nullptr;
    // Floating, the map is the canvas's child and goes with it.
    QPointer<MiniMapWidget> mini_map_;
    QPointer<QAbstractScrollArea> mini_map_host_;
    bool mini_map_wanted_ = false;
    // The viewport and the map, compared by address only in the event filter.
    const QObject* floating_watched_[2] = {};
    QLabel* separators_[4] = {};
};

} // namespace relevio
