#pragma once

// A click as the window system delivers a person's click: to the window under the pointer, which drops it
// while another window is modal. QTest's clicks on a widget go to the widget directly, past that rule, so
// they cannot tell whether a window takes input.

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace dabir::test {

// Clicks `widget` (at `at`, its centre by default) through its window.
inline void clickThroughWindow(QWidget* widget, QPoint at = {}) {
    QVERIFY(widget);
    QWidget* window = widget->window();
    QVERIFY2(window->isVisible() && window->windowHandle(), "the widget's window is not shown");
    if (at.isNull())
        at = widget->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

}  // namespace dabir::test
