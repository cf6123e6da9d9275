/*
 * Shows a shape's type, size, outline, angle, fill and colour, and reports edits to them. Records
 * and last-used styles come in through update_display and update_for_tool, which set the fields
 * silently; user edits leave through the connections made in connect_fields. get_changes reads the
 * fields directly and returns either a full style or the differences from a record. The radio
 * buttons carry their shape type as a property, which ties the table of choices to the values
 * stored in records.
 */
#include "panels/shape_properties_panel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace relevio {

namespace {
// `label` is what the user reads; `type` is the value written to records and compared exactly,
// accents included. Changing a `type` stops existing records from matching their button.
struct ShapeChoice {
    const char* label;
    const char* type;
};

struct ShapeGroup {
    const char* heading;
    std::vector<ShapeChoice> choices;
};

// The order matters: type_grids follows it, and arrange_type_buttons always gives the last group a
// single column. A group added after "Symboles" would take over that treatment.
const std::vector<ShapeGroup>& shape_groups() {
    static const std::vector<ShapeGroup> groups = {
        {"Géométrie",
         {{"Trait", "trait"},
          {"Cercle", "cercle"},
          {"Carré", "carré"},
          {"Rectangle", "rectangle"},
          {"Ellipse", "ellipse"},
          {"Triangle", "triangle"},
          {"Losange", "losange"},
          {"Hexagone", "hexagone"},
          {"Octogone", "octogone"},
          {"Étoile", "étoile"}}},
        {"Marqueurs", {{"Croix (X)", "croix"}, {"Chevron", "chevron"}, {"Flèche", "flèche"}}},
        {"Symboles",
         {{"Danger Électrique", "eclair"},
          {"Danger Général", "danger"},
          {"Point d'Eau", "goutte"},
          {"Ventilation", "ventilation"}}},
    };
    return groups;
}

// Returns the widget with its own type, so creation and description fit in one expression. The
// object name is also the key by which apply_tab_order finds the field.
template <typename W>
W* described(W* widget, const char* name, const QString& accessible, const QString& tooltip) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    widget->setToolTip(tooltip);
    return widget;
}

QSpinBox* make_spin(int minimum, int maximum, const QString& suffix) {
    auto* spin = new QSpinBox;
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    return spin;
}

const QString kColorText = QStringLiteral("Couleur…");
const QString kCompactColorText = QStringLiteral("Couleur");
} // namespace

ShapePropertiesPanel::ShapePropertiesPanel(const PanelServices& services, QWidget* parent)
    : PropertyPanel(parent), services_(services) {
    // build() has to come first, since connect_fields dereferences the widgets it makes. Setting
    // the spin ranges also changes values, and at that point nothing is connected to announce
    // them.
    build();
    connect_fields();
    apply_tab_order("annotator_shape_panel");
}

void ShapePropertiesPanel::build() {
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(make_panel_label(QStringLiteral("Propriétés de la Forme"), "panelTitle"));

    QFrame* geometry = make_section(this);
    geometry->setObjectName(QStringLiteral("panelSection"));
    auto* geometry_layout = new QVBoxLayout(geometry);
    // One exclusive group spans the three headings, so checking a marker unchecks a symbol.
    type_group = new QButtonGroup(this);
    type_group->setExclusive(true);
    for (const ShapeGroup& group : shape_groups()) {
        geometry_layout->addWidget(make_panel_label(QString::fromUtf8(group.heading), "panelSubtitle"));
        auto* grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(4);
        type_grids.append(grid);
        for (const ShapeChoice& choice : group.choices) {
            const QString label = QString::fromUtf8(choice.label);
            auto* radio = new QRadioButton(label);
            radio->setProperty("shape_type", QString::fromUtf8(choice.type));
            radio->setToolTip(QStringLiteral("Sélectionner la forme « %1 ».").arg(label));
            radio->setAccessibleName(QStringLiteral("Forme %1").arg(label));
            type_group->addButton(radio);
            type_buttons.append(radio);
            // A provisional cell; arrange_type_buttons assigns the final row and column once the
            // grids are filled.
            grid->addWidget(radio);
        }
        geometry_layout->addLayout(grid);
    }
    arrange_type_buttons(false);
    layout->addWidget(geometry);

    QFrame* controls = make_section(this);
    auto* controls_layout = new QVBoxLayout(controls);
    QGridLayout* grid = make_field_grid();
    size_spin =
        described(make_spin(10, 1000, QStringLiteral(" px")), "size_spin",
                  QStringLiteral("Taille de la forme"), QStringLiteral("Taille de la forme en pixels."));
    add_field_below_label(grid, QStringLiteral("Taille"), size_spin);
    linewidth_spin =
        described(make_spin(1, 50, QStringLiteral(" px")), "linewidth_spin",
                  QStringLiteral("Épaisseur du contour"), QStringLiteral("Épaisseur du contour en pixels."));
    add_field_below_label(grid, QStringLiteral("Épaisseur"), linewidth_spin);
    angle_spin =
        described(make_spin(-360, 360, QStringLiteral(" °")), "angle_spin",
                  QStringLiteral("Rotation de la forme"), QStringLiteral("Rotation de la forme en degrés."));
    add_field_below_label(grid, QStringLiteral("Angle"), angle_spin);
    color_button = described(new QPushButton(kColorText), "color_button",
                             QStringLiteral("Choisir la couleur de la forme"),
                             QStringLiteral("Choisir la couleur de la forme."));
    add_field_below_label(grid, QStringLiteral("COULEUR"), color_button);
    controls_layout->addLayout(grid);
    filled_check = described(new QCheckBox(QStringLiteral("Remplir")), "filled_check",
                             QStringLiteral("Remplir la forme"),
                             QStringLiteral("Remplir l'intérieur de la forme avec la couleur."));
    controls_layout->addWidget(filled_check);
    layout->addWidget(controls);
    layout->addStretch(1);
    show_color(QStringLiteral("#000000"));
}

void ShapePropertiesPanel::connect_fields() {
    for (QRadioButton* radio : type_buttons) {
        // A change of type toggles two buttons, the old one off and the new one on. Reacting to
        // `on` alone announces it once.
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool on) {
            if (on) {
                emit_property_change(QStringLiteral("shape_type"),
                                     radio->property("shape_type").toString().toStdString());
            }
        });
    }
    connect(size_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("size"), value); });
    connect(linewidth_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("line_width"), value); });
    // Unlike size and outline, the angle is announced when editing finishes, so the numbers passed
    // through while typing or stepping stay unannounced. It is sent as a double, the form in which
    // update_display reads it.
    connect(angle_spin, &QSpinBox::editingFinished, this, [this] {
        emit_property_change(QStringLiteral("angle"), static_cast<double>(angle_spin->value()));
    });
    connect(filled_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("is_filled"), on); });
    // The click is passed on as the panel's own signal; choosing the colour is left to whoever is
    // connected, and the button's colour changes with the next display update.
    connect(color_button, &QPushButton::clicked, this, &ShapePropertiesPanel::color_button_clicked);
}

QString ShapePropertiesPanel::checked_type() const {
    QAbstractButton* checked = type_group->checkedButton();
    return checked ? checked->property("shape_type").toString() : QString();
}

QRadioButton* ShapePropertiesPanel::radio_for(const QString& type) const {
    for (QRadioButton* radio : type_buttons) {
        if (radio->property("shape_type").toString() == type) {
            return radio;
        }
    }
    return nullptr;
}

// The blocker stops the newly checked button from announcing itself. The button losing its check
// still emits toggled(false), which connect_fields ignores. An unknown type leaves the current
// choice in place.
void ShapePropertiesPanel::check_type(const QString& type) {
    if (QRadioButton* radio = radio_for(type)) {
        const QSignalBlocker blocker(radio);
        radio->setChecked(true);
    }
}

void ShapePropertiesPanel::show_color(const QString& color) {
    color_button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color));
}

void ShapePropertiesPanel::update_display(const Record& record) {
    // The panel's own signals are held back as well as the fields', so showing a record is not
    // mistaken for an edit. The radio buttons are covered by check_type.
    const QSignalBlocker blocker(this);
    const QSignalBlocker b1(size_spin), b2(linewidth_spin), b3(angle_spin), b4(filled_check);
    check_type(record_text(record, "shape_type", QStringLiteral("cercle")));
    // Missing fields show the defaults given here. The spin boxes clamp to their ranges, so a
    // stored size of 5 is shown as 10.
    size_spin->setValue(record_int(record, "size", 50));
    linewidth_spin->setValue(record_int(record, "line_width", 3));
    angle_spin->setValue(static_cast<int>(record_real(record, "angle", 0.0)));
    filled_check->setChecked(record_bool(record, "is_filled", true));
    show_color(record_text(record, "color_hex", QStringLiteral("#000000")));
}

// The angle is not part of the tool style: it is neither set here nor returned by get_changes
// without a record. A null style shows the defaults.
void ShapePropertiesPanel::update_for_tool(const Json& last_style) {
    const QSignalBlocker blocker(this);
    const QSignalBlocker b1(size_spin), b2(linewidth_spin), b3(filled_check);
    check_type(json_text(last_style, "shape_type", QStringLiteral("cercle")));
    size_spin->setValue(json_int(last_style, "size", 50));
    linewidth_spin->setValue(json_int(last_style, "line_width", 3));
    filled_check->setChecked(json_bool(last_style, "is_filled", true));
    show_color(json_text(last_style, "color_hex", QStringLiteral("#000000")));
}

// Without a record, returns the whole style for the next shape; with one, returns the fields that
// differ. The type is left out while no button is checked, and colour is not reported here.
Json ShapePropertiesPanel::get_changes(const Record* record) {
    Json values = Json::object();
    const QString type = checked_type();
    if (!type.isEmpty()) {
        values["shape_type"] = type.toStdString();
    }
    values["size"] = size_spin->value();
    values["line_width"] = linewidth_spin->value();
    values["is_filled"] = filled_check->isChecked();
    if (!record) {
        return values;
    }
    Json changes = Json::object();
    for (const auto& [key, value] : values.items()) {
        // A field the record lacks counts as changed, even if the panel is showing its default.
        if (!record->has_field(key) || record->get(key) != value) {
            changes[key] = value;
        }
    }
    // The stored angle is cut to a whole number just as update_display does. A stored 45.7 is
    // shown as 45 and, left alone, is not reported as a change.
    if (static_cast<int>(record_real(*record, "angle", 0.0)) != angle_spin->value()) {
        changes["angle"] = static_cast<double>(angle_spin->value());
    }
    return changes;
}

void ShapePropertiesPanel::set_compact_mode(bool compact) {
    color_button->setText(compact ? kCompactColorText : kColorText);
    arrange_type_buttons(compact);
}

void ShapePropertiesPanel::arrange_type_buttons(bool compact) {
    // Two short names side by side fit the dock's usual width; the symbols' long names, and
    // everything in a narrow dock, take one per line rather than run past the dock's edge.
    const int last_group = static_cast<int>(type_grids.size()) - 1;
    for (int group = 0; group < type_grids.size(); ++group) {
        QGridLayout* grid = type_grids[group];
        const int columns = compact || group == last_group ? 1 : 2;
        QList<QWidget*> buttons;
        // takeAt hands over the layout item, which must be deleted here; the button itself
        // survives. Taking from the front keeps the buttons in their original order.
        while (QLayoutItem* item = grid->takeAt(0)) {
            buttons.append(item->widget());
            delete item;
        }
        // Fills row by row: with two columns, index 3 lands in row 1, column 1; with one column,
        // in row 3, column 0.
        for (int index = 0; index < buttons.size(); ++index) {
            grid->addWidget(buttons[index], index / columns, index % columns);
        }
    }
}

// Goes to the first button of the table, whichever type is checked.
void ShapePropertiesPanel::focus_first_field() {
    if (!type_buttons.isEmpty()) {
        type_buttons.first()->setFocus(Qt::TabFocusReason);
    }
}

} // namespace relevio
