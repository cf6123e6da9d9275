#pragma once

#include "panels/base_tool_panel.h"

#include <QSizeF>

class QDoubleSpinBox;
class QPushButton;

namespace relevio {

// Edits the selected sanitary symbol's size and colour. With a furniture tool active and nothing
// selected it shows the size of the next symbol, which the user may change.
class FurniturePropertiesPanel : public BaseToolPanel {
    Q_OBJECT
public:
    explicit FurniturePropertiesPanel(QWidget* parent = nullptr);

    Json get_changes(const Record* record) override;
    void focus_first_field() override;
    // The width and height the fields show.
    QSizeF current_size() const;

    QDoubleSpinBox* width_spin = nullptr;
    QDoubleSpinBox* height_spin = nullptr;
    QPushButton* color_button = nullptr;

protected:
    void show_record(const Record& record) override;
};

} // namespace relevio
