#pragma once

#include "panels/property_panel.h"

#include <QColor>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace relevio {

// Applies a colour and/or a line width to every selected item at once. Which properties apply is
// chosen by ticking them; every change re-applies all ticked properties. The sizes of every
// selected marker can also be scaled at once, each from its own.
class BulkPropertiesPanel : public PropertyPanel {
    Q_OBJECT
public:
    static constexpr const char* MIXED_STATE_PLACEHOLDER = "---";

    explicit BulkPropertiesPanel(const PanelServices& services, QWidget* parent = nullptr);

    bool is_bulk_panel() const override { return true; }
    Json get_bulk_changes() override;
    // Shows the records' shared values. The same selection shown again (after an edit of it)
    // keeps its ticks, so that the ticked properties go on applying while the user adjusts them.
    void update_display(const RecordList& records);
    bool has_focus_first_field() const override { return true; }
    void focus_first_field() override;

    void choose_color();
    QColor held_color() const { return color_; }

    QLabel* title_label = nullptr;
    QCheckBox* apply_color_check = nullptr;
    QLabel* color_label = nullptr;
    QPushButton* color_button = nullptr;
    QCheckBox* apply_linewidth_check = nullptr;
    QLabel* linewidth_label = nullptr;
    QSpinBox* linewidth_spin = nullptr;
    QLabel* size_label = nullptr;
    QSpinBox* size_percent_spin = nullptr;
    QPushButton* apply_size_button = nullptr;

Q_SIGNALS:
    // Every selected marker's sizes times `factor` (the percentage chosen over 100).
    void sizes_scaled(double factor);

private:
    void show_color_row(const RecordList& records);
    void show_linewidth_row(const RecordList& records);
    void show_size_row(const RecordList& records);

    PanelServices services_;
    QColor color_;
    std::vector<const Record*> shown_records_;
};

} // namespace relevio
