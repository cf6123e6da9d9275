/*
 * Holds the colour, opacity and drawing mode of highlights, for a selected record as well as for
 * the highlight tool. update_display and update_for_tool load the widgets through the same three
 * helpers: show_color and show_opacity change the display without reporting an edit, while
 * check_mode lets the radio button's signal through. User edits go out as property changes or as
 * shape_mode_changed. The colour lives in current_color_, since the button only paints it, and the
 * opacity lives in the slider; get_values and get_changes read both from there.
 */
#include "panels/highlight_properties_panel.h"

#include "annotator/annotator_styles.h"
#include "annotator/annotator_tab.h"
#include "base/user_dialogs.h"
#include "panels/zone_properties_panel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace relevio {

HighlightPropertiesPanel::HighlightPropertiesPanel(AnnotatorTab* annotator_tab, QWidget* parent)
    : PropertyPanel(parent), annotator_tab_(annotator_tab) {
    // Must come first: the connections below need the widgets it creates. Its initial check of the
    // polygon button also happens before anything is connected, so construction announces no mode.
    build();
    const std::pair<QRadioButton*, const char*> modes[] = {
        {poly_rb, "polygon"}, {rect_rb, "rectangle"}, {ellipse_rb, "ellipse"}};
    for (const auto& [radio, mode] : modes) {
        // Captured by value in the lambda, because the loop variables are gone by the time a
        // button is toggled.
        const QString name = QLatin1String(mode);
        connect(radio, &QRadioButton::toggled, this, [this, name](bool on) {
            // Switching modes toggles two buttons, the one left and the one chosen. Only the
            // chosen one reports, so going from polygon to ellipse emits a single "ellipse".
            if (on) {
                Q_EMIT shape_mode_changed(name);
            }
        });
    }
    connect(color_button, &QPushButton::clicked, this, &HighlightPropertiesPanel::choose_color);
    // Runs for user moves only, since show_opacity blocks the slider's signals. That is why
    // show_opacity has to refresh the label itself.
    connect(opacity_slider, &QSlider::valueChanged, this, [this](int value) {
        opacity_label->setText(opacity_percent_text(value));
        emit_property_change(QStringLiteral("alpha"), value);
    });
    // Until the panel is first shown, the tool draws with the values the tool mode shows rather than
    // an invisible highlight (opacity 0).
    show_color(QLatin1String(TOOL_COLOR));
    show_opacity(TOOL_OPACITY);
    apply_tab_order("annotator_highlight_panel");
}

void HighlightPropertiesPanel::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_panel_label(QStringLiteral("Propriétés de la Surbrillance"), "panelTitle"));

    QFrame* shape = make_section(this);
    auto* shape_layout = new QVBoxLayout(shape);
    shape_layout->setSpacing(4);
    shape_layout->addWidget(make_panel_label(QStringLiteral("Forme"), "panelSubtitle"));
    auto make_radio = [&](const QString& text, const char* name, const QString& accessible,
                          const QString& tip) {
        auto* radio = new QRadioButton(text);
        radio->setObjectName(QLatin1String(name));
        radio->setAccessibleName(accessible);
        radio->setToolTip(tip);
        // The button is created without a parent; adding it to the layout makes it a child of the
        // section frame. Sharing that parent is what makes the three radio buttons exclusive, with
        // no button group needed.
        shape_layout->addWidget(radio);
        return radio;
    };
    poly_rb = make_radio(QStringLiteral("Polygone"), "poly_rb", QStringLiteral("Surbrillance polygone"),
                         QStringLiteral("Tracer une surbrillance polygonale libre."));
    rect_rb = make_radio(QStringLiteral("Rectangle"), "rect_rb", QStringLiteral("Surbrillance rectangle"),
                         QStringLiteral("Tracer une surbrillance rectangulaire."));
    ellipse_rb = make_radio(QStringLiteral("Ellipse"), "ellipse_rb", QStringLiteral("Surbrillance ellipse"),
                            QStringLiteral("Tracer une surbrillance elliptique."));
    poly_rb->setChecked(true);
    layout->addWidget(shape);

    QFrame* appearance = make_section(this);
    auto* appearance_layout = new QVBoxLayout(appearance);
    appearance_layout->setSpacing(6);
    appearance_layout->addWidget(make_panel_label(QStringLiteral("Apparence"), "panelSubtitle"));
    color_button = new QPushButton(QStringLiteral("Couleur..."));
    color_button->setObjectName(QStringLiteral("color_button"));
    color_button->setAccessibleName(QStringLiteral("Choisir la couleur de surbrillance"));
    color_button->setAccessibleDescription(QStringLiteral("Ouvre un sélecteur de couleur."));
    color_button->setToolTip(QStringLiteral("Choisir la couleur de la surbrillance."));
    appearance_layout->addWidget(color_button);
    appearance_layout->addWidget(make_panel_label(QStringLiteral("Opacité :"), "panelFieldLabel"));
    auto* row = new QHBoxLayout;
    opacity_slider = new QSlider(Qt::Horizontal);
    opacity_slider->setObjectName(QStringLiteral("opacity_slider"));
    // The slider works in raw alpha steps and only the label is a percentage: the tool's 80 is
    // about 31 % of 255.
    opacity_slider->setRange(0, 255);
    opacity_slider->setToolTip(
        QStringLiteral("Ajuster la transparence de la surbrillance (0 = transparent)."));
    opacity_slider->setAccessibleDescription(
        QStringLiteral("Ajuster la transparence de la surbrillance (0 = transparent)."));
    opacity_slider->setAccessibleName(QStringLiteral("Opacité de la surbrillance"));
    opacity_label = make_panel_label(QStringLiteral("0 %"), "panelFieldLabel");
    opacity_label->setObjectName(QStringLiteral("opacity_value_label"));
    opacity_label->setAccessibleName(QStringLiteral("Valeur d'opacité"));
    row->addWidget(opacity_slider, 1);
    row->addWidget(opacity_label);
    appearance_layout->addLayout(row);
    layout->addWidget(appearance);
    layout->addStretch(1);
}

// Stores the colour and paints the button, without emitting anything. A caller acting on a user's
// choice has to report the change itself, as choose_color does.
void HighlightPropertiesPanel::show_color(const QString& color) {
    current_color_ = color;
    color_button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color));
}

void HighlightPropertiesPanel::show_opacity(int value) {
    // Showing a stored value is not an edit: without the blocker, selecting a highlight would emit
    // an "alpha" change.
    const QSignalBlocker blocker(opacity_slider);
    opacity_slider->setValue(value);
    // Read back from the slider rather than from the argument, so the label matches a value cut to
    // the range: 300 is shown as 255 would be.
    opacity_label->setText(opacity_percent_text(opacity_slider->value()));
}

// A mode other than "rectangle" or "ellipse", including an empty one, selects the polygon.
// Checking a button that is already checked emits nothing, so the mode is announced only when it
// changes.
void HighlightPropertiesPanel::check_mode(const QString& mode) {
    if (mode == QLatin1String("rectangle")) {
        rect_rb->setChecked(true);
    } else if (mode == QLatin1String("ellipse")) {
        ellipse_rb->setChecked(true);
    } else {
        poly_rb->setChecked(true);
    }
}

// Fields missing from the record fall back to the tool's colour and opacity and to the polygon
// mode, so nothing remains from the record shown before.
void HighlightPropertiesPanel::update_display(const Record& record) {
    show_opacity(record_int(record, "alpha", TOOL_OPACITY));
    show_color(record_text(record, "color_hex", QLatin1String(TOOL_COLOR)));
    check_mode(record_text(record, "shape_mode", QStringLiteral("polygon")));
}

void HighlightPropertiesPanel::update_for_tool(const Json& style) {
    (void)style;
    // Colour and opacity return to the constants, so the tool does not inherit those of the
    // highlight selected last. The shape mode, in contrast, comes from the annotator's styles, and
    // stays as it is when there is no tab or no styles object.
    show_color(QLatin1String(TOOL_COLOR));
    show_opacity(TOOL_OPACITY);
    if (annotator_tab_ && annotator_tab_->styles) {
        check_mode(annotator_tab_->styles->highlight_shape_mode);
    }
}

Json HighlightPropertiesPanel::get_values() const {
    Json values = Json::object();
    values["color_hex"] = current_color_.toStdString();
    values["alpha"] = opacity_slider->value();
    return values;
}

// Without a record, returns both values. With one, keeps those that are missing from it or differ:
// a record with the same colour and alpha 80, against a slider at 120, gives only {"alpha": 120}.
Json HighlightPropertiesPanel::get_changes(const Record* record) {
    const Json values = get_values();
    if (!record) {
        return values;
    }
    Json changes = Json::object();
    for (const auto& [key, value] : values.items()) {
        if (!record->has_field(key) || record->get(key) != value) {
            changes[key] = value;
        }
    }
    return changes;
}

void HighlightPropertiesPanel::choose_color() {
    const QColor chosen = user_dialogs().get_color(QColor(current_color_), dialog_parent,
                                                   QStringLiteral("Choisir une couleur de surbrillance"));
    // An invalid colour means the dialog was cancelled. The current colour is put in lower case
    // for the comparison because it may be stored in capitals, as TOOL_COLOR is; choosing the same
    // colour again then reports no change.
    if (!chosen.isValid() || color_text(chosen) == current_color_.toLower()) {
        return;
    }
    // Stored before the change is emitted, so a receiver that calls current_color or get_values
    // already gets the new colour.
    show_color(color_text(chosen));
    emit_property_change(QStringLiteral("color_hex"), current_color_.toStdString());
}

void HighlightPropertiesPanel::focus_first_field() {
    poly_rb->setFocus(Qt::TabFocusReason);
}

} // namespace relevio
