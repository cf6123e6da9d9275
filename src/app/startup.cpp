#include "app/startup.h"

#include "app/app_constants.h"
#include "app/logger.h"

#include <QApplication>

namespace relevio {

QString project_path_from_arguments(const QStringList& arguments) {
    for (int i = 1; i < arguments.size(); ++i) {
        if (!arguments[i].startsWith(QLatin1String("--"))) {
            return arguments[i];
        }
    }
    return QString();
}

int run_application(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QLatin1String(ORGANIZATION_NAME));
    QCoreApplication::setApplicationName(QLatin1String(APPLICATION_NAME));
    log();
    QApplication app(argc, argv);
    return 0;
}

} // namespace relevio
