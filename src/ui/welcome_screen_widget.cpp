#include "ui/welcome_screen_widget.h"

#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/json.h"
#include "base/resources.h"
#include "base/user_dialogs.h"
#include "project/project_manager.h"
#include "project/recent_projects_manager.h"
#include "ui/recent_project_card.h"
#include "ui/welcome_card.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace relevio {

namespace {

// The Part's section was 50 to 60 px high for cards of 60 px: the list showed a sliver of one.
// The section shows whole cards instead, two when the window has room, one when it is short.
constexpr int RECENT_CARD_HEIGHT = 60;
constexpr int RECENT_CARD_SPACING = 8;
constexpr int RECENT_ROWS_WITH_ROOM = 2;
constexpr int CARD_MIN_HEIGHT = 120;
constexpr int CARD_MAX_HEIGHT = 180;
constexpr int CARD_MIN_WIDTH = 140;
constexpr int CARD_MAX_WIDTH = 200;
constexpr int CARD_SPACING = 20;

struct WelcomeCardEntry {
    const char* title;
    const char* description;
    const char* icon_name;
};

// New, open, paste, guide: the order of the single row.
const WelcomeCardEntry WELCOME_CARDS[] = {
    // The card asks for the plan's picture; a blank plan to draw is in the File menu.
    {"Nouveau Projet", "Partir d'un scan ou d'une photo du plan", "add-circle"},
    {"Ouvrir Projet", "Charger un projet existant", "open-folder"},
    {"Coller Image", "Importer depuis le presse-papiers", "image"},
    {"Guide", "Découvrir les fonctionnalités", "search"},
};

// A wrapped label that remembers the heights it measured: fitting the panel asks for the same
// widths again and again, and every answer lays the text out anew (the colour emoji's glyph is
// decoded from its PNG each time).
class MeasuredLabel : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override {
        if (text() != measured_text_ || contentsMargins() != measured_margins_) {
            heights_.clear();
            measured_text_ = text();
            measured_margins_ = contentsMargins();
        }
        if (const auto found = heights_.constFind(width); found != heights_.cend()) {
            return *found;
        }
        const int height = QLabel::heightForWidth(width);
        heights_.insert(width, height);
        return height;
    }

protected:
    // Font, style sheet, enabled state: any change may change the measure.
    void changeEvent(QEvent* event) override {
        heights_.clear();
        QLabel::changeEvent(event);
    }

private:
    mutable QHash<int, int> heights_;
    mutable QString measured_text_;
    mutable QMargins measured_margins_;
};

QLabel* centred_label(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new MeasuredLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (!style.isEmpty()) {
        label->setStyleSheet(style + QStringLiteral(" background: transparent; border: none;"));
    }
    return label;
}

} // namespace

WelcomeScreenWidget::WelcomeScreenWidget(WelcomeServices services, QWidget* parent)
    : WelcomePanel(parent), services_(std::move(services)),
      colors_(WelcomeColors::from_settings(services_.settings)) {
    setObjectName(QStringLiteral("WelcomeScreenWidget"));
    if (services_.settings) {
        recent_projects_ = std::make_unique<RecentProjectsManager>(*services_.settings);
    }
    // The content scrolls as a whole when a short window has no room for it even at the compact
    // spacing: squeezing it instead would lay the cards' icons over their titles.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("WelcomeScrollArea"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea#WelcomeScrollArea { background: transparent; border: none; }"));
    content_ = new QWidget(scroll_);
    content_->setObjectName(QStringLiteral("WelcomeContent"));
    content_->setStyleSheet(QStringLiteral("QWidget#WelcomeContent { background: transparent; }"));
    scroll_->setWidget(content_);
    scroll_->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll_);

    content_layout_ = new QVBoxLayout(content_);
    content_layout_->setAlignment(Qt::AlignCenter);

    title_ = centred_label(QStringLiteral("Relevio"), QString(), content_);
    title_->setObjectName(QStringLiteral("WelcomeTitle"));
    content_layout_->addWidget(title_);
    subtitle_ = centred_label(QStringLiteral("Version %1 • Prêt à créer").arg(QLatin1String(CURRENT_VERSION)),
                              QString(), content_);
    subtitle_->setObjectName(QStringLiteral("WelcomeSubtitle"));
    content_layout_->addWidget(subtitle_);

    card_grid_ = new QGridLayout;
    card_grid_->setSpacing(20);
    card_grid_->setContentsMargins(0, 0, 0, 0);
    content_layout_->addLayout(card_grid_);
    build_cards();

    content_layout_->addWidget(build_recent_section());

    tip_ = centred_label(QStringLiteral("💡 Astuce : Utilisez Ctrl+V pour coller une image rapidement"),
                         QString(), content_);
    tip_->setObjectName(QStringLiteral("WelcomeTip"));
    content_layout_->addWidget(tip_);

    apply_spacing(false);
    load_recent_projects();
    arrange_cards();
}

QFrame* WelcomeScreenWidget::build_recent_section() {
    recent_section_ = new QFrame(content_);
    recent_section_->setObjectName(QStringLiteral("RecentProjectsSection"));
    auto* section_layout = new QVBoxLayout(recent_section_);
    section_layout->setContentsMargins(12, 6, 12, 6);
    section_layout->setSpacing(4);
    recent_title_ = new QLabel(QStringLiteral("📋 Projets récents"), recent_section_);
    recent_title_->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1; background: transparent; border: none;")
            .arg(colors_.text_main));
    section_layout->addWidget(recent_title_);
    auto* scroll = new QScrollArea(recent_section_);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("RecentProjectsContent"));
    content->setStyleSheet(QStringLiteral("QWidget#RecentProjectsContent { background: transparent; }"));
    recent_list_ = new QVBoxLayout(content);
    recent_list_->setSpacing(RECENT_CARD_SPACING);
    recent_list_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    section_layout->addWidget(scroll);
    recent_scroll_ = scroll;
    return recent_section_;
}

void WelcomeScreenWidget::apply_spacing(bool compact) {
    // Fitting tries the spacings in turn on every resize; a style sheet set again, even the same,
    // polishes the labels anew and throws away their measured texts.
    if (spacing_applied_ && compact == compact_) {
        return;
    }
    spacing_applied_ = true;
    compact_ = compact;
    if (compact) {
        content_layout_->setContentsMargins(24, 14, 24, 12);
        content_layout_->setSpacing(10);
    } else {
        content_layout_->setContentsMargins(30, 25, 30, 20);
        content_layout_->setSpacing(20);
    }
    title_->setStyleSheet(
        QStringLiteral("font-size: 32px; font-weight: 700; color: %1; margin-bottom: %2px; background: "
                       "transparent; border: none;")
            .arg(colors_.text_main)
            .arg(compact ? 0 : 8));
    subtitle_->setStyleSheet(
        QStringLiteral("font-size: 13px; color: %1; margin-bottom: %2px; background: transparent; border: none;")
            .arg(colors_.text_dim)
            .arg(compact ? 6 : 25));
    tip_->setStyleSheet(QStringLiteral("font-size: 11px; color: %1; font-style: italic; margin-top: %2px; "
                                       "background: transparent; border: none;")
                            .arg(colors_.text_dim)
                            .arg(compact ? 4 : 20));
}

WelcomeScreenWidget::~WelcomeScreenWidget() = default;

QString WelcomeScreenWidget::icon_file(const QString& name) const {
    const QString own = QDir(resource_base_folder())
                            .filePath(QStringLiteral("resources/icons/common/welcome/%1.png").arg(name));
    if (QFileInfo::exists(own)) {
        return own;
    }
    if (services_.window_icon_path) {
        const QString window_icon = services_.window_icon_path(name);
        if (!window_icon.isEmpty() && QFileInfo::exists(window_icon)) {
            return window_icon;
        }
    }
    return QString();
}

void WelcomeScreenWidget::build_cards() {
    for (const WelcomeCardEntry& entry : WELCOME_CARDS) {
        const QString icon_name = QString::fromUtf8(entry.icon_name);
        auto* card = new WelcomeCard(QString::fromUtf8(entry.title), QString::fromUtf8(entry.description),
                                     icon_name, icon_file(icon_name), colors_, this);
        cards_.append(card);
    }
    ProjectManager* project = services_.project;
    connect(cards_[0], &WelcomeCard::clicked, this, [project] {
        if (project) {
            project->new_project();
        }
    });
    connect(cards_[1], &WelcomeCard::clicked, this, [project] {
        if (project) {
            project->open_project();
        }
    });
    connect(cards_[2], &WelcomeCard::clicked, this, [this] {
        if (services_.paste_image) {
            services_.paste_image();
        }
    });
    connect(cards_[3], &WelcomeCard::clicked, this, [this] {
        if (services_.show_guide) {
            services_.show_guide();
        }
    });
}

int WelcomeScreenWidget::available_width() const {
    int available = width() > 0 ? width() : 800;
    if (const QWidget* parent = parentWidget()) {
        const int parent_room = room().isEmpty() ? parent->width() - 40 : room().width();
        if (parent_room > 0 && parent_room < available) {
            available = parent_room;
        }
    }
    return available;
}

int WelcomeScreenWidget::available_height() const {
    // The view manager gives the panel at most 90 % of the viewport; without a parent the
    // panel's own height is the room.
    if (!room().isEmpty()) {
        return room().height();
    }
    if (const QWidget* parent = parentWidget(); parent && parent->height() > 0) {
        return static_cast<int>(0.9 * parent->height());
    }
    return height() > 0 ? height() : QWIDGETSIZE_MAX;
}

void WelcomeScreenWidget::arrange_cards() {
    // The texts are measured in the fonts the style sheets give them, which a widget takes when it
    // is polished: arranged before being shown, the panel would keep the sizes of the plain font.
    ensurePolished();
    // Placing the panel resizes it and asks for an arrangement more than once for the same room;
    // measuring the texts again would give the same answer.
    const Arrangement wanted{available_width(), available_height(), recent_list_->count(),
                             scroll_->verticalScrollBar()->isVisible()};
    if (wanted == arranged_for_) {
        return;
    }
    for (WelcomeCard* card : cards_) {
        card_grid_->removeWidget(card);
    }
    const int columns = available_width() < ONE_COLUMN_BELOW_WIDTH ? 1
                        : available_width() < TWO_ROWS_BELOW_WIDTH ? 2
                                                                   : static_cast<int>(cards_.size());
    for (int i = 0; i < cards_.size(); ++i) {
        card_grid_->addWidget(cards_[i], i / columns, i % columns);
    }
    size_cards(columns);
    fit_to_height();
    arranged_for_ = wanted;
}

void WelcomeScreenWidget::size_cards(int columns) {
    // Every card takes the height its description needs at the width its column gets, and the
    // cards share the tallest: a card whose text wraps onto two lines keeps its icon clear of it.
    const QMargins margins = content_layout_->contentsMargins();
    const int room = std::min(available_width(), sizeHint().width()) - margins.left() - margins.right() -
                     (scroll_->verticalScrollBar()->isVisible() ? scroll_->verticalScrollBar()->width() : 0);
    const int card_width =
        std::clamp((room - CARD_SPACING * (columns - 1)) / std::max(columns, 1), CARD_MIN_WIDTH, CARD_MAX_WIDTH);
    // Titles and descriptions of one and two lines take the same room, so that the titles of a row
    // line up; a title wraps only on the narrowest cards.
    for (const QString& name : {QStringLiteral("WelcomeCardTitle"), QStringLiteral("WelcomeCardDescription")}) {
        int text_height = 0;
        for (WelcomeCard* card : cards_) {
            auto* label = card->findChild<QLabel*>(name);
            const QMargins inner = card->layout()->contentsMargins();
            const QMargins frame = card->contentsMargins();
            label->setMinimumHeight(0);
            text_height = std::max(text_height, label->heightForWidth(card_width - inner.left() - inner.right() -
                                                                      frame.left() - frame.right()));
        }
        for (WelcomeCard* card : cards_) {
            card->findChild<QLabel*>(name)->setMinimumHeight(text_height);
        }
    }
    int height = CARD_MIN_HEIGHT;
    for (WelcomeCard* card : cards_) {
        card->setMinimumHeight(CARD_MIN_HEIGHT);
        card->setMaximumHeight(CARD_MAX_HEIGHT);
        height = std::max(height, card->layout()->totalHeightForWidth(card_width));
    }
    height = std::min(height, CARD_MAX_HEIGHT);
    for (WelcomeCard* card : cards_) {
        card->setFixedHeight(height);
    }
}

int WelcomeScreenWidget::content_height_for(int width) const {
    return content_layout_->hasHeightForWidth() ? content_layout_->totalHeightForWidth(width)
                                                : content_layout_->totalSizeHint().height();
}

QSize WelcomeScreenWidget::sizeHint() const {
    const int width = content_layout_->totalSizeHint().width();
    // The height the content takes beside a vertical scroll bar: the scroll area measures the
    // content at its viewport's current width, so a panel sized for the full width would keep a
    // scroll bar once one had shown (the narrower content wraps a line more).
    const int scroll_bar = scroll_->verticalScrollBar()->sizeHint().width();
    return QSize(width, content_height_for(std::max(1, std::min(width, available_width()) - scroll_bar)));
}

void WelcomeScreenWidget::fit_to_height() {
    if (fitting_) {
        return;
    }
    fitting_ = true;
    // The Part's spacing and two recent cards when there is room; then one recent card; then the
    // compact spacing; and when even that is too tall, the content scrolls.
    int cards = 0;
    for (int i = 0; i < recent_list_->count(); ++i) {
        cards += recent_list_->itemAt(i)->widget() ? 1 : 0;
    }
    const int most_rows = std::min(cards, RECENT_ROWS_WITH_ROOM);
    const int room = available_height();
    bool fitted = false;
    for (const bool compact : {false, true}) {
        apply_spacing(compact);
        for (int rows = most_rows; rows >= std::min(cards, 1); --rows) {
            size_recent_section(rows);
            content_layout_->invalidate();
            if (sizeHint().height() <= room) {
                fitted = true;
                break;
            }
        }
        if (fitted) {
            break;
        }
    }
    fitting_ = false;
}

void WelcomeScreenWidget::size_recent_section(int rows) {
    recent_rows_ = rows;
    if (rows <= 0) {
        return;
    }
    // The list's own height, not the section's: the section's border and title then cannot eat
    // into the cards.
    recent_scroll_->setFixedHeight(rows * RECENT_CARD_HEIGHT + (rows - 1) * RECENT_CARD_SPACING);
    // Measured at once by the caller: the section's cached size must not wait for the event loop.
    recent_section_->layout()->invalidate();
    recent_section_->updateGeometry();
}

int WelcomeScreenWidget::card_rows() const {
    int rows = 0;
    for (WelcomeCard* card : cards_) {
        const int index = card_grid_->indexOf(card);
        if (index >= 0) {
            int row = 0, column = 0, row_span = 0, column_span = 0;
            card_grid_->getItemPosition(index, &row, &column, &row_span, &column_span);
            rows = std::max(rows, row + 1);
        }
    }
    return rows;
}

QList<RecentProjectCard*> WelcomeScreenWidget::recent_cards() const {
    return recent_section_->findChildren<RecentProjectCard*>();
}

void WelcomeScreenWidget::load_recent_projects() {
    while (QLayoutItem* item = recent_list_->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const Json entries = shown_entries();
    shown_recent_ = entries;
    if (!entries.is_array() || entries.empty()) {
        recent_section_->hide();
        return;
    }
    recent_section_->show();
    for (const Json& entry : entries) {
        if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) {
            continue;
        }
        const QString path = QString::fromStdString(entry["path"].get<std::string>());
        const Json name = entry.value("name", Json());
        auto* card = new RecentProjectCard(
            path, name.is_string() ? QString::fromStdString(name.get<std::string>()) : QString(), colors_,
            recent_list_->parentWidget(), !entry.value("present", true));
        connect(card, &RecentProjectCard::clicked, this, &WelcomeScreenWidget::open_recent_project);
        recent_list_->addWidget(card);
    }
    recent_list_->addStretch();
    fit_to_height();
}

bool WelcomeScreenWidget::shows_current_state() const {
    if (WelcomeColors::theme_of(services_.settings) != colors_.theme) {
        return false;
    }
    return shown_entries() == shown_recent_;
}

Json WelcomeScreenWidget::shown_entries() const {
    Json entries = recent_projects_ ? recent_projects_->get_recent_projects() : Json::array();
    // Whether each file is there is part of what the list shows: a file coming back or going away
    // redraws it.
    for (Json& entry : entries) {
        if (entry.is_object() && entry.contains("path") && entry["path"].is_string()) {
            entry["present"] = QFileInfo::exists(QString::fromStdString(entry["path"].get<std::string>()));
        }
    }
    return entries;
}

void WelcomeScreenWidget::open_recent_project(const QString& path) {
    if (!QFileInfo::exists(path)) {
        const QString question =
            QStringLiteral(
                "Le projet est introuvable :\n%1\n\nIl a pu être déplacé, renommé ou se trouver sur "
                "un support débranché.\n\nLe retirer de la liste des projets récents ?")
                .arg(QDir::toNativeSeparators(path));
        if (ask_yes_no(this, QStringLiteral("Projet introuvable"), question, QStringLiteral("yes")) &&
            recent_projects_) {
            recent_projects_->remove_project(path);
        }
        load_recent_projects();
        return;
    }
    if (services_.project) {
        services_.project->validate_and_open_project(path);
    }
    load_recent_projects();
}

void WelcomeScreenWidget::changeEvent(QEvent* event) {
    WelcomePanel::changeEvent(event);
    // A new style sheet or font changes every measure: the next arrangement starts afresh.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
        arranged_for_ = Arrangement();
    }
}

void WelcomeScreenWidget::resizeEvent(QResizeEvent* event) {
    WelcomePanel::resizeEvent(event);
    arrange_cards();
}

} // namespace relevio
