/*
 * Maps two layout names to functions that fill a given window, which owns the widgets once the Ui
 * temporary is gone.
 */
#include "tests/platform/winsys/TestLayouts.h"

#include <QMainWindow>

#include "platform/winsys/LayoutRegistry.h"
#include "ui_TestDialog.h"
#include "ui_TestWindow.h"

void RegisterTestLayouts() {
    RegisterLayout("TestWindow", [](QMainWindow* window) { Ui::TestWindow().setupUi(window); });
    RegisterLayout("TestDialog", [](QMainWindow* window) { Ui::TestDialog().setupUi(window); });
}
