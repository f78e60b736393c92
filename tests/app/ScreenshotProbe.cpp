// Saves PNG screenshots of MainWindow (as it opens, and with sample lines in its areas) and of
// both contact windows, made under the offscreen platform. Run by scripts/screenshot.
// Usage: ui-screenshots <output folder>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "app/AdviceEngine.h"
#include "app/InstrumentTable.h"
#include "app/MainWindow.h"
#include "app/MainWindowAreas.h"
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/WindowSystem.h"
#include "platform/winsys/WindowSystemTesting.h"

namespace {

QDir output;
bool allSaved = true;

void Save(QWidget* window, const char* name) {
    const QString path = output.filePath(QString::fromLatin1(name));
    const bool saved = window != nullptr && window->grab().save(path);
    allSaved = allSaved && saved;
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(QDir::cleanPath(path)));
}

// Shoots the modal window that `open` shows, then closes it.
void ShootModal(void (*open)(), const char* name) {
    QTimer::singleShot(0, [name] {
        QWidget* modal = QApplication::activeModalWidget();
        Save(modal, name);
        if (modal != nullptr) modal->close();
    });
    open();
}

// Price lines from the advice engine (padded by GBK bytes for the fixed-width font) and
// coloured suggestion lines as the results display shows them.
void FillSampleLines() {
    MainWindowAreas areas;
    AdviceWorkingValues values;
    const struct {
        const char* name;
        Quote quote;
    } samples[] = {
        {"现货黄金", {"2650.12", "2650.52", "2641.3", "2640.8", "2655.9", "2636.1"}},
        {"WTI 原油", {"71.52", "71.56", "71.2", "71.05", "71.9", "70.88"}},
        {"美元南非兰特", {"18.2301", "18.2411", "18.1902", "18.1876", "18.2533", "18.1544"}},
        {"美元在岸人民币", {"7.2301", "7.2311", "7.2288", "7.2279", "7.2355", "7.2241"}},
    };
    for (const auto& sample : samples) {
        AdviseInstrument(*FindInstrument(sample.name), sample.quote, values, areas);
    }
    mainControls.priceArea.SetFontSize(9);
    mainControls.resultView.SetCaretFormat({"宋体", 12, 0x0000FF});
    mainControls.resultView.SetSelectedText(
        "现货黄金        当前建议：【做多 - 推荐入场价格】：2651.8652 当前价格：2650.12\r\n");
    mainControls.resultView.SetCaretFormat({"宋体", 12, 0x80E000});
    mainControls.resultView.SetSelectedText(
        "美元南非兰特    当前建议：【做空 - 推荐入场价格】：18.1174 当前价格：18.2411\r\n");
    mainControls.resultView.SetCaretFormat({"宋体", 12, 0xFF0090});
    mainControls.resultView.SetSelectedText(
        "美元在岸人民币  当前建议：【不建议在次操作】 因为今天最高价格：7.2355\r\n");
    mainControls.resultView.SetCaretFormat({"宋体", 12, kDefaultColour});
    mainControls.resultView.SetSelectedText(
        "WTI 原油        当前建议：【目前不建议做任何操作，静观行情变化，行情瞬息万变】\r\n");
    // As after a run: the banners and the plain suggestion buffer hidden.
    mainControls.fetchBanner.SetVisible(false);
    mainControls.adviceBuffer.SetVisible(false);
    mainControls.computeBanner.SetVisible(false);
    mainControls.progressBar.SetPosition(64);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    WindowSystem windowSystem(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui-screenshots <output folder>\n");
        return 2;
    }
    output = QDir(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());
    RegisterWindowLayouts();

    DesktopRecording desktop;
    desktop.OnCall([](const DesktopCall& call) {
        // The usage tips: MainWindow is open and the loop is about to run.
        if (call.kind != DesktopCall::Kind::MessageBox || !mainWindow.IsOpen()) return;
        QTimer::singleShot(0, [] {
            Save(WidgetOf(mainWindow), "main-window.png");
            ShootModal(ShowContactQqWindow, "contact-qq-window.png");
            ShootModal(ShowContactWeChatWindow, "contact-wechat-window.png");
            FillSampleLines();
            Save(WidgetOf(mainWindow), "main-window-sample-lines.png");
            UnloadWindow(mainWindow);
        });
    });
    const int exitCode = StartProgram();
    return exitCode == 0 && allSaved ? 0 : 1;
}
