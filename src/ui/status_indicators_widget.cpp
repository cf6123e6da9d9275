/*
 * Builds a row of status labels around a pulsing badge and a mini map, and adjusts their
 * visibility as values are pushed in through the setters. Every indicator starts hidden, and the
 * setters reach the separators by a fixed index from 0 to 3. The mini map can leave the row for
 * the viewport of a scroll area; from then on an event filter keeps it in the bottom right corner.
 */
#include "ui/status_indicators_widget.h"

#include "base/theme.h"
#include "ui/mini_map_widget.h"
#include "ui/status_badge.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace relevio {

namespace {
QLabel* indicator_label(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setObjectName(name);
    return label;
}
} // namespace

// The order of the add_separator calls fixes the indices that the setters rely on: 0 follows the
// badge, 1 the zoom, 2 the pointer position and 3 the selection count. Inserting an indicator
// means renumbering them.
StatusIndicatorsWidget::StatusIndicatorsWidget(const QString& theme_name, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StatusIndicatorsWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(12);

    badge_ = new StatusBadge(QStringLiteral("● Non sauvegardé"), this);
    badge_->setObjectName(QStringLiteral("UnsavedBadge"));
    layout->addWidget(badge_);
    layout->addWidget(add_separator());
    zoom_label_ = indicator_label(QStringLiteral("Zoom: 100%"), QStringLiteral("ZoomLabel"), this);
    layout->addWidget(zoom_label_);
    layout->addWidget(add_separator());
    cursor_label_ = indicator_label(QStringLiteral("X: 0, Y: 0"), QStringLiteral("CursorLabel"), this);
    layout->addWidget(cursor_label_);
    layout->addWidget(add_separator());
    selection_label_ =
        indicator_label(QStringLiteral("0 sélectionné"), QStringLiteral("SelectionLabel"), this);
    layout->addWidget(selection_label_);
    layout->addWidget(add_separator());
    mini_map_ = new MiniMapWidget(this);
    layout->addWidget(mini_map_);
    layout->addStretch();

    for (QWidget* element :
         std::initializer_list<QWidget*>{badge_, zoom_label_, cursor_label_, selection_label_, mini_map_}) {
        element->hide();
    }
    set_theme(theme_name);
}

// Stores the new label in the first empty slot, so slots fill from left to right as the
// constructor runs. A fifth separator would find no slot and escape both set_theme and the
// visibility updates.
QLabel* StatusIndicatorsWidget::add_separator() {
    auto* label = indicator_label(QStringLiteral("|"), QString(), this);
    label->hide();
    for (QLabel*& slot : separators_) {
        if (!slot) {
            slot = label;
            break;
        }
    }
    return label;
}

void StatusIndicatorsWidget::set_theme(const QString& theme_name) {
    const Palette palette = base_palette(theme_name);
    const auto found = palette.find(QStringLiteral("text_dim"));
    const QString color = found == palette.end() ? QStringLiteral("#A0A0A0") : found->second;
    for (QLabel* separator : separators_) {
        separator->setStyleSheet(QStringLiteral("color: %1;").arg(color));
    }
}

// Shows the separator when `shown` holds or when at least one of `others` is not hidden. isHidden
// is asked because isVisible is false for every child while the window itself is off screen.
// `index` must be 0 to 3; it is not checked.
void StatusIndicatorsWidget::show_separator_unless(int index, bool shown,
                                                   std::initializer_list<const QWidget*> others) {
    bool visible = shown;
    for (const QWidget* other : others) {
        visible = visible || !other->isHidden();
    }
    separators_[index]->setVisible(visible);
}

void StatusIndicatorsWidget::set_unsaved(bool unsaved) {
    badge_->setVisible(unsaved);
    if (unsaved) {
        badge_->start_pulse();
    } else {
        badge_->stop_pulse();
    }
    show_separator_unless(0, unsaved, {zoom_label_, cursor_label_, selection_label_});
}

// The cast drops the fraction, so 66.7 reads 66% and 0.4 is still shown, as 0%.
void StatusIndicatorsWidget::set_zoom(double percent) {
    const bool shown = percent > 0;
    if (shown) {
        zoom_label_->setText(QStringLiteral("Zoom: %1%").arg(static_cast<long long>(percent)));
    }
    zoom_label_->setVisible(shown);
    // Once a view reports, the pointer's place shows too, with dashes until it is over the view.
    if (shown && cursor_label_->isHidden()) {
        set_cursor_outside();
    }
    show_separator_unless(1, shown, {cursor_label_, selection_label_});
}

void StatusIndicatorsWidget::set_cursor_position(double x, double y) {
    cursor_label_->setText(
        QStringLiteral("X: %1, Y: %2").arg(static_cast<long long>(x)).arg(static_cast<long long>(y)));
    cursor_label_->show();
    separators_[2]->show();
}

void StatusIndicatorsWidget::set_cursor_outside() {
    cursor_label_->setText(QStringLiteral("X: –, Y: –"));
    cursor_label_->show();
    separators_[2]->show();
}

// Separator 2 stays if the selection count is still showing, since it stands to the left of that
// label.
void StatusIndicatorsWidget::hide_cursor_position() {
    cursor_label_->hide();
    show_separator_unless(2, false, {selection_label_});
}

void StatusIndicatorsWidget::set_selection_count(int count) {
    if (count > 0) {
        // The plural ending is added from 2 up: 1 gives "1 sélectionné" and 3 gives "3
        // sélectionnés".
        selection_label_->setText(
            QStringLiteral("%1 sélectionné%2").arg(count).arg(count > 1 ? QStringLiteral("s") : QString()));
        selection_label_->show();
        separators_[2]->show();
    } else {
        selection_label_->hide();
        separators_[2]->hide();
    }
}

MiniMapWidget* StatusIndicatorsWidget::get_mini_map() const { return mini_map_.data(); }

void StatusIndicatorsWidget::set_mini_map_visible(bool visible) {
    mini_map_wanted_ = visible;
    apply_mini_map_visibility();
}

void StatusIndicatorsWidget::apply_mini_map_visibility() {
    if (!mini_map_) {
        return;
    }
    // In the row the caller's wish is enough; floating, the map must also report a hidden part of
    // the scene. The wish has its own field, so the map can come back when the view changes.
    const bool visible = mini_map_wanted_ && (!mini_map_host_ || mini_map_->shows_a_hidden_part());
    mini_map_->setVisible(visible);
    separators_[3]->setVisible(mini_map_wanted_ && !mini_map_host_);
    if (visible && mini_map_host_) {
        place_floating_mini_map();
    }
}

void StatusIndicatorsWidget::float_mini_map_over(QAbstractScrollArea* area) {
    if (!area || area == mini_map_host_ || !mini_map_) {
        return;
    }
    if (mini_map_host_) {
        mini_map_host_->viewport()->removeEventFilter(this);
    }
    layout()->removeWidget(mini_map_.data());
    // A child of the viewport, so that a panel floating over the canvas (the welcome screen) stays
    // above it; scrolling the viewport moves its children, which the map's move event undoes.
    mini_map_->setParent(area->viewport());
    mini_map_host_ = area;
    area->viewport()->installEventFilter(this);
    mini_map_->installEventFilter(this);
    floating_watched_[0] = area->viewport();
    floating_watched_[1] = mini_map_.data();
    separators_[3]->hide();
    connect(mini_map_.data(), &MiniMapWidget::hidden_part_changed, this,
            &StatusIndicatorsWidget::apply_mini_map_visibility, Qt::UniqueConnection);
    // setParent hides a widget, so the visibility has to be applied again here, which also places
    // a map that shows.
    apply_mini_map_visibility();
}

void StatusIndicatorsWidget::place_floating_mini_map() {
    if (!mini_map_host_ || !mini_map_) {
        return;
    }
    const QSize viewport = mini_map_host_->viewport()->size();
    // A viewport of 800 by 600 and a map of 200 by 150 give 800 - 8 - 200 = 592 and 600 - 8 - 150
    // = 442.
    const QPoint corner(viewport.width() - MINI_MAP_MARGIN - mini_map_->width(),
                        viewport.height() - MINI_MAP_MARGIN - mini_map_->height());
    // Moving the map sends it a Move event, which comes back here through the event filter; the
    // comparison ends that loop once the map is in its corner.
    if (mini_map_->pos() != corner) {
        mini_map_->move(corner);
    }
}

bool StatusIndicatorsWidget::eventFilter(QObject* watched, QEvent* event) {
    // The canvas and the map also send events while they are being destroyed, when they are no
    // longer of their own type: the watched objects are told apart by address alone, and only
    // the events that move the map read them.
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show) &&
        (watched == floating_watched_[0] || watched == floating_watched_[1])) {
        place_floating_mini_map();
    }
    // The base class does not consume the event, so the canvas and the map still handle it.
    return QWidget::eventFilter(watched, event);
}

} // namespace relevio
