/*
 * Lets the user edit a zone, or the style of the next zone, and announces each edit as a property
 * change. Loading goes through show_values with signals blocked, so only the user's actions are
 * announced. The fill colour has no input field of its own: current_color_ holds it, the button's
 * background shows it, and choose_color replaces it through a dialog.
 */
#include "panels/zone_properties_panel.h"

#include "base/user_dialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace relevio {

namespace {
const QString kColorText = QStringLiteral("Couleur…");
const QString kCompactColorText = QStringLiteral("Couleur");
} // namespace

// Dividing by 255.0 keeps the fraction that an integer division would lose. For 200: 200 / 255.0 *
// 100 = 78.43, rounded to "78 %". The second percent sign stays as it is, since arg replaces only
// a sign followed by a number.
QString opacity_percent_text(int value) {
    return QStringLiteral("%1 %").arg(static_cast<int>(std::lround(value / 255.0 * 100.0)));
}

// build comes first because the connections use its widgets, and because setting ranges and
// starting values must not announce changes.
ZonePropertiesPanel::ZonePropertiesPanel(const PanelServices& services, QWidget* parent)
    : PropertyPanel(parent), services_(services) {
    build();
    emit_on_finished(name_edit, "name");
    connect(color_button, &QPushButton::clicked, this, &ZonePropertiesPanel::choose_color);
    // A slider reports its value during the drag as well, so the label follows the handle and
    // line_opacity is sent at each step, not only on release.
    connect(opacity_slider, &QSlider::valueChanged, this, [this](int value) {
        show_opacity_label(value);
        emit_property_change(QStringLiteral("line_opacity"), value);
    });
    connect(showname_check, &QCheckBox::toggled, this,
            [this](bool on) { emit_property_change(QStringLiteral("show_name"), on); });
    connect(name_size_spin, &QSpinBox::valueChanged, this,
            [this](int value) { emit_property_change(QStringLiteral("name_size"), value); });
    apply_tab_order("annotator_zone_panel");
}

void ZonePropertiesPanel::build() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_panel_label(QStringLiteral("Propriétés de la Zone"), "panelTitle"));

    QFrame* name_section = make_section(this);
    auto* name_layout = new QVBoxLayout(name_section);
    name_layout->setContentsMargins(0, 0, 0, 0);
    name_layout->setSpacing(4);
    name_layout->addWidget(make_panel_label(QStringLiteral("Nom"), "panelFieldLabel"));
    name_edit = new QLineEdit;
    name_edit->setObjectName(QStringLiteral("name_edit"));
    name_edit->setToolTip(QStringLiteral("Nom affiché pour cette zone."));
    name_edit->setAccessibleDescription(QStringLiteral("Nom affiché pour cette zone."));
    name_edit->setAccessibleName(QStringLiteral("Nom de la zone"));
    name_layout->addWidget(name_edit);
    layout->addWidget(name_section);

    QFrame* appearance = make_section(this);
    auto* appearance_layout = new QVBoxLayout(appearance);
    appearance_layout->setSpacing(6);
    appearance_layout->addWidget(make_panel_label(QStringLiteral("Apparence"), "panelSubtitle"));
    appearance_layout->addWidget(
        make_panel_label(QStringLiteral("Couleur de remplissage"), "panelFieldLabel"));
    color_button = new QPushButton(kColorText);
    color_button->setObjectName(QStringLiteral("color_button"));
    color_button->setAccessibleName(QStringLiteral("Choisir la couleur de la zone"));
    color_button->setToolTip(QStringLiteral("Choisir la couleur de remplissage de la zone."));
    color_button->setAccessibleDescription(QStringLiteral("Choisir la couleur de remplissage de la zone."));
    appearance_layout->addWidget(color_button);
    appearance_layout->addWidget(make_panel_label(QStringLiteral("Opacité du contour"), "panelFieldLabel"));
    auto* opacity_row = new QHBoxLayout;
    opacity_slider = new QSlider(Qt::Horizontal);
    opacity_slider->setObjectName(QStringLiteral("opacity_slider"));
    opacity_slider->setRange(0, 255);
    // The starting value agrees with the "0 %" given to the label below; the handler that keeps
    // the two in step is connected only after build.
    opacity_slider->setValue(0);
    opacity_slider->setToolTip(QStringLiteral("Transparence du contour de la zone (0 = invisible)."));
    opacity_slider->setAccessibleDescription(
        QStringLiteral("Transparence du contour de la zone (0 = invisible)."));
    opacity_slider->setAccessibleName(QStringLiteral("Opacité du contour de la zone"));
    opacity_label = make_panel_label(QStringLiteral("0 %"), "panelFieldLabel");
    opacity_label->setObjectName(QStringLiteral("opacity_value_label"));
    opacity_label->setAccessibleName(QStringLiteral("Valeur d'opacité du contour"));
    opacity_row->addWidget(opacity_slider, 1);
    opacity_row->addWidget(opacity_label);
    appearance_layout->addLayout(opacity_row);
    showname_check = new QCheckBox(QStringLiteral("Afficher le nom sur le plan"));
    showname_check->setObjectName(QStringLiteral("showname_check"));
    showname_check->setAccessibleName(QStringLiteral("Afficher le nom de la zone sur le plan"));
    showname_check->setToolTip(QStringLiteral("Afficher ou masquer le nom de la zone sur le plan."));
    appearance_layout->addWidget(showname_check);
    appearance_layout->addWidget(make_panel_label(QStringLiteral("Taille du nom"), "panelFieldLabel"));
    name_size_spin = new QSpinBox;
    name_size_spin->setObjectName(QStringLiteral("name_size_spin"));
    // The range also sets the starting size: a new spin box stands at 0, which is raised to 4
    // here.
    name_size_spin->setRange(4, 200);
    name_size_spin->setSuffix(QStringLiteral(" pt"));
    name_size_spin->setToolTip(QStringLiteral("Taille du nom affiché sur le plan."));
    name_size_spin->setAccessibleName(QStringLiteral("Taille du nom de la zone"));
    name_size_spin->setAccessibleDescription(QStringLiteral("Taille du nom affiché sur le plan."));
    appearance_layout->addWidget(name_size_spin);
    layout->addWidget(appearance);
    layout->addStretch(1);
    // Paints the button with the default colour, so it agrees with current_color_ before anything
    // is loaded.
    show_color(current_color_);
}

// After construction, current_color_ is written only here, together with the button's background.
// Going through this method keeps the colour shown and the colour that choose_color starts from
// the same.
void ZonePropertiesPanel::show_color(const QString& color) {
    current_color_ = color;
    color_button->setStyleSheet(QStringLiteral("background-color: %1;").arg(color));
}

void ZonePropertiesPanel::show_opacity_label(int value) {
    opacity_label->setText(opacity_percent_text(value));
}

// Shared by both update methods. The blockers keep the handlers connected in the constructor from
// running, so loading a zone does not send its values back as edits. The colour button is left
// unblocked, since only a click makes it emit.
void ZonePropertiesPanel::show_values(const QString& name, const QString& color, int opacity, bool show_name,
                                      int name_size) {
    const QSignalBlocker blocker(this);
    const QSignalBlocker b1(name_edit), b2(opacity_slider), b3(showname_check), b4(name_size_spin);
    name_size_spin->setValue(name_size);
    name_edit->setText(name);
    show_color(color);
    opacity_slider->setValue(opacity);
    // The slider's handler is blocked, so the label must be set by hand. The value is read back
    // from the slider because it clamps to 0 to 255: an opacity of 300 becomes 255 and reads "100
    // %".
    show_opacity_label(opacity_slider->value());
    showname_check->setChecked(show_name);
}

// Missing fields take the fallbacks given here, the same as in update_display_for_tool: the
// default colour, opacity 200, name shown, size 12. The name is enabled again because the tool
// display disables it.
void ZonePropertiesPanel::update_display(const Record& record) {
    show_values(record_text(record, "name"),
                record_text(record, "color_hex", QLatin1String(DEFAULT_ZONE_COLOR)),
                record_int(record, "line_opacity", 200), record_bool(record, "show_name", true),
                record_int(record, "name_size", 12));
    name_edit->setEnabled(true);
}

// The next zone has no name yet, so that field is emptied and disabled; the rest edits the style.
void ZonePropertiesPanel::update_display_for_tool(const Json& style) {
    show_values(QString(), json_text(style, "color_hex", QLatin1String(DEFAULT_ZONE_COLOR)),
                json_int(style, "line_opacity", 200), json_bool(style, "show_name", true),
                json_int(style, "name_size", 12));
    name_edit->setEnabled(false);
}

// Opens the dialog on the current colour and announces a change only when a different one is
// picked.
void ZonePropertiesPanel::choose_color() {
    const QColor chosen = user_dialogs().get_color(QColor(current_color_), services_.dialog_parent,
                                                   QStringLiteral("Choisir la couleur de la zone"));
    // An invalid colour means the dialog was cancelled. The current colour is lowercased because a
    // loaded one may be in capitals: "#4A90E2" is compared as "#4a90e2", so picking the same
    // colour again sends nothing.
    if (!chosen.isValid() || color_text(chosen) == current_color_.toLower()) {
        return;
    }
    // Must come before the emission, which sends current_color_ as updated by this call.
    show_color(color_text(chosen));
    emit_property_change(QStringLiteral("color_hex"), current_color_.toStdString());
}

void ZonePropertiesPanel::set_compact_mode(bool compact) {
    color_button->setText(compact ? kCompactColorText : kColorText);
}

// With the name disabled, as it is for a tool style, the colour button is the first field that can
// take the focus.
void ZonePropertiesPanel::focus_first_field() {
    if (name_edit->isEnabled()) {
        name_edit->setFocus(Qt::TabFocusReason);
    } else {
        color_button->setFocus(Qt::TabFocusReason);
    }
}

} // namespace relevio
