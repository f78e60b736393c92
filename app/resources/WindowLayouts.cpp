#include "app/resources/WindowLayouts.h"

#include <QMainWindow>

#include "platform/winsys/LayoutRegistry.h"
#include "ui_ContactQqWindow.h"
#include "ui_ContactWeChatWindow.h"
#include "ui_MainWindow.h"

void RegisterWindowLayouts() {
    // The pictures live in a static library: name their initialiser so the linker keeps it.
    Q_INIT_RESOURCE(resources);
    RegisterLayout(kMainWindowLayout,
                   [](QMainWindow* window) { Ui::MainWindow().setupUi(window); });
    RegisterLayout(kContactQqWindowLayout,
                   [](QMainWindow* window) { Ui::ContactQqWindow().setupUi(window); });
    RegisterLayout(kContactWeChatWindowLayout,
                   [](QMainWindow* window) { Ui::ContactWeChatWindow().setupUi(window); });
}
