/*
 * Connects the main window's controls to their handlers and holds the handlers for the menu, the
 * timers, the check list and the clearing of the areas. OpenMainWindow has the window built, and
 * its callback fills the two globals mainWindow and mainControls before anything else uses them.
 * From then on the handlers reach the controls through mainControls, and the waiting lines and
 * their count through programState. Button captions double as state: the select-all button's
 * caption decides what its next click does.
 */
#include "app/MainWindow.h"

#include "app/InstrumentTable.h"
#include "app/ProgramState.h"
#include "app/RunHold.h"
#include "app/Settings.h"
#include "app/resources/WindowLayouts.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextServices.h"

Window mainWindow;
MainWindowControls mainControls;

namespace {

// Pairs a member of MainWindowControls with its name in the layout, so one loop can fill the whole
// struct.
struct ControlName {
    Control MainWindowControls::*role;
    const char* layoutName;
};

// A control added to MainWindowControls needs a row here too, otherwise its handle is never looked
// up and its member stays as constructed.
constexpr ControlName kControlNames[] = {
    {&MainWindowControls::instrumentListCaption, "标签1"},
    {&MainWindowControls::instrumentList, "选择列表框1"},
    {&MainWindowControls::runButton, "按钮1"},
    {&MainWindowControls::selectAllButton, "按钮5"},
    {&MainWindowControls::clearButton, "按钮3"},
    {&MainWindowControls::statusLabel, "标签9"},
    {&MainWindowControls::showResultsButton, "按钮6"},
    {&MainWindowControls::waitingCountLabel, "标签2"},
    {&MainWindowControls::headerLabel, "标签4"},
    {&MainWindowControls::waitingArea, "编辑框1"},
    {&MainWindowControls::priceArea, "编辑框3"},
    {&MainWindowControls::fetchBanner, "编辑框4"},
    {&MainWindowControls::noticeLabel, "标签3"},
    {&MainWindowControls::computeBanner, "编辑框2"},
    {&MainWindowControls::resultView, "超级编辑框1"},
    {&MainWindowControls::adviceBuffer, "编辑框5"},
    {&MainWindowControls::progressBar, "进度条1"},
    {&MainWindowControls::progressTimer, "时钟1"},
    {&MainWindowControls::titleClockTimer, "时钟2"},
    {&MainWindowControls::contactQqMenuItem, "客服QQ"},
    {&MainWindowControls::contactWeChatMenuItem, "客服微信"},
    {&MainWindowControls::visitSiteMenuItem, "访问官网"},
    {&MainWindowControls::warningMenuItem, "软件警告"},
    {&MainWindowControls::helpMenuItem, "查看帮助"},
};

constexpr const char* kLayoutTitle = "鲸境-衡星外汇预测VIP软件";
constexpr const char* kSelectAllCaption = "全部选择";
constexpr const char* kUnselectAllCaption = "取消全选";

constexpr const char* kUsageTips =
    "亚盘、欧盘、美盘，可能每个时间段所推荐的实时入场价格都不一样，合理控制仓位，做盘的时候最好和"
    "大数据推送入场价位越接近越好，这样可以获得更高的利润，止盈止损都是由大数据经过演算出来的结果，"
    "并不代表最后百分百的结果，市场行情大多【消息面 > 资金面 > 基本面 > 技术面】，理性投资，"
    "控制仓位，合理安排做单时间，尽量不抗单不锁单，保持良好心态，才能有更好的判断，祝愿新老用户"
    "做单愉快。\r\n【投资有风险，交易需谨慎，AI衡星7*24小时不间断为您提供服务】";

constexpr const char* kUsageWarning =
    "请勿将本软件用作其他不法用途，特此声明，如果发现本软件被用作其他不法用途，我们将通过法律追溯"
    "到底";

constexpr const char* kSloganTitle =
    "   没有一成不变的市场，把握随机万变的行情，合理控制仓位，理性投资，收益翻倍。";

void BindMainWindow(const Window& window) {
    mainWindow = window;
    for (const ControlName& name : kControlNames) {
        // Must come before the bindings below, which attach handlers to the handles found here.
        mainControls.*name.role = window.FindControl(name.layoutName);
    }
    // Clicks that would start another run or results phase, or change the areas or the
    // ticks, are held off while one lasts (its pauses dispatch them).
    mainControls.runButton.OnClick(HeldOffDuringRun(RunAdvice));
    mainControls.selectAllButton.OnClick(HeldOffDuringRun(ToggleSelectAllInstruments));
    mainControls.clearButton.OnClick(HeldOffDuringRun(ClearWorkAreas));
    mainControls.showResultsButton.OnClick(HeldOffDuringRun(ShowResults));
    mainControls.instrumentList.OnItemCheckChanged(TicksHeldDuringRun(OnInstrumentCheckChanged));
    // The timers and menu items are not held off, so the clock and the progress bar keep moving
    // while a run's pauses dispatch messages.
    mainControls.progressTimer.OnTick(OnProgressTimer);
    mainControls.titleClockTimer.OnTick(OnTitleClockTimer);
    mainControls.contactQqMenuItem.OnClick(ShowContactQqWindow);
    mainControls.contactWeChatMenuItem.OnClick(ShowContactWeChatWindow);
    mainControls.visitSiteMenuItem.OnClick(OpenWebSite);
    mainControls.warningMenuItem.OnClick(ShowUsageWarning);
    mainControls.helpMenuItem.OnClick(ShowUsageTips);
}

}  // namespace

void OpenMainWindow() {
    OpenWindow(kMainWindowLayout, WindowMode::Modeless, [](const Window& window) {
        // Binding comes first because OnMainWindowCreated already sets the period of a timer
        // through mainControls.
        BindMainWindow(window);
        OnMainWindowCreated();
    });
}

void OnMainWindowCreated() {
    UseVisualStyle();
    mainControls.titleClockTimer.SetPeriod(1000);
    ShowUsageTips();
}

void ShowUsageTips() { ShowMessageBox(kUsageTips, MessageIcon::Information); }

void ShowUsageWarning() { ShowMessageBox(kUsageWarning, MessageIcon::Warning); }

void OpenWebSite() { OpenUrl(settings.webSiteUrl); }

void ShowContactQqWindow() { OpenWindow(kContactQqWindowLayout, WindowMode::Modal); }

void ShowContactWeChatWindow() { OpenWindow(kContactWeChatWindowLayout, WindowMode::Modal); }

void OnTitleClockTimer() {
    // The first piece is made a Text so that + joins texts; two plain character pointers cannot be
    // added.
    mainWindow.SetTitle(Text(kLayoutTitle) + kSloganTitle + "    当前系统时间：" +
                        DateTimeToText(CurrentDateTime()));
}

void OnProgressTimer() {
    mainControls.progressBar.SetPosition(mainControls.progressBar.Position() + 1);
    // A period of 0 stops the timer: the tick that moves the bar from 99 to 100 is the last.
    if (mainControls.progressBar.Position() == 100) mainControls.progressTimer.SetPeriod(0);
}

// After a single tick changes, the select-all button offers to tick everything again, even if it
// was offering to untick. The run button gets back the caption that RunAdvice looks for before it
// switches to the refresh caption.
void OnInstrumentCheckChanged() {
    mainControls.selectAllButton.SetEnabled(true);
    mainControls.selectAllButton.SetCaption(kSelectAllCaption);
    mainControls.runButton.SetCaption(kRunButtonCaption);
}

void ToggleSelectAllInstruments() {
    // Undoes the larger font that the advice engine may have given the price area.
    mainControls.priceArea.SetEnabled(true);
    mainControls.priceArea.SetFontSize(9);
    mainControls.priceArea.SetBackgroundColour(0xFFFFFF);
    // Read before the loop, because a change of ticks may reset this caption through
    // OnInstrumentCheckChanged.
    const bool untick = mainControls.selectAllButton.Caption() == kUnselectAllCaption;
    // Indexes count from 0 and assume that the check list holds one item for each table row.
    for (int i = 0; i < static_cast<int>(kInstrumentCount); ++i)
        mainControls.instrumentList.SetItemChecked(i, !untick);
    // Set after the loop, so that it has the last word over any reset made while the ticks
    // changed.
    mainControls.selectAllButton.SetCaption(untick ? kSelectAllCaption : kUnselectAllCaption);
}

// Counts what the area holds at this moment, not the ticked instruments, so it has to be called
// again after the area changes; RunAdvice does so once after clearing and once after fetching.
void CountWaitingLines() {
    programState->waitingLines = SplitText(mainControls.waitingArea.Content(), "\r\n");
    programState->waitingCount = static_cast<int>(programState->waitingLines.size());
    mainControls.waitingCountLabel.SetCaption(
        "当前一共有：" + NumberToText(programState->waitingCount) + " 个货币兑等待计算");
}

void ClearWorkAreas() {
    mainControls.waitingArea.SetContent("");
    mainControls.priceArea.SetContent("");
    mainControls.adviceBuffer.SetContent("");
    mainControls.computeBanner.SetContent("");
    mainControls.resultView.SetContent("");
    programState->waitingCount = 0;
    // Replaces the 0 just stored with the count taken from the emptied area and refreshes the
    // label; the message follows only if that count is 0.
    CountWaitingLines();
    if (programState->waitingCount == 0) ShowMessageBox("已经清空等待区域", MessageIcon::Warning);
}
