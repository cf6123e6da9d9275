#pragma once

#include "project/image_adjuster.h"

class QGraphicsItem;
class QGraphicsScene;
class QString;
class QWidget;

namespace relevio {

class AppSettingsManager;

// What the project's lifecycle needs of the window and of the services created above it: the
// window shows the project (scene, title, welcome text, adjustments), parents the dialogs and tells
// whether anyone is watching. Implemented by the main window, so that the project never knows it.
class ProjectHost {
public:
    virtual ~ProjectHost() = default;

    // The parent of the lifecycle's dialogs.
    virtual QWidget* host_widget() = 0;
    // A headless host is never shown: no recovery question, no autosave, no progress dialogs.
    virtual bool is_headless() const = 0;
    virtual void show_status_message(const QString& text, int timeout_ms = 0) = 0;

    virtual void update_scene_visibility() = 0;
    virtual void rebuild_scene_from_models() = 0;
    virtual void update_welcome_message() = 0;
    virtual void update_window_title() = 0;
    virtual ImageAdjustments image_adjustments() const = 0;
    virtual void set_image_adjustments(const ImageAdjustments& adjustments) = 0;

    // Whatever the user is in the middle of becomes one undoable step before the project changes.
    virtual void commit_pending_edits() = 0;
    // A project replaced or reloaded starts a history of its own.
    virtual void clear_history() = 0;
    virtual void mark_as_unsaved() = 0;
    // The project on disk matches the one in memory: nothing for the autosave to write.
    virtual void mark_autosave_clean() = 0;
    virtual AppSettingsManager* settings() = 0;

    // The annotator scene and its non-record items, as the export draws them.
    virtual QGraphicsScene* host_scene() const = 0;
    virtual QGraphicsItem* host_background_item() const = 0;
    virtual QGraphicsItem* host_plan_overlay_item() const = 0;
    // Brings the scene to what it shows once settled before it is drawn for output: the
    // background item up to the adjustments (a slider drag shows only a preview over the last
    // full picture), and every item in its final geometry.
    virtual void settle_scene_for_output() {}

protected:
    ProjectHost() = default;
    ProjectHost(const ProjectHost&) = default;
    ProjectHost& operator=(const ProjectHost&) = default;
};

} // namespace relevio
