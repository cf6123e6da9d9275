#pragma once

#include "ui/welcome_colors.h"

#include <QFrame>

namespace relevio {

// One recent project on the welcome screen: its name above its full path, said to be missing when
// the file is not there; a left press emits clicked(path).
class RecentProjectCard : public QFrame {
    Q_OBJECT
public:
    RecentProjectCard(const QString& path, const QString& name, const WelcomeColors& colors,
                      QWidget* parent = nullptr, bool missing = false);

    const QString& path() const { return path_; }
    const QString& name() const { return name_; }

Q_SIGNALS:
    void clicked(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString path_;
    QString name_;
};

} // namespace relevio
