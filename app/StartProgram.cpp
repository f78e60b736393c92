/*
 * Runs the program from creating its shared state to releasing it. The state and the settings must
 * be in place before MainWindow opens, because its handlers read both. The message loop then holds
 * StartProgram until the window closes, and a guard object does the release.
 */
#include "app/StartProgram.h"

#include "app/MainWindow.h"
#include "app/ProgramState.h"
#include "app/Settings.h"
#include "platform/winsys/WindowSystem.h"

namespace {

constexpr const char* kReleaseNotes =
    "优化了日内算法，并在计算结果中添加了，当前最高和最低价格，帮助用户更好的选择正确的入场时机，"
    "如果您有更好的意见或者建议，欢迎添加客服，并说出您的建议，我们会秉承认真的态度来学习"
    "【AI衡星，只为交易而生】";

// Runs ReleaseGlobals however StartProgram is left.
struct ReleaseAtExit {
    ReleaseAtExit() = default;
    // A copy would run the release a second time when it died.
    ReleaseAtExit(const ReleaseAtExit&) = delete;
    ReleaseAtExit& operator=(const ReleaseAtExit&) = delete;
    ~ReleaseAtExit() { ReleaseGlobals(); }
};

}  // namespace

int StartProgram() {
    CreateGlobalObjects();
    // Being a local object, it also releases when a later step throws and the exception is caught
    // further up.
    const ReleaseAtExit releaseAtExit;
    InitSettings();
    OpenMainWindow();
    RunMessageLoop(mainWindow);
    return 0;
}

void CreateGlobalObjects() { programState = std::make_unique<ProgramState>(); }

void InitSettings() {
    ShowMessageBox(kReleaseNotes, MessageIcon::Information);
    UseVisualStyle();
    settings.webSiteUrl = SettingValue(kWebSiteUrlSource);
    settings.serviceHost = SettingValue(kServiceHostSource);
    settings.programVersion = kProgramVersion;
    settings.quoteServiceHost = SettingValue(kQuoteServiceHostSource);
    settings.quoteOriginSite = SettingValue(kQuoteOriginSiteSource);
}

void ReleaseGlobals() {
    programState.reset();
    settings = Settings{};
    mainWindow = Window{};
    mainControls = MainWindowControls{};
}
