/*
 * Unwraps window-layer handles into the Qt objects beneath them, giving nullptr for an empty
 * handle or a destroyed object.
 */
#include "platform/winsys/WindowSystemTesting.h"

#include "platform/winsys/WindowSystemDetail.h"

QWidget* WidgetOf(const Window& window) {
    const auto& state = WindowAccess::StateOf(window);
    return state ? state->widget.data() : nullptr;
}

QObject* ObjectOf(const Control& control) {
    const auto& ref = ControlAccess::RefOf(control);
    return ref ? ref->object.data() : nullptr;
}
