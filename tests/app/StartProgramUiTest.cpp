// The program's start-up and exit on real widgets under the offscreen platform, with the
// message boxes recorded: the order of the steps, the settings, and exit code 0 with the
// globals released once MainWindow is closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "app/ProgramState.h"
#include "app/Settings.h"
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/WindowSystemTesting.h"
#include "tests/support/GbkAssert.h"

namespace {

// Runs the whole StartProgram once, and InitSettings over a table of environment values. In the
// first test the recorder's callback does the watching: at each desktop call it stores the
// program's state as a Step, and at the usage tips it queues the closing of MainWindow, which lets
// StartProgram return. The steps are then checked in order, followed by the state left behind.
constexpr const char* kReleaseNotes =
    "优化了日内算法，并在计算结果中添加了，当前最高和最低价格，帮助用户更好的选择正确的入场时机，"
    "如果您有更好的意见或者建议，欢迎添加客服，并说出您的建议，我们会秉承认真的态度来学习"
    "【AI衡星，只为交易而生】";

// Hidden top-level widgets may exist and do not count; only shown ones do.
bool AnyWindowVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) return true;
    }
    return false;
}

// What the user meets at one recorded call, in the order met.
struct Step {
    DesktopCall call;
    bool mainWindowOpen;
    bool anyWindowVisible;
    bool globalsExist;
    int titleClockPeriod;
    // A copy, because the global settings are filled between the steps and released at the end.
    Settings settingsThen;
};

TEST(StartProgram, ReleaseNotesStyleMainWindowTipsThenExitZeroOnClose) {
    RegisterWindowLayouts();
    DesktopRecording desktop;
    std::vector<Step> steps;
    // QPointer turns null when the widget is deleted, which is how the end of the test tells a
    // destroyed window from a closed one.
    QPointer<QWidget> mainWidget;
    desktop.OnCall([&](const DesktopCall& call) {
        steps.push_back({call, mainWindow.IsOpen(), AnyWindowVisible(), programState != nullptr,
                         mainControls.titleClockTimer.Period(), settings});
        // The release notes are a message box too, but come before MainWindow is open, so only the
        // usage tips pass this test. The close is queued because the event loop is not running
        // yet.
        if (call.kind == DesktopCall::Kind::MessageBox && mainWindow.IsOpen()) {
            mainWidget = WidgetOf(mainWindow);
            // The user reads the tips, then closes MainWindow as with the caption bar's X.
            QTimer::singleShot(0, [&] { mainWidget->close(); });
        }
    });

    // Blocks until the queued close ends the event loop.
    const int exitCode = StartProgram();

    EXPECT_EQ(exitCode, 0);
    // Fatal, since the checks below index steps 0 to 3.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].call.kind, DesktopCall::Kind::MessageBox);
    EXPECT_GBK_EQ(steps[0].call.text, kReleaseNotes);
    EXPECT_EQ(steps[0].call.icon, MessageIcon::Information);
    EXPECT_FALSE(steps[0].anyWindowVisible);  // before any window
    EXPECT_TRUE(steps[0].globalsExist);
    EXPECT_GBK_EQ(steps[0].settingsThen.programVersion, "");  // settings come after the box

    EXPECT_EQ(steps[1].call.kind, DesktopCall::Kind::VisualStyle);  // InitSettings
    EXPECT_FALSE(steps[1].mainWindowOpen);
    EXPECT_EQ(steps[2].call.kind, DesktopCall::Kind::VisualStyle);  // OnMainWindowCreated
    EXPECT_TRUE(steps[2].mainWindowOpen);
    EXPECT_GBK_EQ(steps[2].settingsThen.programVersion, "1.0.2");

    EXPECT_EQ(steps[3].call.kind, DesktopCall::Kind::MessageBox);  // the usage tips
    EXPECT_EQ(steps[3].call.icon, MessageIcon::Information);
    EXPECT_TRUE(steps[3].call.text.starts_with("亚盘、欧盘、美盘"));
    EXPECT_TRUE(steps[3].mainWindowOpen);
    EXPECT_TRUE(steps[3].anyWindowVisible);
    EXPECT_EQ(steps[3].titleClockPeriod, 1000);

    // Exit: the loop has ended, MainWindow is gone and the globals are released.
    EXPECT_TRUE(mainWidget.isNull());
    EXPECT_FALSE(mainWindow.IsOpen());
    EXPECT_EQ(programState, nullptr);
    EXPECT_GBK_EQ(settings.webSiteUrl, "");
}

TEST(InitSettings, CompiledInDefaultsAndTheirEnvironmentVariables) {
    struct Row {
        const char* name;
        const char* variable;
        const char* value;  // nullptr: unset
        // A pointer to member, so each row names the field that its variable is meant to fill.
        Text Settings::*setting;
        const char* expected;
    };
    const Row rows[] = {
        {"web site default", "QA_WEB_SITE_URL", nullptr, &Settings::webSiteUrl,
         "http://127.0.0.1:18080/"},
        {"web site set", "QA_WEB_SITE_URL", "http://example.test/", &Settings::webSiteUrl,
         "http://example.test/"},
        {"web site empty", "QA_WEB_SITE_URL", "", &Settings::webSiteUrl, "http://127.0.0.1:18080/"},
        {"status default", "QA_SERVICE_HOST", nullptr, &Settings::serviceHost, "127.0.0.1:18081"},
        {"status set", "QA_SERVICE_HOST", "127.0.0.1:9", &Settings::serviceHost, "127.0.0.1:9"},
        {"quotes default", "QA_QUOTE_SERVICE_HOST", nullptr, &Settings::quoteServiceHost,
         "127.0.0.1:18443"},
        {"quotes set", "QA_QUOTE_SERVICE_HOST", "quotes.test:8443", &Settings::quoteServiceHost,
         "quotes.test:8443"},
        {"origin default", "QA_QUOTE_ORIGIN_SITE", nullptr, &Settings::quoteOriginSite,
         "https://127.0.0.1:18443"},
        {"origin set", "QA_QUOTE_ORIGIN_SITE", "https://quotes.test", &Settings::quoteOriginSite,
         "https://quotes.test"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Removing the variable keeps a value from the caller's environment out of the default
        // rows. An empty web site variable is set, yet still yields the default.
        if (row.value == nullptr) {
            unsetenv(row.variable);
        } else {
            setenv(row.variable, row.value, 1);
        }
        // Takes the visual style call that InitSettings makes each time.
        DesktopRecording desktop;
        InitSettings();
        EXPECT_GBK_EQ(settings.*row.setting, row.expected);
        EXPECT_GBK_EQ(settings.programVersion, "1.0.2");
        unsetenv(row.variable);
    }
    // Settings are global; a later test may rely on them being empty, as the start-up test does
    // for programVersion at its first step.
    settings = Settings{};
}

}  // namespace
