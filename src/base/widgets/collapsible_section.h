#pragma once

#include <QWidget>

class QToolButton;

namespace relevio {

// A palette section: a checkable header with an arrow above content that it shows or hides.
class CollapsibleSection : public QWidget {
    Q_OBJECT
public:
    CollapsibleSection(const QString& title, QWidget* content, bool expanded, QWidget* parent = nullptr);

    bool is_expanded() const { return expanded_; }
    void set_expanded(bool expanded);
    QToolButton* header() const { return header_; }
    QWidget* content() const { return content_; }

Q_SIGNALS:
    void toggled(bool expanded);

private:
    QToolButton* header_;
    QWidget* content_;
    bool expanded_;
};

} // namespace relevio
