// The advice run end to end: a click on runButton on real widgets under the offscreen
// platform, against the demo and test services over loopback HTTP and HTTPS, with message
// boxes and pauses recorded. What the user meets, in order, and what the services received.

#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/QuoteFetch.h"
#include "app/ResultsDisplay.h"
#include "tests/e2e/MainWindowFixture.h"
#include "tests/support/GbkAssert.h"

namespace {

using Fault = FakeServices::Fault;
using Status = FakeServices::Status;

// The expected texts are compared as whole strings or as prefixes, so their leading spaces, CRLFs
// and punctuation count. This caption is the state before a run; a run swaps it for
// kRefreshCaption, and a tick by the user brings it back.
constexpr const char* kRunCaption = "将选中货币加入到云计算获取实时价格";
constexpr const char* kRefreshCaption = "【点击重新刷新结果】";
constexpr const char* kWaitStatus = "                 请等待云计算结果";
constexpr const char* kDoneStatus = "                  计算结果完成";
constexpr const char* kComputeDone = "大数据云计算完成";
// Shown when the status answer carries the closed code; the run then ends before its first pause.
constexpr const char* kServiceClosed =
    "周六早上4:00 - 周一早上6:00 AI云计算无法提供服务，请选择其他时间使用";
// One text serves both causes: a different version number and an answer that never came or could
// not be read.
constexpr const char* kVersionMismatch = "网络有问题，或者当前使用不是最新版本，请下载最新版本";
// The two warnings of a run with nothing ticked, in the order in which they appear.
constexpr const char* kNothingToCompute = "当前没有要进行云计算的货币兑";
constexpr const char* kNothingTicked = "请选择你要加入的货币兑";
constexpr const char* kFetchBanner =
    "正在通过云计算获取当前市场实时价格，并进行云计算,请不要进行其他操作耐心等待,"
    "如果选择的货币兑比较多，请耐心等待。。\r\n"
    "             【专业的事情交给专业的团队来做】\r\n"
    "         【AI衡星，提供世界级最专业的外汇行情】\r\n"
    "         【我的投资我做主，让交易市场变的更简单】";
constexpr const char* kComputeBanner =
    "正在通过大数据云计算，按照当前市场实时价格，配合各国最新政策与央行消息面以及技术面分析，"
    "并结合各大投行内部策略进行大数据云计算，请耐心等待。。。。。。。\r\n\r\n"
    "       【专业的事情交给专业的团队来做】\r\n"
    "   【AI衡星，提供世界级最专业的外汇行情】\r\n"
    "   【我的投资我做主，让交易市场变的更简单】";
constexpr const char* kComputingStatus =
    "                              "
    "正在通过云计算整理当前AI云计算数据，请耐心等待计算结果。       【投资有风险，交易需谨慎】";
constexpr const char* kDoneNotice =
    "已经通过世界级大数据计算结果，本软件所提供AI衡星大数据计算结果仅供参考。"
    "【投资有风险，交易需谨慎】";

// Whole lines without their CRLF, because LinesOf splits the area's content at it. The advice
// texts further down serve as prefixes instead, since what follows the colon depends on the quote.
constexpr const char* kGoldWaiting = "现货黄金       【投资有风险，交易需谨慎】";
constexpr const char* kWtiWaiting = "WTI 原油       【投资有风险，交易需谨慎】";
constexpr const char* kGoldGoLong = "现货黄金        当前建议：【做多 - 推荐入场价格】：";
constexpr const char* kWtiGoShort = "WTI 原油        当前建议：【做空 - 推荐入场价格】：";
constexpr const char* kGbpJpyStandAside =
    "英镑日元        当前建议：【目前不建议做任何操作，静观行情变化，行情瞬息万变】";

// Compares bytes, so the prefix has to be in the same GBK encoding as the Text it is held against.
bool StartsWith(const Text& text, const char* prefix) { return text.starts_with(prefix); }

using AdviceRun = MainWindowRun;

// Follows one full run with two items. The handler returns only when the run is over, so what the
// user sees on the way is copied by hooks at pause 0, at the first results pause and at the
// completion box, then checked after the click.
TEST_F(AdviceRun, SpotGoldAndWtiFromTheStatusQueryToTheColouredResults) {
    Tick({0, 1});
    // Filled by position from the braces in the hook below, so the order of the members must match
    // the order of the values there. Neighbours of one type, such as the two colours, would swap
    // without a compile error.
    struct Fetching {
        bool bannerVisible;
        Text bannerContent;
        Colour bannerText, bannerBackground;
        int bannerFont;
        Text status;
        bool statusEnabled;
        Text runCaption;
        bool adviceBufferVisible;
    } fetching{};
    // Pause 0 is the fetch banner's own 1000 ms. The copy has to be taken here, because the banner
    // is hidden again by the time the results phase pauses.
    AtPause(0, [&] {
        const MainWindowControls& c = mainControls;
        fetching = {
            c.fetchBanner.Visible(),          c.fetchBanner.Content(),  c.fetchBanner.TextColour(),
            c.fetchBanner.BackgroundColour(), c.fetchBanner.FontSize(), c.statusLabel.Caption(),
            c.statusLabel.Enabled(),          c.runButton.Caption(),    c.adviceBuffer.Visible()};
    });
    // The state once fetching is over and before the first result is inserted. It is also filled
    // by position, so a new member needs its value at the same place in the hook.
    struct BeforeResults {
        std::vector<Text> waiting, prices, advice;
        Text countLabel, status, banner, resultView;
        bool fetchBannerVisible, adviceBufferVisible, computeBannerVisible;
    } before{};
    // Pause 45 follows the banner's pause 0 and the 44 item pauses 1 to 44. By then the version
    // query has been answered and the compute banner has replaced the fetch banner.
    AtPause(kFirstResultsPause, [&] {
        const MainWindowControls& c = mainControls;
        before = {LinesOf(c.waitingArea),        LinesOf(c.priceArea),    LinesOf(c.adviceBuffer),
                  c.waitingCountLabel.Caption(), c.statusLabel.Caption(), c.computeBanner.Content(),
                  c.resultView.Content(),        c.fetchBanner.Visible(), c.adviceBuffer.Visible(),
                  c.computeBanner.Visible()};
    });
    Text resultViewAtBox;
    // Reads the view at the moment of the box, which shows that the results are complete before
    // the user is told so; a check after the click could not tell the two orders apart.
    AtMessageBox([&](const DesktopCall&) { resultViewAtBox = mainControls.resultView.Content(); });

    // Runs the whole advice run synchronously, hooks included; the locals they write to by
    // reference are filled when it returns.
    Click("按钮1");

    // The status query, the two quotes in list order, each after its item's pause, then the
    // version query of the results phase.
    EXPECT_EQ(TargetsOf(services_.Log()),
              (std::vector<std::string>{kStatusTarget, kGoldTarget, kWtiTarget, kVersionTarget}));
    EXPECT_EQ(Pauses(), FullRunPauses());
    // 1 + 44 + 2 pauses. This one is an assertion that stops the test, because the checks below
    // index up to 45.
    ASSERT_EQ(logSizeAtPause_.size(), 47u);
    // The log size at each pause places the requests between the pauses. One entry at pause 0
    // means the status query came first; still one at pause 1 means item 0 waits before its quote;
    // two at pause 2 and three at pause 3 are gold and WTI. The 42 unticked items add nothing, so
    // it is still three at pause 44, and the version query makes four at pause 45.
    EXPECT_EQ(logSizeAtPause_[0], 1u);
    EXPECT_EQ(logSizeAtPause_[1], 1u);
    EXPECT_EQ(logSizeAtPause_[2], 2u);
    EXPECT_EQ(logSizeAtPause_[3], 3u);
    EXPECT_EQ(logSizeAtPause_[44], 3u);
    EXPECT_EQ(logSizeAtPause_[kFirstResultsPause], 4u);

    EXPECT_TRUE(fetching.bannerVisible);
    EXPECT_GBK_EQ(fetching.bannerContent, kFetchBanner);
    EXPECT_EQ(fetching.bannerText, 0x808080u);
    EXPECT_EQ(fetching.bannerBackground, 0u);
    EXPECT_EQ(fetching.bannerFont, 27);
    EXPECT_GBK_EQ(fetching.status, kWaitStatus);
    EXPECT_FALSE(fetching.statusEnabled);
    EXPECT_GBK_EQ(fetching.runCaption, kRefreshCaption);
    EXPECT_TRUE(fetching.adviceBufferVisible);

    // The waiting area holds one line per ticked item in list order; the other two areas are
    // checked for the same order and length.
    EXPECT_EQ(before.waiting, (std::vector<Text>{kGoldWaiting, kWtiWaiting}));
    ASSERT_EQ(before.prices.size(), 2u);
    // Only the start is compared, since the prices behind it come from the service's answer.
    EXPECT_TRUE(StartsWith(before.prices[0], "现货黄金       |买入价格："));
    EXPECT_TRUE(StartsWith(before.prices[1], "WTI 原油       |买入价格："));
    ASSERT_EQ(before.advice.size(), 2u);
    EXPECT_TRUE(StartsWith(before.advice[0], kGoldGoLong)) << GbkToUtf8ForPrint(before.advice[0]);
    EXPECT_TRUE(StartsWith(before.advice[1], kWtiGoShort)) << GbkToUtf8ForPrint(before.advice[1]);
    EXPECT_GBK_EQ(before.countLabel, "当前一共有：2 个货币兑等待计算");
    EXPECT_GBK_EQ(before.status, kComputingStatus);
    EXPECT_GBK_EQ(before.banner, kComputeBanner);
    EXPECT_GBK_EQ(before.resultView, "");
    // The change of phase as the user sees it: the fetch banner and the advice buffer are gone,
    // the compute banner is up, and the result view is still empty.
    EXPECT_FALSE(before.fetchBannerVisible);
    EXPECT_FALSE(before.adviceBufferVisible);
    EXPECT_TRUE(before.computeBannerVisible);

    // Inserted last first, the caret behind each insert; all of it before the completion box.
    const Text gold = before.advice[0];
    const Text wti = before.advice[1];
    // The fixture records each new non-empty content once, so a change of colour or font that
    // leaves the text alone adds no entry. Two lines therefore give exactly two entries, the WTI
    // line alone and then WTI followed by gold.
    EXPECT_EQ(resultViews_, (std::vector<Text>{wti + "\r\n", wti + "\r\n" + gold + "\r\n"}));
    EXPECT_GBK_EQ(resultViewAtBox, wti + "\r\n" + gold + "\r\n");
    const std::vector<RichTextLine> lines = RichTextLinesOf(mainControls.resultView);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_GBK_EQ(lines[0].text, wti);
    // Each line keeps its own colour although both were inserted into one view, so the colour of
    // the second insert must not spill over to the first.
    EXPECT_EQ(lines[0].format.colour, kGoShortColour);
    EXPECT_GBK_EQ(lines[1].text, gold);
    EXPECT_EQ(lines[1].format.colour, kGoLongColour);
    for (const RichTextLine& line : lines) {
        EXPECT_GBK_EQ(line.format.fontName, "宋体");
        EXPECT_EQ(line.format.fontSize, 12);
    }

    const std::vector<DesktopCall> calls = desktop_->Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(Boxes().size(), 1u);
    // The box is the last recorded call, so no pause or further box follows it.
    EXPECT_EQ(calls.back().kind, DesktopCall::Kind::MessageBox);
    EXPECT_GBK_EQ(calls.back().text, kComputeDone);
    EXPECT_EQ(calls.back().icon, MessageIcon::Information);

    const MainWindowControls& c = mainControls;
    EXPECT_GBK_EQ(c.statusLabel.Caption(), kDoneStatus);
    EXPECT_EQ(c.statusLabel.FontSize(), 22);
    EXPECT_TRUE(c.statusLabel.Enabled());
    EXPECT_GBK_EQ(c.noticeLabel.Caption(), kDoneNotice);
    EXPECT_EQ(c.noticeLabel.TextColour(), 0xFF0090u);
    EXPECT_FALSE(c.computeBanner.Visible());
    EXPECT_TRUE(c.resultView.Visible());
    EXPECT_FALSE(c.adviceBuffer.Visible());
    EXPECT_GBK_EQ(c.runButton.Caption(), kRefreshCaption);
    EXPECT_TRUE(mainWindow.IsOpen());
    // The bar may still be short of 100 when the click returns, so this keeps the event loop
    // turning for up to 5000 ms. The timer's period is read only afterwards, when a period of 0
    // shows that it has stopped.
    QTRY_COMPARE_WITH_TIMEOUT(c.progressBar.Position(), 100, 5000);
    EXPECT_EQ(c.progressTimer.Period(), 0);
}

// Three quotes and two service queries go out in one run, so a header that piled up from request
// to request would show in the later ones.
TEST_F(AdviceRun, EveryRequestOfARunCarriesTheBrowserHeadersAndTheRowsValues) {
    Tick({0, 1, 2});
    Click("按钮1");
    const auto log = services_.Log();
    ASSERT_EQ(TargetsOf(log), (std::vector<std::string>{kStatusTarget, kGoldTarget, kWtiTarget,
                                                        kGbpJpyTarget, kVersionTarget}));
    for (const FakeServices::LoggedRequest& request : log) {
        SCOPED_TRACE(request.target);
        // The quote service is reached over HTTPS and the status and version queries over HTTP,
        // both of these on the status host. The Referer is the request's own full address, so the
        // origin has to be rebuilt for each logged request.
        const std::string origin = request.service == "quote" ? "https://" + services_.QuoteHost()
                                                              : "http://" + services_.StatusHost();
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(HeaderCount(request, "User-Agent"), 1);
        EXPECT_EQ(request.Header("User-Agent"), kBrowserUserAgent);
        // The count is checked beside the value so that a header sent twice fails even if both
        // copies are right. Origin is the quote site for the status and version queries as well.
        EXPECT_EQ(HeaderCount(request, "Origin"), 1);
        EXPECT_EQ(request.Header("Origin"), settings.quoteOriginSite);
        EXPECT_EQ(HeaderCount(request, "Accept"), 1);
        EXPECT_EQ(request.Header("Accept"), "*/*");
        EXPECT_EQ(request.Header("Referer"), origin + request.target);
        EXPECT_EQ(request.Header("Accept-Language"), "zh-cn");
    }
}

// The five items are chosen so that each branch of the advice occurs, with the avoid colour
// reached from both sides, the day's low and the day's high.
TEST_F(AdviceRun, EachKindOfLineTakesItsColour) {
    Tick({0, 1, 2, 3, 4});  // the demo days: rising, falling, quiet, high past, low past
    Click("按钮1");
    struct Want {
        const char* start;
        Colour colour;
    };
    // resultView lists line n down to line 1.
    const Want wants[] = {
        {"英镑美元        当前建议：【不建议在次操作】 因为今天最低价格：", kAvoidColour},
        {"英镑加元        当前建议：【不建议在次操作】 因为今天最高价格：", kAvoidColour},
        {kGbpJpyStandAside, kDefaultColour},
        {kWtiGoShort, kGoShortColour},
        {kGoldGoLong, kGoLongColour},
    };
    const std::vector<RichTextLine> lines = RichTextLinesOf(mainControls.resultView);
    // Stops the test on a different count, since the loop uses one index for both lists. Row 0 of
    // wants belongs to item 4 and row 4 to item 0.
    ASSERT_EQ(lines.size(), std::size(wants));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(GbkToUtf8ForPrint(lines[i].text));
        EXPECT_TRUE(StartsWith(lines[i].text, wants[i].start));
        EXPECT_EQ(lines[i].format.colour, wants[i].colour);
    }
}

// The closed code may arrive as a JSON number or as a string, and both must stop the run. What
// remains is the state set before the gate: cleared areas, the waiting status and the refresh
// caption.
TEST_F(AdviceRun, ClosedServiceEndsTheRunAfterTheGateWithNoQuoteRequest) {
    for (const Status closed : {Status::kClosedNumber, Status::kClosedString}) {
        SCOPED_TRACE(closed == Status::kClosedNumber ? "number" : "string");
        // A recorder for each case, so the call counts below belong to this case alone.
        DesktopRecording desktop;
        services_.ClearLog();
        services_.SetStatus(closed);
        // The first case leaves the refresh caption behind. Without this reset the second case
        // would pass the caption check even if its run never set it.
        mainControls.runButton.SetCaption(kRunCaption);
        // Gives the run something to clear; with an area that was empty from the start, the check
        // for empty content would prove nothing.
        mainControls.priceArea.SetContent("现货黄金       |买入价格：1\r\n");  // an earlier run's
        Tick({0, 1});

        Click("按钮1");

        EXPECT_EQ(TargetsOf(services_.Log()), (std::vector<std::string>{kStatusTarget}));
        ASSERT_EQ(desktop.Calls().size(), 1u);  // no pause, no further box
        EXPECT_EQ(desktop.Calls()[0].kind, DesktopCall::Kind::MessageBox);
        EXPECT_EQ(desktop.Calls()[0].icon, MessageIcon::Warning);
        EXPECT_GBK_EQ(desktop.Calls()[0].text, kServiceClosed);
        const MainWindowControls& c = mainControls;
        for (const Control* area : {&c.waitingArea, &c.priceArea, &c.adviceBuffer})
            EXPECT_GBK_EQ(area->Content(), "");
        EXPECT_TRUE(c.adviceBuffer.Visible());
        EXPECT_GBK_EQ(c.statusLabel.Caption(), kWaitStatus);
        EXPECT_FALSE(c.statusLabel.Enabled());
        EXPECT_GBK_EQ(c.runButton.Caption(), kRefreshCaption);
        EXPECT_GBK_EQ(c.waitingCountLabel.Caption(), "当前一共有：0 个货币兑等待计算");
        EXPECT_GBK_EQ(c.fetchBanner.Content(), "");
        EXPECT_TRUE(mainWindow.IsOpen());
    }
}

// Only the closed code stops a run: another number, an answer without a code and no answer at all
// let it go on to the completion box.
TEST_F(AdviceRun, StatusOtherThanClosedLetsTheRunGoOn) {
    struct Case {
        const char* name;
        Status status;
        Fault fault;
    };
    // In the last row the service is set to closed but does not answer. The run must go on, which
    // shows that silence is not read as closed; the request itself is still logged.
    const Case cases[] = {{"999", Status::kCode999, Fault::kNone},
                          {"no code", Status::kNoCode, Fault::kNone},
                          {"no answer", Status::kClosedNumber, Fault::kNoAnswer}};
    Tick({0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DesktopRecording desktop;
        services_.ClearLog();
        services_.SetStatus(c.status);
        services_.SetStatusFault(c.fault);

        Click("按钮1");

        EXPECT_EQ(TargetsOf(services_.Log()),
                  (std::vector<std::string>{kStatusTarget, kGoldTarget, kVersionTarget}));
        ASSERT_EQ(desktop.CallsOf(DesktopCall::Kind::MessageBox).size(), 1u);
        EXPECT_GBK_EQ(desktop.CallsOf(DesktopCall::Kind::MessageBox)[0].text, kComputeDone);
        // The full 1 + 44 + 2 pauses, although just one item is ticked: unticked items pause too.
        EXPECT_EQ(desktop.CallsOf(DesktopCall::Kind::Pause).size(), 47u);
        EXPECT_TRUE(StartsWith(mainControls.resultView.Content(), kGoldGoLong));
    }
}

// The run does not look for ticks in advance. It passes through the whole fetching phase without a
// quote, asks for the version, and only then finds that there is nothing to compute.
TEST_F(AdviceRun, NothingTickedAsksTheVersionThenWarnsTwice) {
    Click("按钮1");
    EXPECT_EQ(TargetsOf(services_.Log()),
              (std::vector<std::string>{kStatusTarget, kVersionTarget}));
    // The banner's 1000 ms and 100 ms for each of the 44 items, 45 in all. The 1000 and 2000 ms
    // that end a full run are missing.
    std::vector<int> fetchPauses{1000};
    fetchPauses.insert(fetchPauses.end(), 44, 100);
    EXPECT_EQ(Pauses(), fetchPauses);  // the results phase stops before its pauses
    const std::vector<DesktopCall> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_GBK_EQ(boxes[0].text, kNothingToCompute);
    EXPECT_EQ(boxes[0].icon, MessageIcon::Warning);
    EXPECT_GBK_EQ(boxes[1].text, kNothingTicked);
    EXPECT_EQ(boxes[1].icon, MessageIcon::Warning);
    // Nothing is recorded after the second warning, so no completion box follows.
    EXPECT_EQ(desktop_->Calls().back().text, boxes[1].text);
    const MainWindowControls& c = mainControls;
    // The phase stops with the banner visible but its text not filled in, and with the progress
    // bar at rest.
    EXPECT_TRUE(c.computeBanner.Visible());
    EXPECT_GBK_EQ(c.computeBanner.Content(), "");
    EXPECT_GBK_EQ(c.resultView.Content(), "");
    EXPECT_EQ(c.progressTimer.Period(), 0);
    EXPECT_EQ(c.progressBar.Position(), 0);
    EXPECT_GBK_EQ(c.waitingCountLabel.Caption(), "当前一共有：0 个货币兑等待计算");
}

// A ticked item whose quote fails still gets its waiting line and its price line but no advice
// line. The advice therefore has fewer lines than the waiting area, which is what the order of the
// inserts depends on.
TEST_F(AdviceRun, OneQuoteFailingAmongThreeGetsItsLinesButNoSuggestion) {
    const Fault faults[] = {Fault::kDropped, Fault::kNotJson, Fault::kErrorStatus,
                            Fault::kMissingArrays};
    Tick({0, 1, 2});
    for (const Fault fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        DesktopRecording desktop;
        // Lifts the previous case's fault before setting the new one, which is limited to the WTI
        // symbol so that gold and GBP/JPY are answered normally.
        services_.SetQuoteFault(Fault::kNone);
        services_.SetQuoteFault(fault, "CONC");  // WTI crude, the middle one
        // The list grows over the whole test; emptied here, its front is the first insert of this
        // case.
        resultViews_.clear();

        Click("按钮1");

        const MainWindowControls& c = mainControls;
        EXPECT_EQ(LinesOf(c.waitingArea).size(), 3u);
        EXPECT_EQ(LinesOf(c.waitingArea)[1], kWtiWaiting);
        const std::vector<Text> prices = LinesOf(c.priceArea);
        ASSERT_EQ(prices.size(), 3u);
        // Prefix only, because the fault with missing arrays still delivers the buy and sell
        // prices while the other faults leave them empty.
        EXPECT_TRUE(StartsWith(prices[1], "WTI 原油       |买入价格："));
        const std::vector<Text> advice = LinesOf(c.adviceBuffer);
        ASSERT_EQ(advice.size(), 2u);
        EXPECT_TRUE(StartsWith(advice[0], kGoldGoLong));
        EXPECT_TRUE(StartsWith(advice[1], kGbpJpyStandAside));
        // n = 3 rounds over two lines: the empty line goes in first.
        ASSERT_FALSE(resultViews_.empty());
        EXPECT_GBK_EQ(resultViews_.front(), "\r\n");
        EXPECT_GBK_EQ(c.resultView.Content(), "\r\n" + advice[1] + "\r\n" + advice[0] + "\r\n");
        const std::vector<RichTextLine> lines = RichTextLinesOf(c.resultView);
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[2].format.colour, kGoLongColour);
        EXPECT_EQ(lines[1].format.colour, kDefaultColour);
        ASSERT_EQ(desktop.CallsOf(DesktopCall::Kind::MessageBox).size(), 1u);
        EXPECT_GBK_EQ(desktop.CallsOf(DesktopCall::Kind::MessageBox)[0].text, kComputeDone);
    }
}

// Areas that were not cleared would show four lines instead of two. Equal results also presuppose
// that the demo service gives the same quotes to both runs.
TEST_F(AdviceRun, ASecondRunStartsFromEmptyAreasAndKeepsTheRefreshCaption) {
    Tick({0, 1});
    Click("按钮1");
    const Text firstResults = mainControls.resultView.Content();
    EXPECT_GBK_EQ(mainControls.runButton.Caption(), kRefreshCaption);

    Click("按钮1");

    const MainWindowControls& c = mainControls;
    EXPECT_EQ(LinesOf(c.waitingArea), (std::vector<Text>{kGoldWaiting, kWtiWaiting}));
    EXPECT_EQ(LinesOf(c.priceArea).size(), 2u);
    EXPECT_EQ(LinesOf(c.adviceBuffer).size(), 2u);
    EXPECT_GBK_EQ(c.resultView.Content(), firstResults);
    EXPECT_EQ(RichTextLinesOf(c.resultView).size(), 2u);
    EXPECT_GBK_EQ(c.waitingCountLabel.Caption(), "当前一共有：2 个货币兑等待计算");
    EXPECT_GBK_EQ(c.runButton.Caption(), kRefreshCaption);
    // Four requests for each run (status, gold, WTI, version) and, below, one completion box for
    // each.
    EXPECT_EQ(services_.Log().size(), 8u);
    EXPECT_EQ(Boxes().size(), 2u);

    // A tick by the user sets the caption back.
    auto* list = Widget<QListWidget>("选择列表框1");
    // Goes to the list widget itself, as a user's tick would. Item 5 was not ticked before;
    // setting the state an item already has would cause no change signal, and the caption would
    // stay.
    list->item(5)->setCheckState(Qt::Checked);
    EXPECT_GBK_EQ(c.runButton.Caption(), kRunCaption);
}

// The pauses let a user reach the window while the run is under way. Clicks and ticks made then
// must neither start a second run nor alter the first, while the menu keeps answering.
TEST_F(AdviceRun, ClicksDuringARunOrItsResultsPhaseAreHeldOff) {
    Tick({0, 1});
    auto* list = Widget<QListWidget>("选择列表框1");
    auto* showResults = Widget<QAbstractButton>("按钮6");
    ASSERT_NE(showResults, nullptr);
    QAction* help = nullptr;
    // The menu action is looked up by its text, converted from GBK because QAction holds a
    // QString.
    for (QAction* top : window_->menuBar()->actions()) {
        for (QAction* action : top->menu()->actions()) {
            if (action->text() == GbkToQString("查看帮助")) help = action;
        }
    }
    ASSERT_NE(help, nullptr);
    const auto clickEverything = [&] {
        Click("按钮1");                             // another run
        Click("按钮3");                             // clear the areas
        Click("按钮5");                             // tick all, reset the price area
        // Calls click() on the button directly, since a mouse click does not reach a hidden
        // widget.
        showResults->click();                       // another results phase (the button is hidden)
        list->item(7)->setCheckState(Qt::Checked);  // a tick the run would fetch
        list->item(0)->setCheckState(Qt::Unchecked);  // an untick of a fetched one
    };
    // Pause 3 belongs to item 2, as item n waits at pause n + 1. Item 7 would have its turn at
    // pause 8, so a tick let through here would add a quote request to the log.
    AtPause(3, [&] {  // fetching: gold and WTI are in
        clickEverything();
        help->trigger();  // the menu items change nothing of the run: they still answer
    });
    AtPause(kFirstResultsPause + 1, clickEverything);  // the results phase's 2000 ms pause

    Click("按钮1");

    EXPECT_EQ(TargetsOf(services_.Log()),
              (std::vector<std::string>{kStatusTarget, kGoldTarget, kWtiTarget, kVersionTarget}));
    EXPECT_EQ(Pauses(), FullRunPauses());
    const std::vector<DesktopCall> boxes = Boxes();
    // One box from the help menu and one at completion. A clear that got through would have added
    // its own box.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(StartsWith(boxes[0].text, "亚盘、欧盘、美盘"));  // the help menu's tips
    EXPECT_GBK_EQ(boxes[1].text, kComputeDone);
    const MainWindowControls& c = mainControls;
    EXPECT_EQ(LinesOf(c.waitingArea), (std::vector<Text>{kGoldWaiting, kWtiWaiting}));
    EXPECT_EQ(LinesOf(c.resultView).size(), 2u);
    // Both list changes left no trace: item 0 is still ticked and item 7 still unticked, as are
    // the rest that "tick all" would have set.
    for (int i = 0; i < 44; ++i) EXPECT_EQ(c.instrumentList.IsItemChecked(i), i < 2) << i;
    EXPECT_GBK_EQ(c.selectAllButton.Caption(), "全部选择");
    EXPECT_GBK_EQ(c.runButton.Caption(), kRefreshCaption);

    // Once the run is over, the same clicks work again.
    Click("按钮3");
    EXPECT_GBK_EQ(c.resultView.Content(), "");
    EXPECT_GBK_EQ(Boxes().back().text, "已经清空等待区域");
}

// The program from its start: a test that ticks and clicks as soon as MainWindow is open,
// then lets StartProgram run to its exit code.
class AdviceRunProgram : public WithServices {
  protected:
    // A static function of this name hides the one in the base class, so the base has to be called
    // here or its set-up would not run.
    static void SetUpTestSuite() {
        WithServices::SetUpTestSuite();
        RegisterWindowLayouts();
    }
    // StartProgram goes from start to exit in one call and leaves no point at which a test could
    // change the settings, so the addresses are handed over through the environment. They must be
    // set before the program starts.
    void SetUp() override {
        setenv("QA_SERVICE_HOST", services_.StatusHost().c_str(), 1);
        setenv("QA_QUOTE_SERVICE_HOST", services_.QuoteHost().c_str(), 1);
        setenv("QA_WEB_SITE_URL", "http://127.0.0.1:18099/site/", 1);
    }
    // The environment belongs to the whole test process and would otherwise carry over into later
    // tests.
    void TearDown() override {
        for (const char* name : {"QA_SERVICE_HOST", "QA_QUOTE_SERVICE_HOST", "QA_WEB_SITE_URL"})
            unsetenv(name);
    }

    // Starts the program; at the usage tips it ticks the items and clicks runButton. Every
    // call from the click on is recorded into `calls`; `onPause` sees each pause's index.
    int RunProgram(std::initializer_list<int> items, std::vector<DesktopCall>& calls,
                   const std::function<void(int)>& onPause = {}) {
        DesktopRecording desktop;
        bool started = false;
        int pauses = 0;
        // Works in two stages. Until `started` is set it only waits for a message box with
        // MainWindow open; boxes shown before the window exists are passed over. From then on it
        // records, so the usage tips themselves do not appear in `calls`.
        desktop.OnCall([&](const DesktopCall& call) {
            if (started) {
                calls.push_back(call);
                // The call is stored before onPause runs, so closing the window at pause n leaves
                // n + 1 recorded calls.
                if (call.kind == DesktopCall::Kind::Pause && onPause) onPause(pauses++);
                return;
            }
            if (call.kind != DesktopCall::Kind::MessageBox || !mainWindow.IsOpen()) return;
            started = true;  // the usage tips: MainWindow is open, the loop about to run
            const std::vector<int> ticks(items);
            // The event loop is not running yet, so the click is queued and happens once it turns.
            // The ticks are copied into the lambda because it outlives this callback.
            QTimer::singleShot(0, [ticks] {
                for (int item : ticks) mainControls.instrumentList.SetItemChecked(item, true);
                QTest::mouseClick(qobject_cast<QWidget*>(ObjectOf(mainControls.runButton)),
                                  Qt::LeftButton);
            });
        });
        // Blocks until the program has ended, with the queued click and the whole run inside it.
        // Both tests below therefore lead to a closed MainWindow.
        return StartProgram();
    }
};

// Three ways to miss the expected version, all with the same end: error box, site, closed window,
// exit code 0.
TEST_F(AdviceRunProgram, AFailedVersionCheckOpensTheSiteClosesMainWindowAndExitsZero) {
    struct Case {
        const char* name;
        FakeServices::Version version;
        Fault versionFault;
        bool statusUnreachable;
    };
    const Case cases[] = {
        {"other version", FakeServices::Version::kOther, Fault::kNone, false},
        {"version answer no JSON", FakeServices::Version::kCurrent, Fault::kNotJson, false},
        {"status service unreachable", FakeServices::Version::kCurrent, Fault::kNone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.ClearLog();
        services_.SetVersion(c.version);
        services_.SetVersionFault(c.versionFault);
        const std::string statusHost =
            c.statusUnreachable ? ClosedLoopbackAddress() : services_.StatusHost();
        // Set again in each case, since the unreachable case replaces the host that SetUp chose.
        setenv("QA_SERVICE_HOST", statusHost.c_str(), 1);
        std::vector<DesktopCall> calls;

        EXPECT_EQ(RunProgram({0}, calls), 0);

        // With the status host unreachable neither the status nor the version query reaches a log.
        // The run still fetches gold, because a missing status does not stop it, and ends at the
        // version check.
        std::vector<std::string> expected{kGoldTarget};
        if (!c.statusUnreachable) {
            expected.insert(expected.begin(), kStatusTarget);
            expected.push_back(kVersionTarget);
        }
        EXPECT_EQ(TargetsOf(services_.Log()), expected);
        // The fetching pauses, then the error box and the site; no completion box and no
        // "nothing ticked" box, though the closed window's waiting area reads empty.
        ASSERT_EQ(calls.size(), 45u + 2u);
        EXPECT_EQ(calls[44].kind, DesktopCall::Kind::Pause);
        EXPECT_EQ(calls[45].kind, DesktopCall::Kind::MessageBox);
        EXPECT_EQ(calls[45].icon, MessageIcon::Error);
        EXPECT_GBK_EQ(calls[45].text, kVersionMismatch);
        EXPECT_EQ(calls[46].kind, DesktopCall::Kind::OpenUrl);
        EXPECT_GBK_EQ(calls[46].text, "http://127.0.0.1:18099/site/");
        EXPECT_FALSE(mainWindow.IsOpen());
        EXPECT_EQ(programState, nullptr);  // released at exit
    }
}

// Each case closes the window at one pause and expects that pause to be the last recorded call: no
// later pause, no box, no browser.
TEST_F(AdviceRunProgram, ClosingMainWindowDuringARunEndsItAtItsNextStepAndExitsZero) {
    struct Case {
        const char* name;
        int closeAtPause;
        std::size_t requests;  // the services' log when the run has ended
    };
    // The request counts follow from the run's order: the status query before pause 0, gold's
    // quote before pause 2, and WTI and the version query before pause 45. Closing at pause 2
    // therefore leaves two entries, and WTI is never requested.
    const Case cases[] = {
        {"at the fetch banner", 0, 1},
        {"between the quotes", 2, 2},
        {"at the first pause of the results phase", kFirstResultsPause, 4},
        {"at the last pause of the results phase", kFirstResultsPause + 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        services_.ClearLog();
        std::vector<DesktopCall> calls;
        const int exitCode = RunProgram({0, 1}, calls, [&](int pause) {
            // The user closes MainWindow with the caption bar's X while the run waits.
            if (pause == c.closeAtPause) WidgetOf(mainWindow)->close();
        });
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(services_.Log().size(), c.requests);
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(c.closeAtPause) + 1);  // nothing after
        EXPECT_EQ(calls.back().kind, DesktopCall::Kind::Pause);
        EXPECT_EQ(programState, nullptr);
    }
}

}  // namespace
