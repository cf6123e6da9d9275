#pragma once

#include "panels/base_tool_panel.h"

class QLineEdit;
class QPushButton;

namespace relevio {

// Edits the selected room: its name and fill colour.
class RoomPropertiesPanel : public BaseToolPanel {
    Q_OBJECT
public:
    explicit RoomPropertiesPanel(QWidget* parent = nullptr);

    Json get_changes(const Record* record) override;
    void focus_first_field() override;

    QLineEdit* name_edit = nullptr;
    QPushButton* color_button = nullptr;

protected:
    void show_record(const Record& record) override;
};

} // namespace relevio
