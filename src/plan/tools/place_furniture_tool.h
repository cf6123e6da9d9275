#pragma once

#include "core/base_tool.h"

#include <QSizeF>
#include <QString>

namespace relevio {

class PlanDrawerTab;

// Places one sanitary symbol per click, centred on the release point.
class PlaceFurnitureTool : public BaseTool {
public:
    PlaceFurnitureTool(PlanDrawerTab& tab, QString symbol_type, double default_width, double default_height);

    void on_release(QMouseEvent* event) override;

    const QString symbol_type;
    const double default_width;
    const double default_height;

private:
    PlanDrawerTab& tab_;
};

} // namespace relevio
