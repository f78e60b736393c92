// Saves a PNG screenshot of MainWindow after a finished run of several instruments against
// the demo services (in this process, on free loopback ports), made under the offscreen
// platform with the message boxes recorded and the pauses instant. Run by scripts/screenshot.
// Usage: run-screenshot <output folder>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/MainWindow.h"
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/WindowSystem.h"
#include "platform/winsys/WindowSystemTesting.h"
#include "tests/fake_services/FakeServices.h"

namespace {

// Instruments of every kind of demo day, names short and long: gold, WTI crude, the pound
// against the yen, the Canadian and US dollars and the Swiss franc, the dollar against the
// rand and the onshore yuan.
constexpr int kTicked[] = {0, 1, 2, 3, 4, 5, 6, 7, 32, 38};

bool saved = false;

void SaveWhenTheBarIsFull(const QString& path) {
    if (mainControls.progressBar.Position() < 100) {
        QTimer::singleShot(50, [path] { SaveWhenTheBarIsFull(path); });
        return;
    }
    QWidget* window = WidgetOf(mainWindow);
    saved = window != nullptr && window->grab().save(path);
    std::printf("%s %s\n", saved ? "saved" : "FAILED", qPrintable(QDir::cleanPath(path)));
    UnloadWindow(mainWindow);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    WindowSystem windowSystem(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: run-screenshot <output folder>\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());
    RegisterWindowLayouts();

    FakeServices services;  // the demo services, on free ports
    setenv("QA_SERVICE_HOST", services.StatusHost().c_str(), 1);
    setenv("QA_QUOTE_SERVICE_HOST", services.QuoteHost().c_str(), 1);
    setenv("QA_QUOTE_ORIGIN_SITE", ("https://" + services.QuoteHost()).c_str(), 1);
    setenv("QA_EXTRA_CA_FILE", FakeServices::CaFile().c_str(), 1);

    DesktopRecording desktop;
    bool started = false;
    const QString path = output.filePath(QStringLiteral("main-window-after-run.png"));
    desktop.OnCall([&](const DesktopCall& call) {
        // The usage tips: MainWindow is open and the loop is about to run.
        if (started || call.kind != DesktopCall::Kind::MessageBox || !mainWindow.IsOpen()) return;
        started = true;
        QTimer::singleShot(0, [path] {
            for (int item : kTicked) mainControls.instrumentList.SetItemChecked(item, true);
            qobject_cast<QAbstractButton*>(ObjectOf(mainControls.runButton))->click();
            SaveWhenTheBarIsFull(path);
        });
    });
    const int exitCode = StartProgram();
    return exitCode == 0 && saved ? 0 : 1;
}
