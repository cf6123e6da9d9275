#pragma once

// Values shared across the application; each subsystem reads them from here.
namespace relevio {

inline constexpr const char* APP_TITLE = "Relevio";
inline constexpr const char* CURRENT_VERSION = "2.2.9";
inline constexpr const char* ORGANIZATION_NAME = "Kestrane";
inline constexpr const char* APPLICATION_NAME = "Relevio";
inline constexpr int AUTOSAVE_INTERVAL_MS = 60000;
inline constexpr const char* AUTOSAVE_FILE_NAME = "session_recovery.autosave";
inline constexpr double PIXELS_PER_METER = 50.0;
inline constexpr int PLAN_GRID_SIZE = 20;
inline constexpr int PLAN_MAJOR_GRID_FACTOR = 5;
inline constexpr int PLAN_SNAP_DISTANCE_PIXELS = 10;
inline constexpr int PLAN_ANGLE_SNAP_DEGREES = 10;
inline constexpr double PROJECT_EXPORT_MARGIN = 100.0;
inline constexpr int PROJECT_EXPORT_ALPHA_PADDING = 100;

// Fixed tab indices of the main window.
inline constexpr int PLAN_TAB_INDEX = 0;
inline constexpr int ANNOTATOR_TAB_INDEX = 1;

} // namespace relevio
