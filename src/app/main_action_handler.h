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

private:
    AppContext* context_;
};

} // namespace relevio
