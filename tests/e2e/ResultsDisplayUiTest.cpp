// The results phase on its own, over suggestion lines written straight into adviceBuffer:
// the version check against the status service, the insertion order and the colour of each
// kind read back from resultView's rich text.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <string>
#include <vector>

#include "app/ResultsDisplay.h"
#include "tests/e2e/MainWindowFixture.h"
#include "tests/support/GbkAssert.h"

namespace {

// Text of the one message box that the results phase is expected to show at its end.
constexpr const char* kComputeDone = "大数据云计算完成";

class ResultsDisplay : public MainWindowRun {
  protected:
    // n waiting lines and the suggestion lines, as a run of n instruments would leave them.
    static void Prepare(int n, const std::vector<Text>& adviceLines) {
        // The number of these lines sets n. Their wording plays no part in what the tests check,
        // so one text is repeated.
        Text waiting;
        for (int i = 0; i < n; ++i) waiting += "现货黄金       【投资有风险，交易需谨慎】\r\n";
        mainControls.waitingArea.SetContent(waiting);
        Text advice;
        for (const Text& line : adviceLines) advice += line + "\r\n";
        mainControls.adviceBuffer.SetContent(advice);
        // Has to come after waitingArea is filled, because n is taken from its lines and not from
        // the number of suggestion lines. The cases where the two differ depend on this.
        CountWaitingLines();
    }

    // The inserts, each as the text it added to resultView.
    [[nodiscard]] std::vector<Text> Inserts() const {
        // Each recorded view holds the whole text so far, so an insert is what follows the
        // previous view's length. Views "a\r\n" and "a\r\nb\r\n" give "a\r\n" and "b\r\n". This
        // holds only while text is appended at the end.
        std::vector<Text> inserts;
        std::size_t before = 0;
        for (const Text& view : resultViews_) {
            inserts.push_back(view.substr(before));
            before = view.size();
        }
        return inserts;
    }
};

const Text kLong = "现货黄金        当前建议：【做多 - 推荐入场价格】：2661.102 当前价格：2667.73";
const Text kShort = "WTI 原油        当前建议：【做空 - 推荐入场价格】：69.969 当前价格：69.79";
const Text kAvoid = "英镑加元        当前建议：【不建议在次操作】 因为今天最高价格：1.83722";
const Text kStandAside =
    "英镑日元        当前建议：【目前不建议做任何操作，静观行情变化，行情瞬息万变】";

TEST_F(ResultsDisplay, InsertsLineNFirstAndColoursEachKindBeforeTheCompletionBox) {
    Prepare(4, {kLong, kShort, kAvoid, kStandAside});
    std::vector<Text> insertsAtBox;
    // Takes the inserts at the moment the box opens. Comparing them with the final list shows that
    // nothing is added after the box.
    AtMessageBox([&](const DesktopCall&) { insertsAtBox = Inserts(); });

    ShowResults();

    const std::vector<Text> inserts{kStandAside + "\r\n", kAvoid + "\r\n", kShort + "\r\n",
                                    kLong + "\r\n"};
    EXPECT_EQ(Inserts(), inserts);
    EXPECT_EQ(insertsAtBox, inserts);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_GBK_EQ(Boxes()[0].text, kComputeDone);
    const std::vector<RichTextLine> lines = RichTextLinesOf(mainControls.resultView);
    ASSERT_EQ(lines.size(), 4u);
    const Colour colours[] = {kDefaultColour, kAvoidColour, kGoShortColour, kGoLongColour};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].format.colour, colours[i]);
        EXPECT_GBK_EQ(lines[i].format.fontName, "宋体");
        EXPECT_EQ(lines[i].format.fontSize, 12);
    }
    // Two pauses for four lines: the inserts themselves add none.
    EXPECT_EQ(Pauses(), (std::vector<int>{1000, 2000}));
    // The version check is the only request, so this phase fetches no quotes.
    EXPECT_EQ(TargetsOf(services_.Log()), (std::vector<std::string>{kVersionTarget}));
}

TEST_F(ResultsDisplay, RoundsBeyondTheSuggestionLinesInsertEmptyLinesFirst) {
    struct Case {
        const char* name;
        int n;
        std::vector<Text> advice;
        std::vector<Text> inserts;
    };
    const Case cases[] = {
        {"n = 3 over two lines", 3, {kLong, kShort}, {"\r\n", kShort + "\r\n", kLong + "\r\n"}},
        {"n = 1 with one line", 1, {kAvoid}, {kAvoid + "\r\n"}},
        {"n = 1 over two lines", 1, {kLong, kShort}, {kLong + "\r\n"}},
        {"n = 2 without lines", 2, {}, {"\r\n", "\r\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare(c.n, c.advice);
        // Inserts() measures from length 0, so views left by the previous case would be read as
        // inserts of this one.
        resultViews_.clear();
        std::vector<Text> insertsAtBox;
        AtMessageBox([&](const DesktopCall&) { insertsAtBox = Inserts(); });

        ShowResults();

        EXPECT_EQ(Inserts(), c.inserts);
        EXPECT_EQ(insertsAtBox, c.inserts);
        const std::vector<RichTextLine> lines = RichTextLinesOf(mainControls.resultView);
        ASSERT_EQ(lines.size(), c.inserts.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The rich text lines come without their line end, so it is put back before comparing.
            EXPECT_GBK_EQ(lines[i].text + "\r\n", c.inserts[i]);
            if (lines[i].text.empty()) {
                EXPECT_EQ(lines[i].format.colour, kDefaultColour);
            }
        }
    }
}

TEST_F(ResultsDisplay, OnlyTheExactKindInTheFirstBracketTakesItsColour) {
    struct Case {
        const char* name;
        const char* line;
        Colour colour;
    };
    // The kind is the whole text between the first opening bracket and the closing one after it.
    // One extra space or a longer text around the kind loses the colour, and a later bracket is
    // not tried. A closing bracket before the first opening one is passed over.
    const Case cases[] = {
        {"go long", "甲  当前建议：【做多 - 推荐入场价格】：1", kGoLongColour},
        {"go short", "甲  当前建议：【做空 - 推荐入场价格】：1", kGoShortColour},
        {"avoid", "甲  当前建议：【不建议在次操作】 因为", kAvoidColour},
        {"longer kind", "甲  【做多 - 推荐入场价格 】", kDefaultColour},
        {"kind inside a longer one", "甲  【当前做多 - 推荐入场价格】", kDefaultColour},
        {"kind in the second bracket", "甲  【提示】【做多 - 推荐入场价格】", kDefaultColour},
        {"bracket not closed", "甲  【做多 - 推荐入场价格", kDefaultColour},
        {"no bracket", "甲  做多 - 推荐入场价格", kDefaultColour},
        {"closing bracket first", "甲  】【不建议在次操作】", kAvoidColour},
    };
    std::vector<Text> advice;
    for (const Case& c : cases) advice.emplace_back(c.line);
    // n equals the number of cases, so no empty round shifts the lines against the table.
    Prepare(static_cast<int>(advice.size()), advice);

    ShowResults();

    const std::vector<RichTextLine> lines = RichTextLinesOf(mainControls.resultView);
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With nine cases, i = 0 is case 8 and i = 8 is case 0.
        const Case& c = cases[std::size(cases) - 1 - i];  // listed from line n down
        SCOPED_TRACE(c.name);
        EXPECT_GBK_EQ(lines[i].text, c.line);
        EXPECT_EQ(lines[i].format.colour, c.colour);
    }
}

TEST_F(ResultsDisplay, TheHiddenButtonRunsTheResultsPhase) {
    Prepare(1, {kShort});
    // click() runs the connected handler before it returns, so the view and the box can be checked
    // at once.
    Widget<QAbstractButton>("按钮6")->click();
    EXPECT_GBK_EQ(mainControls.resultView.Content(), kShort + "\r\n");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_GBK_EQ(Boxes()[0].text, kComputeDone);
}

}  // namespace
