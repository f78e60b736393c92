#include "app/ResultsDisplay.h"

#include <vector>

#include "app/MainWindow.h"
#include "app/ProgramState.h"
#include "app/QuoteFetch.h"
#include "app/RunHold.h"
#include "platform/runtime/TextServices.h"
#include "platform/winsys/WindowSystem.h"
#include "toolkit/HttpHelpers.h"

namespace {

constexpr const char* kNothingToCompute = "当前没有要进行云计算的货币兑";
constexpr const char* kComputingStatus =
    "                              "
    "正在通过云计算整理当前AI云计算数据，请耐心等待计算结果。       【投资有风险，交易需谨慎】";
constexpr const char* kComputeBanner =
    "正在通过大数据云计算，按照当前市场实时价格，配合各国最新政策与央行消息面以及技术面分析，"
    "并结合各大投行内部策略进行大数据云计算，请耐心等待。。。。。。。\r\n\r\n"
    "       【专业的事情交给专业的团队来做】\r\n"
    "   【AI衡星，提供世界级最专业的外汇行情】\r\n"
    "   【我的投资我做主，让交易市场变的更简单】";
constexpr const char* kComputingNotice =
    "正在按照当前价格通过大数据云计算，请耐心等待计算结果，【投资有风险，交易需谨慎】";
constexpr const char* kComputeDone = "大数据云计算完成";
constexpr const char* kDoneNotice =
    "已经通过世界级大数据计算结果，本软件所提供AI衡星大数据计算结果仅供参考。"
    "【投资有风险，交易需谨慎】";
constexpr const char* kDoneStatus = "                  计算结果完成";

}  // namespace

Text LineAt(const Text& text, int k) {
    const std::vector<Text> lines = SplitText(text, "\r\n");
    if (k < 1 || static_cast<std::size_t>(k) > lines.size()) return "";
    return lines[static_cast<std::size_t>(k) - 1];
}

void ShowResults() {
    const RunPhase phase;
    const MainWindowControls& c = mainControls;
    // The four formats live until this returns.
    CharacterFormat fmtLong{"宋体", 9, kDefaultColour};
    CharacterFormat fmtShort{"宋体", 9, kDefaultColour};
    CharacterFormat fmtAvoid{"宋体", 9, kDefaultColour};
    CharacterFormat fmtOther{"宋体", 9, kDefaultColour};

    c.adviceBuffer.SetVisible(false);
    const int n = programState->waitingCount;
    c.computeBanner.SetVisible(true);
    c.resultView.SetContent("");

    if (!VersionGate()) return;  // MainWindow is closed
    if (c.waitingArea.Content().empty()) {
        c.computeBanner.SetContent("");
        ShowMessageBox(kNothingToCompute, MessageIcon::Warning);
        return;
    }

    c.statusLabel.SetCaption(kComputingStatus);
    c.statusLabel.SetFontSize(11);
    c.computeBanner.SetContent(kComputeBanner);
    c.computeBanner.SetTextColour(kBannerTextColour);
    c.computeBanner.SetFontSize(34);
    c.computeBanner.SetBackgroundColour(kBannerBackgroundColour);
    // Each pause dispatches window messages: the user may close MainWindow meanwhile, and
    // then the phase ends there.
    Pause(1000);
    if (!mainWindow.IsOpen()) return;
    c.noticeLabel.SetCaption(kComputingNotice);
    c.progressBar.SetPosition(0);
    c.progressTimer.SetPeriod(10);
    Pause(2000);
    if (!mainWindow.IsOpen()) return;

    fmtLong.fontSize = fmtShort.fontSize = fmtAvoid.fontSize = fmtOther.fontSize = 12;
    fmtLong.colour = kGoLongColour;
    fmtShort.colour = kGoShortColour;
    fmtAvoid.colour = kAvoidColour;
    fmtOther.colour = kDefaultColour;

    // Every insert goes in at the caret, which then stands behind it: line n is inserted
    // first and ends up at the top. Rounds above the number of suggestion lines (instruments
    // that received none) insert an empty line. Nothing here changes adviceBuffer, so its
    // content is read once.
    const Text suggestions = c.adviceBuffer.Content();
    for (int k = n; k >= 1; --k) {
        const Text line = LineAt(suggestions, k);
        const Text kind = TextBetween(line, "【", "】");
        const CharacterFormat& format = kind == kGoShortKind  ? fmtShort
                                        : kind == kGoLongKind ? fmtLong
                                        : kind == kAvoidKind  ? fmtAvoid
                                                              : fmtOther;
        c.resultView.SetCaretFormat(format);
        c.resultView.SetSelectedText(line + "\r\n");
    }

    ShowMessageBox(kComputeDone, MessageIcon::Information);
    if (!mainWindow.IsOpen()) return;
    c.noticeLabel.SetCaption(kDoneNotice);
    c.noticeLabel.SetTextColour(kAvoidColour);
    c.computeBanner.SetVisible(false);
    c.statusLabel.SetCaption(kDoneStatus);
    c.statusLabel.SetFontSize(22);
}
