/*
 * Shows a logo's width and angle in two spin boxes and reports confirmed edits by field name
 * through emit_property_change(). get_changes() works the other way round: it compares the boxes
 * with a record on request, using the same defaults as update_display(). The image button only
 * emits a request, and picking a file is left to the receiver.
 */
#include "panels/logo_properties_panel.h"

#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace relevio {

namespace {
const QString kReplaceText = QStringLiteral("Remplacer l'image...");
const QString kCompactReplaceText = QStringLiteral("Remplacer…");

QSpinBox* make_spin(int minimum, int maximum, const QString& suffix, const char* name, const QString& tip) {
    auto* spin = new QSpinBox;
    spin->setRange(minimum, maximum);
    spin->setSuffix(suffix);
    spin->setObjectName(QLatin1String(name));
    spin->setToolTip(tip);
    spin->setAccessibleDescription(tip);
    return spin;
}
} // namespace

LogoPropertiesPanel::LogoPropertiesPanel(QWidget* parent) : PropertyPanel(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(make_panel_label(QStringLiteral("Propriétés du Logo"), "panelTitle"));
    QFrame* section = make_section(this);
    auto* section_layout = new QVBoxLayout(section);
    QGridLayout* grid = make_field_grid();
    width_spin = make_spin(10, 2000, QStringLiteral(" px"), "width_spin",
                           QStringLiteral("Largeur du logo en pixels."));
    width_spin->setAccessibleName(QStringLiteral("Largeur"));
    add_field_below_label(grid, QStringLiteral("Largeur"), width_spin);
    angle_spin = make_spin(-360, 360, QStringLiteral(" °"), "angle_spin",
                           QStringLiteral("Rotation du logo en degrés."));
    angle_spin->setAccessibleName(QStringLiteral("Angle"));
    add_field_below_label(grid, QStringLiteral("Angle"), angle_spin);
    section_layout->addLayout(grid);
    layout->addWidget(section);
    replace_button = new QPushButton(kReplaceText);
    replace_button->setObjectName(QStringLiteral("replace_button"));
    replace_button->setToolTip(QStringLiteral("Sélectionner un nouveau fichier image pour le logo."));
    replace_button->setAccessibleName(QStringLiteral("Remplacer le logo"));
    replace_button->setAccessibleDescription(QStringLiteral("Choisir une nouvelle image depuis le disque."));
    layout->addWidget(replace_button);
    layout->addStretch(1);

    // editingFinished reports a value once, on Enter or when the box loses focus, rather than at
    // each keystroke or arrow step.
    connect(width_spin, &QSpinBox::editingFinished, this,
            [this] { emit_property_change(QStringLiteral("width"), width_spin->value()); });
    connect(angle_spin, &QSpinBox::editingFinished, this, [this] {
        emit_property_change(QStringLiteral("angle"), static_cast<double>(angle_spin->value()));
    });
    connect(replace_button, &QPushButton::clicked, this, &LogoPropertiesPanel::replace_image_requested);
}

void LogoPropertiesPanel::update_display(const Record& record) {
    const QSignalBlocker b1(width_spin), b2(angle_spin);
    // setValue() clamps to the range given in the constructor, so a record width of 5 shows as 10.
    width_spin->setValue(record_int(record, "width", 100));
    angle_spin->setValue(static_cast<int>(record_real(record, "angle", 0.0)));
}

// Without a record, both fields are returned as they are shown.
Json LogoPropertiesPanel::get_changes(const Record* record) {
    Json changes = Json::object();
    if (!record || record_int(*record, "width", 100) != width_spin->value()) {
        changes["width"] = width_spin->value();
    }
    // Both sides are whole degrees. A stored angle of 12.7 shows as 12 and compares equal to 12,
    // so an untouched fraction is not reported as a change.
    if (!record || static_cast<int>(record_real(*record, "angle", 0.0)) != angle_spin->value()) {
        changes["angle"] = static_cast<double>(angle_spin->value());
    }
    return changes;
}

void LogoPropertiesPanel::set_compact_mode(bool compact) {
    // Only the button's text gets shorter; its tooltip and accessible name stay the same in both
    // modes.
    replace_button->setText(compact ? kCompactReplaceText : kReplaceText);
}

} // namespace relevio
