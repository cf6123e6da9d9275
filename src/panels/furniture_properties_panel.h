#pragma once

#include "panels/base_tool_panel.h"

#include <QSizeF>

class QDoubleSpinBox;
class QPushButton;

namespace relevio {

class PlanToolManager;

// Edits the selected sanitary symbol's size and colour. With a furniture tool active and nothing
// selected it holds the size of the next symbol: the tool's default, which the user may change.
class FurniturePropertiesPanel : public BaseToolPanel {
    Q_OBJECT
public:
    // Without a tool manager the tool mode keeps the values last shown.
    explicit FurniturePropertiesPanel(PlanToolManager* tool_manager = nullptr, QWidget* parent = nullptr);

    Json get_changes(const Record* record) override;
    void focus_first_field() override;
    bool has_update_for_tool() const override { return true; }
    void update_for_tool(const Json& style = Json()) override;

    // The size the furniture tool gives the next symbol.
    QSizeF current_size() const;

    QDoubleSpinBox* width_spin = nullptr;
    QDoubleSpinBox* height_spin = nullptr;
    QPushButton* color_button = nullptr;

protected:
    void show_record(const Record& record) override;

private:
    PlanToolManager* tool_manager_;
};

} // namespace relevio
