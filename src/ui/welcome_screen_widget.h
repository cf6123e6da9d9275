#pragma once

#include "annotator/welcome_panel.h"
#include "base/json.h"
#include "ui/welcome_colors.h"

#include <QList>
#include <functional>
#include <memory>

class QFrame;
class QGridLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace relevio {

class AppSettingsManager;
class ProjectManager;
class RecentProjectCard;
class RecentProjectsManager;
class WelcomeCard;

// What the welcome screen's cards reach; a missing piece makes its card do nothing.
struct WelcomeServices {
    AppSettingsManager* settings = nullptr;
    ProjectManager* project = nullptr;
    // The clipboard image import, telling the user when there is no image.
    std::function<void()> paste_image;
    // The user guide.
    std::function<void()> show_guide;
    // The main window's icon file for a name (used when the welcome folder has none).
    std::function<QString(const QString& name)> window_icon_path;
};

// The panel shown over the empty annotator canvas: title and version, four action cards, the
// recent projects and a tip.
class WelcomeScreenWidget : public WelcomePanel {
    Q_OBJECT
public:
    // Below this width the four cards stand in two rows of two.
    static constexpr int TWO_ROWS_BELOW_WIDTH = 700;
    // Below this width two cards side by side would not fit (a canvas squeezed between its docks in
    // a small window): they stand one under the other and the content scrolls.
    static constexpr int ONE_COLUMN_BELOW_WIDTH = 380;

    WelcomeScreenWidget(WelcomeServices services, QWidget* parent = nullptr);
    ~WelcomeScreenWidget() override;

    void arrange_cards() override;
    bool shows_current_state() const override;
    void load_recent_projects();

    // New, open, paste, guide.
    const QList<WelcomeCard*>& cards() const { return cards_; }
    QList<RecentProjectCard*> recent_cards() const;
    QFrame* recent_section() const { return recent_section_; }
    // How many rows the cards stand in now.
    int card_rows() const;
    // How many whole recent project cards the section has room for (the list scrolls to the rest).
    int recent_rows() const { return recent_rows_; }
    // True when the height is too short for the full spacing and the tighter one is used.
    bool is_compact() const { return compact_; }
    // The whole content scrolls when even the compact arrangement is taller than the room.
    QScrollArea* scroll_area() const { return scroll_; }

    // The content's natural size: its width, and its height at the width the panel will take.
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_cards();
    QFrame* build_recent_section();
    void fit_to_height();
    void apply_spacing(bool compact);
    void size_recent_section(int rows);
    void size_cards(int columns);
    int available_width() const;
    int available_height() const;
    int content_height_for(int width) const;
    QString icon_file(const QString& name) const;
    // A project whose file is gone is said so, with the offer to take it off the list.
    void open_recent_project(const QString& path);
    // The recent projects, each with whether its file is there ("present").
    Json shown_entries() const;

    WelcomeServices services_;
    WelcomeColors colors_;
    std::unique_ptr<RecentProjectsManager> recent_projects_;
    // The recent projects the panel shows, to tell whether it is still current (the theme is
    // the colours').
    Json shown_recent_;
    bool spacing_applied_ = false;
    struct Arrangement {
        int width = -1;
        int height = -1;
        int recent_items = -1;
        bool scroll_bar = false;
        bool operator==(const Arrangement&) const = default;
    };
    Arrangement arranged_for_;
    QList<WelcomeCard*> cards_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* content_layout_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* tip_ = nullptr;
    QGridLayout* card_grid_ = nullptr;
    QFrame* recent_section_ = nullptr;
    QLabel* recent_title_ = nullptr;
    QScrollArea* recent_scroll_ = nullptr;
    QVBoxLayout* recent_list_ = nullptr;
    bool compact_ = false;
    int recent_rows_ = 0;
    bool fitting_ = false;
};

} // namespace relevio
