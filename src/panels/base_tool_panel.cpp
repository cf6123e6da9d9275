#include "panels/base_tool_panel.h"

#include "base/widgets/form_grid.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace relevio {

BaseToolPanel::BaseToolPanel(const QString& title, QWidget* parent) : PropertyPanel(parent) {
    content_layout = new QVBoxLayout(this);
    content_layout->setSpacing(8);
    if (!title.isEmpty()) {
        set_title(title);
    }
}

void BaseToolPanel::set_title(const QString& title) {
    if (!title_label_) {
        title_label_ = make_panel_label(title, "panelTitle", this);
        content_layout->insertWidget(0, title_label_);
        return;
    }
    title_label_->setText(title);
}

std::pair<QFrame*, QLayout*>
BaseToolPanel::add_plain_section(const std::function<QLayout*()>& layout_factory) {
    QFrame* frame = make_section(this);
    QLayout* layout = layout_factory();
    frame->setLayout(layout);
    content_layout->addWidget(frame);
    return {frame, layout};
}

std::pair<QFrame*, QGridLayout*>
BaseToolPanel::add_form_section(const std::function<void(QGridLayout*)>& initialiser) {
    auto [frame, layout] = add_plain_section([] { return new QGridLayout; });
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
    content_layout->addStretch(1);
}

} // namespace relevio
