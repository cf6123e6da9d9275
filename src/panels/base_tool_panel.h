#pragma once

#include "panels/property_panel.h"

#include <functional>
#include <utility>

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QLayout;
class QVBoxLayout;

namespace relevio {

// The base of the plan panels: a title, framed form sections, a row of actions and a stretch,
// laid out top to bottom with spacing 8.
class BaseToolPanel : public PropertyPanel {
    Q_OBJECT
public:
    explicit BaseToolPanel(const QString& title = QString(), QWidget* parent = nullptr);

    void set_title(const QString& title);
    QLabel* title_label() const { return title_label_; }

    // A frame named "panelSection" holding the layout the factory builds for it.
    std::pair<QFrame*, QLayout*> add_plain_section(const std::function<QLayout*()>& layout_factory);
    // A plain section with a grid, set up by `initialiser` or, without one, as the standard form grid.
    std::pair<QFrame*, QGridLayout*>
    add_form_section(const std::function<void(QGridLayout*)>& initialiser = {});
    QHBoxLayout* add_actions_row();
    void add_stretch();

    QVBoxLayout* content_layout = nullptr;

protected:
    void _emit_property_change(const QString& key, const Json& value) { emit_property_change(key, value); }

private:
    QLabel* title_label_ = nullptr;
};

} // namespace relevio
