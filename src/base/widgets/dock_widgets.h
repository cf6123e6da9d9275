#pragma once

#include <QDockWidget>
#include <QPointer>

class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

namespace relevio {

// A dock whose content sits in a frameless scroll area. The content widget is swapped on every
// tab change; the tabs own their palettes, so a replaced widget is detached, never destroyed.
class ScrollingDockWidget : public QDockWidget {
    Q_OBJECT
public:
    ScrollingDockWidget(const QString& title, const QString& object_name, QWidget* parent = nullptr);

    void set_content_widget(QWidget* widget);
    QWidget* content_widget() const { return content_; }
    QScrollArea* scroll_area() const { return scroll_area_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QScrollArea* scroll_area_;
    QWidget* holder_;
    QVBoxLayout* layout_;
    QPointer<QWidget> content_;
    QPointer<QPropertyAnimation> fade_;
};

class ToolsDockWidget : public ScrollingDockWidget {
    Q_OBJECT
public:
    explicit ToolsDockWidget(const QString& title, QWidget* parent = nullptr);
};

class PropertiesDockWidget : public ScrollingDockWidget {
    Q_OBJECT
public:
    explicit PropertiesDockWidget(const QString& title, QWidget* parent = nullptr);

Q_SIGNALS:
    void widthChanged(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace relevio
