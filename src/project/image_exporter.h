#pragma once

#include "project/export_service.h"

#include <QString>
#include <functional>

class QWidget;

namespace relevio {

class SessionTempFolder;

class ExportHistory;

// The "Enregistrer l'image" command after its emptiness check: options, file choice, progress,
// rendering, writing, history and every message on the way.
class ImageExporter {
public:
    using StatusMessage = std::function<void(const QString& text, int timeout_ms)>;

    ImageExporter(ExportService& service, ExportHistory& history, SessionTempFolder* session = nullptr)
        : service_(service), history_(history), session_(session) {}

    // True when a file was written. `show_progress` is false for a run without window.
    // The file dialog proposes `start_path`; the path written goes to `written` when given.
    bool export_as_image(const ExportScene& parts, QWidget* parent, bool show_progress,
                         const StatusMessage& status, const QString& start_path = QString(),
                         QString* written = nullptr);

private:
    ExportService& service_;
    ExportHistory& history_;
    SessionTempFolder* session_;
};

} // namespace relevio
