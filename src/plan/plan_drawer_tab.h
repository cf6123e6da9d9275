#pragma once

#include "base/json.h"
#include "core/history_manager.h"
#include "core/records/record.h"
#include "core/tool_owner.h"
#include "project/plan_document.h"
#include "project/project_manager.h"

#include <QList>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QToolButton;

namespace relevio {

class AppSettingsManager;
class HistoryService;
class InteractiveGraphicsView;
class PanelContract;
class PlanTabEventHandler;
class PlanToolManager;

// What the plan tab needs from the window around it; every hook is optional.
struct PlanTabHooks {
    // The plan history's refresh of the undo and redo actions and its autosave notice; its
    // project marking and its before_change are the tab's own.
    std::function<void()> refresh_undo_redo;
    std::function<void()> mark_autosave_dirty;
    // The application context's mark_as_unsaved.
    std::function<void()> mark_project_unsaved;
    // The plan changed: the annotator's picture of it must be rendered again.
    std::function<void()> mark_plan_overlay_dirty;
    // The project's plan was replaced (a project opened, a new one started).
    std::function<void()> plan_reloaded;
    std::function<void(const QString&)> show_status;
    // The properties dock's current panel, or null.
    std::function<PanelContract*()> current_panel;
    // Confirms a value typed in a plan panel but not confirmed yet (run before each change of the
    // plan history).
    std::function<void()> commit_panel_edit;
    // "dark" or "light".
    std::function<QString()> current_theme;
    // The canvas of the tab the window shows now: tool cursors go there.
    std::function<QGraphicsView*()> cursor_view;
};

// The plan drawer: the plan's scene and view, its own undo history, its tool manager and its tool
// palette. The plan records are the project's `plan_objects`; the scene is only a picture of them,
// rebuilt whenever the tab is shown or the project changes.
class PlanDrawerTab : public QWidget, public ToolOwner, public PlanDocument {
    Q_OBJECT
public:
    // Stacking values of the plan scene.
    static constexpr qreal REFERENCE_Z = -1000;
    static constexpr qreal GRID_Z = -10;
    static constexpr qreal SCENE_EXTENT = 4000;
    // What an empty board shows when the view is fitted.
    static constexpr qreal EMPTY_VIEW_WIDTH = 1200;
    static constexpr qreal EMPTY_VIEW_HEIGHT = 800;

    // One button of the palette.
    struct ToolButtonEntry {
        const char* group;
        QString text;
        const char* tool_id;
    };
    static const std::vector<ToolButtonEntry>& tool_buttons_table();

    // `owner_window` is the window whose status indicators the plan view reports to.
    PlanDrawerTab(AppSettingsManager& settings, ProjectManager& project, PlanTabHooks hooks,
                  QWidget* main_window = nullptr, QWidget* owner_window = nullptr,
                  QWidget* parent = nullptr);
    ~PlanDrawerTab() override;

    QWidget* main_window;
    const int grid_size;
    QList<QGraphicsItem*> selection;
    QString current_plan_path;
    bool work_is_saved = true;
    QGraphicsScene* plan_scene;
    QGraphicsPixmapItem* reference_bg_item = nullptr;
    QPointF reference_bg_offset;
    std::unique_ptr<HistoryManager> history_manager;
    std::unique_ptr<HistoryService> history_service;
    std::unique_ptr<PlanTabEventHandler> event_handler;
    std::unique_ptr<PlanToolManager> tool_manager;
    InteractiveGraphicsView* plan_view = nullptr;
    QButtonGroup* tool_button_group = nullptr;
    QMap<QString, QToolButton*> tool_buttons;

    AppSettingsManager& settings() const { return settings_; }
    ProjectManager& project() const { return project_; }
    // The project's plan sequence itself; commands change it through here.
    RecordList& project_items() const { return project_.plan_objects; }
    PlanTabHooks& hooks() { return hooks_; }

    // The palette shown in the tools dock while the tab is current.
    QWidget* get_tools_widget() const { return left_toolbar_content_; }
    // Checks the palette button of that tool without activating anything.
    void check_tool_button(const QString& tool_id);

    void on_tool_changed(const QString& tool_id);
    // A value typed in a tool's panel while no object is selected: the tool's next objects take
    // it, for the rest of the session.
    void set_next_value(const QString& tool_id, const QString& key, const Json& value);
    // The active tool's typed values merged into the values of what it creates; where the object
    // is and the texts asked at placing are its own. True when something changed.
    bool apply_next_values(Json& values) const;
    // What the tool would create now, for its panel to show; null for a tool that creates nothing.
    RecordPtr next_record_of_tool(const QString& tool_id) const;
    void draw_grid();
    QString grid_color() const;
    // Sets the colour the plan items take for their paper (PLAN_PAPER_PROPERTY on the scene).
    void update_plan_paper();
    // The picture traced over: a file path or an image; nothing removes it.
    void set_reference_background(const ImageSource& image_source);
    // Where a picture of that size is placed: centred on the board.
    QPointF reference_position_for(QSize picture_size) const;
    void fit_to_view();
    // The plan changed: the tab, the project and the annotator's picture of the plan are out of date.
    void mark_as_unsaved();
    QGraphicsItem* find_item_by_model_id(const QString& id) const;

    // Forwarded to the event handler.
    void on_selection_changed();
    void on_property_changed();
    void on_property_value_changed(const QString& key, const Json& value);
    void on_property_value_changed_for(const QString& record_id, const QString& key, const Json& value);
    void on_horizontal_mirror_door();
    void on_vertical_mirror_door();
    void change_item_color();
    bool save_plan();
    bool open_plan();
    void sync_project_and_rebuild_scene(const std::optional<Json>& objects_data = std::nullopt);
    RecordPtr _create_model_from_dict(const Json& data) const;
    bool clear_plan(bool confirm);

    // PlanDocument: the project's lifecycle.
    void start_new_plan() override;
    void reload_plan_from_project() override;

    // ToolOwner: what the plan tools reach through the tab.
    QGraphicsScene* owner_scene() const override { return plan_scene; }
    QGraphicsView* owner_view() const override;
    ProjectManager* owner_project_manager() const override { return &project_; }
    HistoryService* owner_history_service() const override { return history_service.get(); }
    HistoryManager* owner_history_manager() const override { return history_manager.get(); }
    QWidget* owner_widget() const override { return const_cast<PlanDrawerTab*>(this); }
    void show_owner_status(const QString& text) override;

Q_SIGNALS:
    // The selection, the tool or a record shown in the properties panel changed.
    void selection_or_tool_changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build_palette();
    void mark_overlay_dirty();

    AppSettingsManager& settings_;
    ProjectManager& project_;
    PlanTabHooks hooks_;
    // Lives in the tools dock while the tab is current, parentless otherwise.
    QPointer<QWidget> left_toolbar_content_;
    // By tool id: the values typed in its panel, {key: value}.
    QMap<QString, Json> next_values_;

    friend class PlanTabEventHandler;
};

} // namespace relevio
