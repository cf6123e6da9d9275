#pragma once

#include "annotator/welcome_panel.h"
#include "ui/welcome_colors.h"

#include <QList>
#include <functional>
#include <memory>

class QFrame;
class QGridLayout;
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

    WelcomeScreenWidget(WelcomeServices services, QWidget* parent = nullptr);
    ~WelcomeScreenWidget() override;

    void arrange_cards() override;
    void load_recent_projects();

    // New, open, paste, guide.
    const QList<WelcomeCard*>& cards() const { return cards_; }
    QList<RecentProjectCard*> recent_cards() const;
    QFrame* recent_section() const { return recent_section_; }
    // How many rows the cards stand in now.
    int card_rows() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build_cards();
    QString icon_file(const QString& name) const;
    void open_recent_project(const QString& path);

    WelcomeServices services_;
    WelcomeColors colors_;
    std::unique_ptr<RecentProjectsManager> recent_projects_;
    QList<WelcomeCard*> cards_;
    QGridLayout* card_grid_ = nullptr;
    QFrame* recent_section_ = nullptr;
    QVBoxLayout* recent_list_ = nullptr;
};

} // namespace relevio
