#pragma once

#include "app/main_window.h"
#include "core/interactive_graphics_view.h"
#include "plan/plan_drawer_tab.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace relevio::tests {

// A headless main window on the plan tab, and real mouse and key events on its plan view.
struct PlanViewDriver {
    std::unique_ptr<MainWindow> window;
    PlanDrawerTab* tab = nullptr;

    void open(double zoom = 1.0) {
        window = std::make_unique<MainWindow>(QStringLiteral("Lexend"), true);
        window->tab_bar->setCurrentIndex(PLAN_TAB_INDEX);
        window->resize(1100, 800);
        window->show();
        // On failure this leaves open at once, before tab is set, while the calling test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        tab = window->plan_drawer_tab_widget;
        set_zoom(zoom);
    }

    // Scene (0, 0) at the viewport's top-left corner, `zoom` view pixels per scene unit.
    void set_zoom(double zoom) {
        // Replaces the former zoom instead of multiplying it. It precedes centerOn because the
        // scroll range depends on the scale.
        tab->plan_view->setTransform(QTransform::fromScale(zoom, zoom));
        tab->plan_view->centerOn(0, 0);
    }

    QWidget* viewport() const { return tab->plan_view->viewport(); }
    // Rounds to whole view pixels: at zoom 0.1, scene x 100 and 102 both land on pixel 10.
    QPoint at(QPointF scene_point) const { return tab->plan_view->mapFromScene(scene_point); }

    void send(QEvent::Type type, QPointF scene_point, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPointF position(at(scene_point));
        // A real press gives the view the keyboard focus, taking it from a panel field.
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            tab->plan_view->setFocus(Qt::MouseFocusReason);
        }
        QMouseEvent event(type, position, viewport()->mapToGlobal(position), button, buttons, modifiers);
        QApplication::sendEvent(viewport(), &event);
    }
    void press(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonPress, p, button, button);
    }
    void release(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        send(QEvent::MouseButtonRelease, p, button, Qt::NoButton);
    }
    void hover(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); }
    void drag_move(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); }
    void click(QPointF p, Qt::MouseButton button = Qt::LeftButton) {
        press(p, button);
        release(p, button);
    }
    void drag(QPointF from, QPointF to) {
        press(from);
        drag_move((from + to) / 2);
        drag_move(to);
        release(to);
    }
    void double_click(QPointF p) {
        press(p);
        release(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    // Through the plan view, as a key typed on the canvas travels.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(tab->plan_view, static_cast<Qt::Key>(key), modifiers);
    }
    void use(const char* tool_id) {
        if (QToolButton* button = tab->tool_buttons.value(QLatin1String(tool_id))) {
            button->click();
        }
    }
};

} // namespace relevio::tests
