#include "panels/bulk_properties_panel.h"

#include "annotator/annotator_styles.h"
#include "base/user_dialogs.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace relevio {

BulkPropertiesPanel::BulkPropertiesPanel(const PanelServices& services, QWidget* parent)
    : PropertyPanel(parent), services_(services) {
    auto* layout = new QVBoxLayout(this);
    title_label = make_panel_label(QStringLiteral("0 objets sélectionnés"), "panelTitle");
    layout->addWidget(title_label);
    QFrame* section = make_section(this);
    auto* grid = new QGridLayout(section);
    grid->setColumnStretch(2, 1);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    apply_color_check = new QCheckBox;
    apply_color_check->setObjectName(QStringLiteral("apply_color_check"));
    apply_color_check->setAccessibleName(QStringLiteral("Appliquer la couleur à la sélection"));
    apply_color_check->setToolTip(
        QStringLiteral("Appliquer la couleur choisie à tous les objets sélectionnés."));
    color_label = make_panel_label(QStringLiteral("Couleur:"), "panelFieldLabel");
    color_button = new QPushButton(QStringLiteral("Couleur..."));
    color_button->setObjectName(QStringLiteral("color_button"));
    color_button->setToolTip(QStringLiteral("Choisir la couleur à appliquer."));
    color_button->setAccessibleName(QStringLiteral("Couleur à appliquer à la sélection"));
    grid->addWidget(apply_color_check, 0, 0);
    grid->addWidget(color_label, 0, 1);
    grid->addWidget(color_button, 0, 2);

    apply_linewidth_check = new QCheckBox;
    apply_linewidth_check->setObjectName(QStringLiteral("apply_linewidth_check"));
    apply_linewidth_check->setAccessibleName(QStringLiteral("Appliquer l'épaisseur de ligne à la sélection"));
    apply_linewidth_check->setToolTip(QStringLiteral("Appliquer une nouvelle épaisseur de ligne."));
    linewidth_label = make_panel_label(QStringLiteral("Épaisseur Ligne:"), "panelFieldLabel");
    linewidth_spin = new QSpinBox;
    linewidth_spin->setObjectName(QStringLiteral("linewidth_spin"));
    linewidth_spin->setRange(1, 100);
    linewidth_spin->setToolTip(QStringLiteral("Épaisseur de ligne à appliquer."));
    linewidth_spin->setAccessibleName(QStringLiteral("Épaisseur de ligne pour la sélection"));
    grid->addWidget(apply_linewidth_check, 1, 0);
    grid->addWidget(linewidth_label, 1, 1);
    grid->addWidget(linewidth_spin, 1, 2);

    size_label = make_panel_label(QStringLiteral("Taille:"), "panelFieldLabel");
    size_percent_spin = new QSpinBox;
    size_percent_spin->setObjectName(QStringLiteral("size_percent_spin"));
    size_percent_spin->setRange(10, 1000);
    size_percent_spin->setSingleStep(10);
    size_percent_spin->setValue(100);
    size_percent_spin->setSuffix(QStringLiteral(" %"));
    size_percent_spin->setToolTip(
        QStringLiteral("Agrandir ou réduire la taille de chaque objet sélectionné (cadre, texte, trait)."));
    size_percent_spin->setAccessibleName(QStringLiteral("Pourcentage de taille pour la sélection"));
    apply_size_button = new QPushButton(QStringLiteral("Appliquer"));
    apply_size_button->setObjectName(QStringLiteral("apply_size_button"));
    apply_size_button->setToolTip(
        QStringLiteral("Appliquer ce pourcentage à la taille des objets sélectionnés."));
    apply_size_button->setAccessibleName(QStringLiteral("Appliquer la taille à la sélection"));
    // The button under its field: side by side they are wider than the dock.
    grid->addWidget(size_label, 2, 1);
    grid->addWidget(size_percent_spin, 2, 2);
    grid->addWidget(apply_size_button, 3, 2);
    layout->addWidget(section);
    layout->addStretch(1);

    connect(apply_color_check, &QCheckBox::toggled, this, &BulkPropertiesPanel::property_changed);
    connect(apply_linewidth_check, &QCheckBox::toggled, this, &BulkPropertiesPanel::property_changed);
    connect(linewidth_spin, &QSpinBox::valueChanged, this, &BulkPropertiesPanel::property_changed);
    connect(color_button, &QPushButton::clicked, this, &BulkPropertiesPanel::choose_color);
    connect(apply_size_button, &QPushButton::clicked, this, [this] {
        const int percent = size_percent_spin->value();
        if (percent == 100) {
            return;
        }
        // Applied once: the field goes back to 100 % so that a second press does not apply it again.
        size_percent_spin->setValue(100);
        Q_EMIT sizes_scaled(percent / 100.0);
    });
    apply_tab_order("annotator_bulk_panel");
}

void BulkPropertiesPanel::update_display(const RecordList& records) {
    std::vector<const Record*> shown;
    shown.reserve(records.size());
    for (const RecordPtr& record : records) {
        shown.push_back(record.get());
    }
    const bool same_selection = shown == shown_records_;
    shown_records_ = std::move(shown);

    const QSignalBlocker b1(apply_color_check), b2(apply_linewidth_check), b3(linewidth_spin);
    title_label->setText(QStringLiteral("%1 objets sélectionnés").arg(records.size()));
    if (!same_selection) {
        apply_color_check->setChecked(false);
        apply_linewidth_check->setChecked(false);
    }
    if (records.empty()) {
        return;
    }
    show_color_row(records);
    show_linewidth_row(records);
    show_size_row(records);
}

void BulkPropertiesPanel::show_size_row(const RecordList& records) {
    bool any_has = false;
    for (const RecordPtr& record : records) {
        any_has = any_has || (record && !AnnotatorStyles::scaled_sizes(*record, 2.0).empty());
    }
    size_label->setVisible(any_has);
    size_percent_spin->setVisible(any_has);
    apply_size_button->setVisible(any_has);
}

void BulkPropertiesPanel::show_color_row(const RecordList& records) {
    bool all_have = true;
    for (const RecordPtr& record : records) {
        // The null test belongs to the same condition: once all_have is true, the code below can
        // dereference every record.
        all_have = all_have && record && record->has_field("color_hex");
    }
    apply_color_check->setVisible(all_have);
    color_label->setVisible(all_have);
    color_button->setVisible(all_have);
    if (!all_have) {
        return;
    }
    const QString first = records.front()->text("color_hex");
    bool all_equal = true;
    for (const RecordPtr& record : records) {
        // Case is ignored so that "#FF0000" and "#ff0000" count as one shared colour.
        if (record->text("color_hex").compare(first, Qt::CaseInsensitive) != 0) {
            all_equal = false;
            break;
        }
    }
    if (all_equal && QColor::isValidColorName(first)) {
        color_ = QColor(first);
        color_button->setText(QString());
        color_button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                                        .arg(first, theme_border_color(services_.settings)));
    } else {
        // Mixed or unreadable colours leave color_ invalid. Ticking the colour box then
        // contributes nothing to get_bulk_changes() until the user picks a colour, so the items
        // keep their different colours.
        color_ = QColor();
        color_button->setText(QLatin1String(MIXED_STATE_PLACEHOLDER));
        color_button->setStyleSheet(QString());
    }
}

void BulkPropertiesPanel::show_linewidth_row(const RecordList& records) {
    bool all_have = true;
    for (const RecordPtr& record : records) {
        // As in the colour row, one null record or one record without the field hides the whole
        // row.
        all_have = all_have && record && record->has_field("line_width");
    }
    apply_linewidth_check->setVisible(all_have);
    linewidth_label->setVisible(all_have);
    linewidth_spin->setVisible(all_have);
    if (!all_have) {
        return;
    }
    const long long first = records.front()->integer("line_width");
    bool all_equal = true;
    for (const RecordPtr& record : records) {
        if (record->integer("line_width") != first) {
            all_equal = false;
            break;
        }
    }
    if (all_equal) {
        // A spin box shows its special text in place of its minimum value. The text left by an
        // earlier mixed selection must go, or a shared width of 1 would read "---" instead of 1.
        linewidth_spin->setSpecialValueText(QString());
        linewidth_spin->setValue(static_cast<int>(first));
    } else {
        // The placeholder appears only while the value is at the minimum, so the two lines work
        // together: for widths 2 and 5 the box is set to 1 and shows "---".
        linewidth_spin->setSpecialValueText(QLatin1String(MIXED_STATE_PLACEHOLDER));
        linewidth_spin->setValue(linewidth_spin->minimum());
    }
}

void BulkPropertiesPanel::choose_color() {
    // The dialog opens on the held colour, or on black when the selection has no shared one.
    const QColor initial = color_.isValid() ? color_ : QColor(Qt::black);
    const QColor chosen = user_dialogs().get_color(initial, services_.dialog_parent,
                                                   QStringLiteral("Choisir une couleur pour la sélection"));
    // An invalid colour means the dialog was cancelled; the held colour and the tick stay as they
    // were.
    if (!chosen.isValid()) {
        return;
    }
    color_ = chosen;
    color_button->setText(QString());
    color_button->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                                    .arg(color_text(chosen), theme_border_color(services_.settings)));
    {
        // Picking a colour implies applying it, so the box is ticked here. Its toggled signal is
        // blocked because the explicit emit below already announces the change. That emit also
        // covers a box that was ticked before, for which toggled would not fire; either way there
        // is one announcement per pick.
        const QSignalBlocker blocker(apply_color_check);
        apply_color_check->setChecked(true);
    }
    Q_EMIT property_changed();
}

Json BulkPropertiesPanel::get_bulk_changes() {
    Json changes = Json::object();
    // isHidden() tells whether the row itself was hidden, regardless of whether the panel is on
    // screen, which isVisible() would mix in. A tick left on a hidden row is therefore ignored.
    // With nothing ticked the result is an empty object.
    if (!apply_color_check->isHidden() && apply_color_check->isChecked() && color_.isValid()) {
        changes["color_hex"] = color_text(color_).toStdString();
    }
    if (!apply_linewidth_check->isHidden() && apply_linewidth_check->isChecked()) {
        changes["line_width"] = linewidth_spin->value();
    }
    return changes;
}

void BulkPropertiesPanel::focus_first_field() {
    apply_color_check->setFocus(Qt::TabFocusReason);
}

} // namespace relevio
