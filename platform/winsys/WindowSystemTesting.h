#pragma once

// For tests only: the Qt objects beneath the window layer's handles, so a test can find
// controls by objectName, click them with QTest and grab screenshots. The application never
// includes this.

#include <QObject>
#include <QWidget>

#include "platform/winsys/WindowSystem.h"

// The window's top-level widget, or nullptr once it has been destroyed.
[[nodiscard]] QWidget* WidgetOf(const Window& window);

// The Qt object of the control, or nullptr when the handle names nothing.
[[nodiscard]] QObject* ObjectOf(const Control& control);
