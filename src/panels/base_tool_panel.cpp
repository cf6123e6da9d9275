#include "panels/base_tool_panel.h"

#include "base/widgets/centimetre_spin_box.h"
#include "base/widgets/form_grid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QColor>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace relevio {

BaseToolPanel::BaseToolPanel(const QString& title, QWidget* parent) : PropertyPanel(parent) {
    content_layout = new QVBoxLayout(this);
    content_layout->setSpacing(8);
    // An empty title creates no label; a later set_title() makes one then.
    if (!title.isEmpty()) {
        set_title(title);
    }
}

void BaseToolPanel::set_title(const QString& title) {
    if (!title_label_) {
        title_label_ = make_panel_label(title, "panelTitle", this);
        // Index 0 keeps the title on top even when sections were added before it was first set.
        content_layout->insertWidget(0, title_label_);
        return;
    }
    title_label_->setText(title);
}

std::pair<QFrame*, QLayout*>
BaseToolPanel::add_plain_section(const std::function<QLayout*()>& layout_factory) {
    QFrame* frame = make_section(this);
    QLayout* layout = layout_factory();
    // The frame takes ownership of the layout here, so the factory gives up what it returns.
    frame->setLayout(layout);
    content_layout->addWidget(frame);
    return {frame, layout};
}

std::pair<QFrame*, QGridLayout*>
BaseToolPanel::add_form_section(const std::function<void(QGridLayout*)>& initialiser) {
    auto [frame, layout] = add_plain_section([] { return new QGridLayout; });
    // The cast holds because the factory one line up creates a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(layout);
    if (initialiser) {
        initialiser(grid);
    } else {
        init_form_grid(grid);
    }
    return {frame, grid};
}

QHBoxLayout* BaseToolPanel::add_actions_row() {
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    content_layout->addLayout(row);
    return row;
}

void BaseToolPanel::add_stretch() {
    // The stretch takes the spare height below what was added before it. Sections added afterwards
    // would land under it, so it belongs last.
    content_layout->addStretch(1);
}

void BaseToolPanel::update_display(const Record& record) {
    shown_record_id_ = record.id();
    shown_tool_id_.clear();
    // The editors inside spin boxes and combo boxes are left alone: their owners keep them in step.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    for (QWidget* field : findChildren<QWidget*>()) {
        const bool is_field = qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QComboBox*>(field) ||
                              qobject_cast<QLineEdit*>(field) || qobject_cast<QAbstractButton*>(field);
        QWidget* owner = field->parentWidget();
        const bool is_inner = qobject_cast<QAbstractSpinBox*>(owner) || qobject_cast<QComboBox*>(owner);
        if (is_field && !is_inner) {
            blockers.push_back(std::make_unique<QSignalBlocker>(field));
        }
    }
    show_record(record);
}

QDoubleSpinBox* BaseToolPanel::make_length_spin(const char* object_name, double minimum, double maximum,
                                                const QString& tooltip, const QString& accessible_name) {
    // Real centimetres on screen over the records' plan units.
    auto* spin = new CentimetreSpinBox(this);
    spin->setObjectName(QLatin1String(object_name));
    spin->set_centimetre_range(minimum, maximum);
    spin->setToolTip(tooltip);
    spin->setAccessibleName(accessible_name);
    // Each value is one undo step: "25" typed must not pass through a 2 cm wall on its way.
    spin->setKeyboardTracking(false);
    return spin;
}

QPushButton* BaseToolPanel::make_color_button(const QString& text, const QString& tooltip,
                                              const QString& accessible_name) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("color_button"));
    button->setToolTip(tooltip);
    button->setAccessibleName(accessible_name);
    return button;
}

void BaseToolPanel::show_color(QPushButton* button, const QString& color) {
    // The dark theme writes buttons in light text, unreadable on a light grey stair or piece of
    // furniture: the window's style sheet darkens the text of a light swatch.
    const QColor swatch(color);
    // Lightness runs from 0 to 1: "#C0C0C0" is about 0.75 and counts as light, "#808080" is about
    // 0.5 and does not. A text that is no colour counts as not light. The property is set before
    // the style sheet because setting the sheet makes Qt evaluate the style rules again, and those
    // may select on the property.
    button->setProperty("light_swatch", swatch.isValid() && swatch.lightnessF() > 0.6);
    button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color));
}

void BaseToolPanel::emit_on_change(QDoubleSpinBox* spin, const char* key) {
    const QString name = QLatin1String(key);
    connect(spin, &QDoubleSpinBox::valueChanged, this,
            [this, name](double value) { _emit_property_change(name, value); });
}

QLabel* BaseToolPanel::add_field_row(QGridLayout* grid, const QString& label_text, QWidget* field) {
    add_form_row(grid, label_text, field);
    // This counts on add_form_row() having appended the row at the bottom of the grid with its
    // label in column 0.
    const int row = grid->rowCount() - 1;
    auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
    label->setObjectName(QStringLiteral("panelFieldLabel"));
    return label;
}

void BaseToolPanel::focus_field(QWidget* field) {
    field->setFocus(Qt::TabFocusReason);
}

bool differs_from_record(double panel_value, const Record& record, std::string_view field, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Comparing scaled integers ignores digits the field cannot show. With 2 decimals, 90.00
    // against 90.004 gives 9000 on both sides and no difference; against 90.006 it gives 9000 and
    // 9001.
    return std::llround(panel_value * scale) != std::llround(record_real(record, field, 0.0) * scale);
}

} // namespace relevio
