#pragma once

#include "panels/base_tool_panel.h"

class QDoubleSpinBox;
class QPushButton;

namespace relevio {

// Edits the selected wall: its thickness and display colour.
class WallPropertiesPanel : public BaseToolPanel {
    Q_OBJECT
public:
    explicit WallPropertiesPanel(QWidget* parent = nullptr);

    Json get_changes(const Record* record) override;
    void focus_first_field() override;

    QDoubleSpinBox* thickness_spin = nullptr;
    QPushButton* color_button = nullptr;

protected:
    void show_record(const Record& record) override;
};

} // namespace relevio
