/*
 * Stacks a clickable header above a content widget and shows or hides that content, with
 * set_expanded keeping flag, arrow and visibility in step.
 */
#include "base/widgets/collapsible_section.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace relevio {

CollapsibleSection::CollapsibleSection(const QString& title, QWidget* content, bool expanded, QWidget* parent)
    : QWidget(parent), header_(new QToolButton(this)), content_(content), expanded_(expanded) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // "&" would mark a mnemonic ("Texte & zones"): double it to show it.
    header_->setText(QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Ignoring the width hint lets a long title be cut rather than widen the panel.
    header_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    layout->addWidget(header_);
    layout->addWidget(content_);
    // Runs after the layout has adopted the content; showing a parentless widget would open it as
    // a window.
    set_expanded(expanded);
    connect(header_, &QToolButton::clicked, this, [this] {
        set_expanded(!expanded_);
        Q_EMIT toggled(expanded_);
    });
}

// Emits nothing; toggled follows clicks only.
void CollapsibleSection::set_expanded(bool expanded) {
    expanded_ = expanded;
    header_->setChecked(expanded);
    header_->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    content_->setVisible(expanded);
}

} // namespace relevio
