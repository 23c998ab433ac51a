/*
 * Fits a window into the free area of its screen by shrinking it first and moving it second, since
 * the allowed positions depend on the final outer size.
 */
#include "app/KeepOnScreen.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

void KeepOnScreen(QWidget* window)
{
    const QRect frame = window->frameGeometry();
    // Finds no screen when the window's centre lies outside all of them.
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect free = screen->availableGeometry();
    // The frame (title bar and borders) counts: its size beyond the client area.
    const QSize margins = frame.size() - window->size();
    QSize size = window->size();
    size.setWidth(std::min(size.width(), free.width() - margins.width()));
    size.setHeight(std::min(size.height(), free.height() - margins.height()));
    if (size != window->size())
        window->resize(size);
    const QSize outer = size + margins;
    // With a free area from 0 to 1920 and an outer width of 500, x = 1700 becomes 1420. The size
    // limit above keeps the upper bound from falling below the lower one.
    const int x = std::clamp(frame.x(), free.left(), free.left() + free.width() - outer.width());
    const int y = std::clamp(frame.y(), free.top(), free.top() + free.height() - outer.height());
    if (x != frame.x() || y != frame.y())
        window->move(x, y);
}

void KeepOnScreenWhenFloating(QDockWidget* dock)
{
    QObject::connect(dock, &QDockWidget::topLevelChanged, dock, [dock](bool floating) {
        if (floating)
            QTimer::singleShot(0, dock, [dock] { KeepOnScreen(dock); });
    });
}
