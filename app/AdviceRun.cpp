// RunAdvice, the handler of runButton ("按钮1"): the gate, the fetch of every ticked
// instrument in list order with its advice, then the results phase. It runs inside the one
// click; its pauses dispatch window messages, so clicks that would disturb it are held off
// (app/RunHold.h), and a MainWindow closed meanwhile ends it at its next step.

#include "app/AdviceEngine.h"
#include "app/InstrumentTable.h"
#include "app/MainWindow.h"
#include "app/MainWindowAreas.h"
#include "app/ProgramState.h"
#include "app/QuoteFetch.h"
#include "app/RunHold.h"
#include "platform/winsys/WindowSystem.h"

namespace {

constexpr const char* kRefreshCaption = "【点击重新刷新结果】";
constexpr const char* kWaitStatus = "                 请等待云计算结果";
constexpr const char* kFetchBanner =
    "正在通过云计算获取当前市场实时价格，并进行云计算,请不要进行其他操作耐心等待,"
    "如果选择的货币兑比较多，请耐心等待。。\r\n"
    "             【专业的事情交给专业的团队来做】\r\n"
    "         【AI衡星，提供世界级最专业的外汇行情】\r\n"
    "         【我的投资我做主，让交易市场变的更简单】";
constexpr const char* kReadyStatus = "                 等待开始计算结果";
constexpr const char* kNothingTicked = "请选择你要加入的货币兑";

}  // namespace

void RunAdvice() {
    const RunPhase phase;
    const MainWindowControls& c = mainControls;
    ProgramState& state = *programState;

    c.adviceBuffer.BringToFront();
    c.adviceBuffer.SetVisible(true);
    if (c.runButton.Caption() == kRunButtonCaption) c.runButton.SetCaption(kRefreshCaption);
    c.waitingArea.SetContent("");
    c.priceArea.SetContent("");
    c.adviceBuffer.SetContent("");
    c.statusLabel.SetCaption(kWaitStatus);
    c.statusLabel.SetEnabled(false);
    state.waitingCount = 0;
    CountWaitingLines();

    if (!ServiceStatusGate()) return;

    c.fetchBanner.SetVisible(true);
    c.fetchBanner.SetContent(kFetchBanner);
    c.fetchBanner.SetEnabled(true);
    c.fetchBanner.SetTextColour(kBannerTextColour);
    c.fetchBanner.SetFontSize(27);
    c.fetchBanner.SetBackgroundColour(kBannerBackgroundColour);
    Pause(1000);
    if (!mainWindow.IsOpen()) return;

    MainWindowAreas areas;
    const int count = c.instrumentList.CheckListCount();
    for (state.listIndex = 1; state.listIndex <= count; ++state.listIndex) {
        Pause(100);
        if (!mainWindow.IsOpen()) return;
        const int index = state.listIndex - 1;
        if (!c.instrumentList.IsItemChecked(index)) continue;
        const InstrumentSpec* row = FindInstrument(c.instrumentList.CheckListItemText(index));
        if (row == nullptr) continue;
        state.requestUrl = quoteUrl(*row);
        FetchQuote();
        AdviseInstrument(*row, state.currentQuote, state.adviceValues, areas);
    }

    c.fetchBanner.SetVisible(false);
    CountWaitingLines();
    c.statusLabel.SetCaption(kReadyStatus);
    c.statusLabel.SetEnabled(true);
    c.statusLabel.SetFontSize(22);

    ShowResults();
    // A MainWindow closed by the version check or by the user shows nothing further.
    if (!mainWindow.IsOpen()) return;
    if (state.waitingCount == 0 || c.waitingArea.Content().empty())
        ShowMessageBox(kNothingTicked, MessageIcon::Warning);
}
