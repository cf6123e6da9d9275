#include "ui/welcome_screen_widget.h"

#include "base/app_constants.h"
#include "base/app_settings_manager.h"
#include "base/json.h"
#include "base/resources.h"
#include "project/project_manager.h"
#include "project/recent_projects_manager.h"
#include "ui/recent_project_card.h"
#include "ui/welcome_card.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace relevio {

namespace {

struct WelcomeCardEntry {
    const char* title;
    const char* description;
    const char* icon_name;
};

// New, open, paste, guide: the order of the single row.
const WelcomeCardEntry WELCOME_CARDS[] = {
    {"Nouveau Projet", "Créer un projet vierge", "add-circle"},
    {"Ouvrir Projet", "Charger un projet existant", "open-folder"},
    {"Coller Image", "Importer depuis le presse-papiers", "image"},
    {"Guide", "Découvrir les fonctionnalités", "search"},
};

QLabel* centred_label(const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style + QStringLiteral(" background: transparent; border: none;"));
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
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 25, 30, 20);
    layout->setSpacing(20);
    layout->setAlignment(Qt::AlignCenter);

    QLabel* title =
        centred_label(QStringLiteral("Relevio"),
                      QStringLiteral("font-size: 32px; font-weight: 700; color: %1; margin-bottom: 8px;")
                          .arg(colors_.text_main),
                      this);
    title->setObjectName(QStringLiteral("WelcomeTitle"));
    layout->addWidget(title);
    QLabel* subtitle = centred_label(
        QStringLiteral("Version %1 • Prêt à créer").arg(QLatin1String(CURRENT_VERSION)),
        QStringLiteral("font-size: 13px; color: %1; margin-bottom: 25px;").arg(colors_.text_dim), this);
    subtitle->setObjectName(QStringLiteral("WelcomeSubtitle"));
    layout->addWidget(subtitle);

    card_grid_ = new QGridLayout;
    card_grid_->setSpacing(20);
    card_grid_->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(card_grid_);
    build_cards();

    recent_section_ = new QFrame(this);
    recent_section_->setObjectName(QStringLiteral("RecentProjectsSection"));
    recent_section_->setMinimumHeight(50);
    recent_section_->setMaximumHeight(60);
    auto* section_layout = new QVBoxLayout(recent_section_);
    section_layout->setContentsMargins(12, 6, 12, 6);
    section_layout->setSpacing(4);
    auto* section_title = new QLabel(QStringLiteral("📋 Projets récents"), recent_section_);
    section_title->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: %1; background: transparent; border: none;")
            .arg(colors_.text_main));
    section_layout->addWidget(section_title);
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
    recent_list_->setSpacing(8);
    recent_list_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    section_layout->addWidget(scroll);
    layout->addWidget(recent_section_);

    QLabel* tip =
        centred_label(QStringLiteral("💡 Astuce : Utilisez Ctrl+V pour coller une image rapidement"),
                      QStringLiteral("font-size: 11px; color: %1; font-style: italic; margin-top: 20px;")
                          .arg(colors_.text_dim),
                      this);
    tip->setObjectName(QStringLiteral("WelcomeTip"));
    layout->addWidget(tip);

    load_recent_projects();
    arrange_cards();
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

void WelcomeScreenWidget::arrange_cards() {
    for (WelcomeCard* card : cards_) {
        card_grid_->removeWidget(card);
    }
    int available = width() > 0 ? width() : 800;
    if (const QWidget* parent = parentWidget()) {
        const int parent_room = parent->width() - 40;
        if (parent_room > 0 && parent_room < available) {
            available = parent_room;
        }
    }
    if (available < TWO_ROWS_BELOW_WIDTH) {
        for (int i = 0; i < cards_.size(); ++i) {
            card_grid_->addWidget(cards_[i], i / 2, i % 2);
        }
    } else {
        for (int i = 0; i < cards_.size(); ++i) {
            card_grid_->addWidget(cards_[i], 0, i);
        }
    }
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
    const Json entries = recent_projects_ ? recent_projects_->get_recent_projects() : Json::array();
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
            recent_list_->parentWidget());
        connect(card, &RecentProjectCard::clicked, this, &WelcomeScreenWidget::open_recent_project);
        recent_list_->addWidget(card);
    }
    recent_list_->addStretch();
}

void WelcomeScreenWidget::open_recent_project(const QString& path) {
    if (!QFileInfo::exists(path)) {
        return;
    }
    if (services_.project) {
        services_.project->validate_and_open_project(path);
    }
    load_recent_projects();
}

void WelcomeScreenWidget::resizeEvent(QResizeEvent* event) {
    WelcomePanel::resizeEvent(event);
    arrange_cards();
}

} // namespace relevio
