// Measures one advice run of all 44 instruments with its real pauses, against the services
// that the settings name (scripts/run-timing starts the demo services for it), under the
// offscreen platform with the message boxes recorded. Prints the run's duration from the
// click to the end of its handler, the fixed pauses, the sum of the run's 46 request times
// (each HttpRequest call, timed where the program makes it), their ratio, and the program's
// peak resident memory during the run. Exits with 1 when the ratio is above 1.05 or the run
// did not make its 46 requests. Not a test: run by scripts/run-timing.

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/MainWindow.h"
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/WindowSystem.h"
#include "platform/winsys/WindowSystemTesting.h"
#include "toolkit/HttpRequest.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFixedPausesMs = 1000 + 44 * 100 + 1000 + 2000;
constexpr double kRatioGoal = 1.05;

int requestCount = 0;
Clock::duration requestTime{};

// A line of /proc/self/status in kB ("VmHWM", "VmRSS"), or -1.
long StatusKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
    }
    return -1;
}

double Ms(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

// The link line routes the program's HttpRequest calls through here (-Wl,--wrap), so each
// request of the run is timed where the program makes it.
extern "C" Bytes __real__Z11HttpRequestRK15HttpRequestArgs(const HttpRequestArgs& args);
extern "C" Bytes __wrap__Z11HttpRequestRK15HttpRequestArgs(const HttpRequestArgs& args) {
    const Clock::time_point start = Clock::now();
    Bytes body = __real__Z11HttpRequestRK15HttpRequestArgs(args);
    requestTime += Clock::now() - start;
    ++requestCount;
    return body;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    WindowSystem windowSystem(argc, argv);
    RegisterWindowLayouts();

    DesktopRecording desktop;
    desktop.SetPausesWait(true);
    bool started = false;
    Clock::duration runTime{};
    long residentBeforeKb = -1;
    bool peakReset = false;
    desktop.OnCall([&](const DesktopCall& call) {
        // The usage tips: MainWindow is open and the loop is about to run.
        if (started || call.kind != DesktopCall::Kind::MessageBox || !mainWindow.IsOpen()) return;
        started = true;
        QTimer::singleShot(0, [&] {
            ToggleSelectAllInstruments();  // all 44 ticked
            requestCount = 0;
            requestTime = {};
            residentBeforeKb = StatusKb("VmRSS");
            // Writing 5 resets the peak resident size to the current one (Linux 4.0 and on).
            peakReset = static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5");
            const Clock::time_point start = Clock::now();
            qobject_cast<QAbstractButton*>(ObjectOf(mainControls.runButton))->click();
            runTime = Clock::now() - start;
            UnloadWindow(mainWindow);
        });
    });
    const int exitCode = StartProgram();
    const long peakKb = StatusKb("VmHWM");

    const double runMs = Ms(runTime);
    const double requestsMs = Ms(requestTime);
    const double ratio = runMs / (kFixedPausesMs + requestsMs);
    std::printf("run of 44 instruments:   %9.1f ms\n", runMs);
    std::printf("fixed pauses:            %9.1f ms (1000 + 44 x 100 + 1000 + 2000)\n",
                kFixedPausesMs);
    std::printf("its %2d request times:    %9.1f ms\n", requestCount, requestsMs);
    std::printf("run / (pauses + requests): %7.4f (goal <= %.2f)\n", ratio, kRatioGoal);
    std::printf("peak memory during the run: %.1f MiB resident (%.1f MiB before the click)%s\n",
                peakKb / 1024.0, residentBeforeKb / 1024.0,
                peakReset ? "" : "; the peak could not be reset: since start-up");
    // The release notes, the usage tips and the completion box.
    std::printf("message boxes recorded: %zu\n",
                desktop.CallsOf(DesktopCall::Kind::MessageBox).size());
    const bool ok = exitCode == 0 && requestCount == 46 && ratio <= kRatioGoal;
    if (requestCount != 46) std::printf("expected 46 requests\n");
    return ok ? 0 : 1;
}
