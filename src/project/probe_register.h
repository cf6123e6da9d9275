#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QWidget;

namespace relevio {

class ProjectManager;

// The probe register: one CSV row per probe, in the report's order, that a French spreadsheet
// opens as columns (UTF-8 with BOM, ";" between cells, CRLF after each row).
class ProbeRegister {
public:
    using StatusMessage = std::function<void(const QString& text, int timeout_ms)>;

    static QByteArray build_csv(const ProjectManager& project);
    // One cell: a leading apostrophe before what a spreadsheet would evaluate, quotes around what
    // holds a separator, a quote or a line break.
    static QString csv_cell(const QString& text);
    // "Exporter le registre des prélèvements...": true when the file was written.
    // The file dialog proposes the project's name; the path written goes to `written` when given.
    static bool export_register(const ProjectManager& project, QWidget* parent, const StatusMessage& status,
                                QString* written = nullptr);
};

} // namespace relevio
