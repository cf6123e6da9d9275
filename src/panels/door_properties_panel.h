#pragma once

#include "panels/base_tool_panel.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace relevio {

// Edits the selected opening. Doors and windows share it; the door style and the two mirror
// buttons exist for doors only, the mirrors for classic doors only (the others have no leaf).
class DoorPropertiesPanel : public BaseToolPanel {
    Q_OBJECT
public:
    // The combo's entries, in order, and the door styles they stand for.
    struct StyleEntry {
        const char* label;
        const char* style;
    };
    static const std::array<StyleEntry, 3>& style_entries();

    explicit DoorPropertiesPanel(QWidget* parent = nullptr);

    Json get_changes(const Record* record) override;
    void focus_first_field() override;

    QString selected_style() const;

    QLabel* style_label = nullptr;
    QComboBox* style_combo = nullptr;
    QDoubleSpinBox* width_spin = nullptr;
    QPushButton* color_button = nullptr;
    QPushButton* h_mirror_button = nullptr;
    QPushButton* v_mirror_button = nullptr;

protected:
    void show_record(const Record& record) override;
};

} // namespace relevio
