#pragma once

#include "panels/base_tool_panel.h"

class QLineEdit;
class QPushButton;
class QSpinBox;

namespace relevio {

// Edits the selected plan text: its content, size in points and colour.
class PlanTextPropertiesPanel : public BaseToolPanel {
    Q_OBJECT
public:
    explicit PlanTextPropertiesPanel(QWidget* parent = nullptr);

    Json get_changes(const Record* record) override;
    void focus_first_field() override;

    QLineEdit* content_edit = nullptr;
    QSpinBox* size_spin = nullptr;
    QPushButton* color_button = nullptr;

protected:
    void show_record(const Record& record) override;
};

} // namespace relevio
