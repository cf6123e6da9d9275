#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace relevio {

// The offer of a newer version. The changelog comes from the update server: it is shown as plain
// text in a box that scrolls, so that neither markup nor a link in it does anything, and however
// long it is the dialog and its buttons stay on the screen.
class UpdateOfferDialog : public QDialog {
    Q_OBJECT
public:
    UpdateOfferDialog(const QString& installed_version, const QString& new_version, const QString& changelog,
                      QWidget* parent = nullptr);

    QLabel* summary_label() const { return summary_; }
    QPlainTextEdit* changelog_view() const { return changelog_; }
    QPushButton* accept_button() const { return accept_; }
    QPushButton* decline_button() const { return decline_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* summary_ = nullptr;
    QPlainTextEdit* changelog_ = nullptr;
    QPushButton* accept_ = nullptr;
    QPushButton* decline_ = nullptr;
};

} // namespace relevio
