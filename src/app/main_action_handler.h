#pragma once

#include <QObject>

namespace relevio {

class AppContext;

// Handlers of the help and options menu.
class MainActionHandler : public QObject {
    Q_OBJECT
public:
    explicit MainActionHandler(AppContext* context);

    void toggle_theme();
    // Opens a project from a ZIP archive chosen by the user, without the unsaved-changes prompt.
    void recover_project_from_zip();

private:
    AppContext* context_;
};

} // namespace relevio
