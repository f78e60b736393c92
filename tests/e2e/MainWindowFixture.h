#pragma once

// MainWindow open on real widgets under the offscreen platform, pointed at the demo and test
// services, with every message box, browser call and pause recorded (pauses return at once).
// A test ticks items, clicks the buttons as a user does and reads back what the run left:
// the recorded calls, the services' log at each call, and every insert into resultView.

#include <QAbstractButton>
#include <QMainWindow>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "app/ProgramState.h"
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/runtime/TextServices.h"
#include "platform/winsys/DesktopRecording.h"
#include "platform/winsys/QtText.h"
#include "platform/winsys/WindowSystemTesting.h"
#include "tests/e2e/ServicesFixture.h"

// The pauses of a whole run: the fetch banner's, one per list item, then the results phase's.
inline std::vector<int> FullRunPauses() {
    std::vector<int> pauses{1000};
    pauses.insert(pauses.end(), 44, 100);
    pauses.push_back(1000);
    pauses.push_back(2000);
    return pauses;
}

// The index of the first pause of the results phase in a run's pauses.
inline constexpr int kFirstResultsPause = 45;

class MainWindowRun : public WithServices {
  protected:
    static void SetUpTestSuite() {
        WithServices::SetUpTestSuite();
        RegisterWindowLayouts();
    }

    void SetUp() override {
        CreateGlobalObjects();
        {
            DesktopRecording startUp;  // the release notes and the usage tips
            InitSettings();
            OpenMainWindow();
        }
        PointSettingsAtServices();
        ASSERT_TRUE(mainWindow.IsOpen());
        window_ = qobject_cast<QMainWindow*>(WidgetOf(mainWindow));
        ASSERT_NE(window_, nullptr);
        desktop_ = std::make_unique<DesktopRecording>();
        desktop_->OnCall([this](const DesktopCall& call) { Seen(call); });
        // Every change of resultView's text, as the user would see it grow.
        auto* view = Widget<QTextEdit>("超级编辑框1");
        ASSERT_NE(view, nullptr);
        QObject::connect(view, &QTextEdit::textChanged, view, [this] {
            const Text content = mainControls.resultView.Content();
            if (!content.empty() && (resultViews_.empty() || resultViews_.back() != content))
                resultViews_.push_back(content);
        });
    }

    void TearDown() override {
        desktop_.reset();
        UnloadWindow(mainWindow);
        ReleaseGlobals();
    }

    template <typename T = QWidget>
    T* Widget(const char* layoutName) const {
        return window_ != nullptr ? window_->findChild<T*>(GbkToQString(layoutName)) : nullptr;
    }

    // Ticks the items of instrumentList (from 0), as a set-up step.
    static void Tick(std::initializer_list<int> items) {
        for (int item : items) mainControls.instrumentList.SetItemChecked(item, true);
    }

    // A user's click on a visible button; returns once its handler has returned.
    void Click(const char* layoutName) const {
        auto* button = Widget<QAbstractButton>(layoutName);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Runs `action` right after the pause of that index (from 0) is recorded, as if it had
    // happened while the program waited there.
    void AtPause(int index, std::function<void()> action) { atPause_[index] = std::move(action); }
    // Runs `action` right after each message box is recorded.
    void AtMessageBox(std::function<void(const DesktopCall&)> action) {
        atBox_ = std::move(action);
    }

    [[nodiscard]] std::vector<int> Pauses() const {
        std::vector<int> pauses;
        for (const DesktopCall& call : desktop_->CallsOf(DesktopCall::Kind::Pause))
            pauses.push_back(call.milliseconds);
        return pauses;
    }
    [[nodiscard]] std::vector<DesktopCall> Boxes() const {
        return desktop_->CallsOf(DesktopCall::Kind::MessageBox);
    }
    [[nodiscard]] static std::vector<Text> LinesOf(const Control& area) {
        return SplitText(area.Content(), "\r\n");
    }

    std::unique_ptr<DesktopRecording> desktop_;
    QMainWindow* window_ = nullptr;
    std::vector<std::size_t> logSizeAtPause_;  // the services' log size at each pause
    std::vector<Text> resultViews_;            // resultView's text after each change

  private:
    void Seen(const DesktopCall& call) {
        if (call.kind == DesktopCall::Kind::Pause) {
            const int index = static_cast<int>(logSizeAtPause_.size());
            logSizeAtPause_.push_back(services_.Log().size());
            if (const auto found = atPause_.find(index); found != atPause_.end()) found->second();
        }
        if (call.kind == DesktopCall::Kind::MessageBox && atBox_) atBox_(call);
    }

    std::map<int, std::function<void()>> atPause_;
    std::function<void(const DesktopCall&)> atBox_;
};
