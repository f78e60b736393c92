// Measures the program's start: from the moment the process was launched to MainWindow first
// painted (message boxes recorded, not shown), and the memory then. Run by
// scripts/startup-time. Usage: startup-probe <launch time, ns since the epoch>

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/MainWindow.h"
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/WindowSystem.h"
#include "platform/winsys/WindowSystemTesting.h"

namespace {

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// "VmRSS" or "VmHWM" of this process, in kB.
long StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0)
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return -1;
}

long long launchNs = 0;
long long mainNs = 0;

class FirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Measured once the paint has been delivered.
            QTimer::singleShot(0, [] {
                const long long now = NowNs();
                std::printf("main window shown: %.1f ms after launch (%.1f ms after main)\n",
                            (now - launchNs) / 1e6, (now - mainNs) / 1e6);
                std::printf("memory after start-up: VmRSS %.1f MB, peak %.1f MB\n",
                            StatusKb("VmRSS") / 1024.0, StatusKb("VmHWM") / 1024.0);
                UnloadWindow(mainWindow);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    mainNs = NowNs();
    launchNs = argc > 1 ? std::atoll(argv[1]) : mainNs;
    WindowSystem windowSystem(argc, argv);
    RegisterWindowLayouts();
    FirstPaint firstPaint;
    DesktopRecording desktop;
    desktop.OnCall([&](const DesktopCall& call) {
        if (call.kind == DesktopCall::Kind::MessageBox && mainWindow.IsOpen()) {
            WidgetOf(mainWindow)->installEventFilter(&firstPaint);
        }
    });
    const int exitCode = StartProgram();
    std::printf("exit code %d\n", exitCode);
    return exitCode;
}
