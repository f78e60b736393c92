/*
 * Checks the advice engine from its arithmetic up to the exact text it writes. The level, change
 * and rule functions are called directly with numbers; the AdviseInstrument tests start from a
 * Quote of texts and look at what RecordingAreas kept. Expected texts are spelled out, so spacing,
 * rounding and line ends are part of the contract. Tables of cases are the usual form, with
 * SCOPED_TRACE identifying the case in a failure. An EngineRun starts with its own working values,
 * while one test shares them between two instruments to see what remains.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/AdviceEngine.h"
#include "app/InstrumentTable.h"
#include "app/Quote.h"
#include "tests/support/GbkAssert.h"

// Failure messages name the kind.
void PrintTo(AdviceKind kind, std::ostream* out) {
    // Indexed by the enumerator's numeric value, so the names must stand in the order of
    // AdviceKind's values. A kind added there needs its name at the same position here, or the
    // lookup reads the wrong name or runs past the end. GoogleTest finds PrintTo by
    // argument-dependent lookup, which is why it stands outside the unnamed namespace.
    static const char* const kNames[] = {"AvoidHighReached", "AvoidLowReached", "StandAside",
                                         "LongExhausted",    "GoLong",          "ShortExhausted",
                                         "GoShort",          "NoAdvice"};
    *out << kNames[static_cast<int>(kind)];
}

namespace {

// Records what the engine writes: each area's lines, and the order of all calls, so that a
// test sees where the font size was set.
class RecordingAreas : public AdviceAreas {
  public:
    // Texts are kept apart by area, while the order across areas is kept in `calls`. A test of
    // content reads the first three, a test of sequence or of a missing line reads `calls`.
    std::vector<Text> waiting, price, advice;
    std::vector<std::string> calls;

    void AppendWaiting(const Text& line) override {
        waiting.push_back(line);
        calls.push_back("waiting");
    }
    void AppendPrice(const Text& line) override {
        price.push_back(line);
        calls.push_back("price");
    }
    void AppendAdvice(const Text& line) override {
        advice.push_back(line);
        calls.push_back("advice");
    }
    // A font change adds no text, so it leaves its trace in `calls` alone, with the size in the
    // entry: 10 points become "font 10".
    void SetPriceFontSize(int points) override {
        calls.push_back("font " + std::to_string(points));
    }
};

// Looks a row up for a test and reports an unknown name as a failure. ADD_FAILURE lets the
// function go on, and the first row is returned in its place, so the reference is valid and the
// test fails instead of dereferencing null.
const InstrumentSpec& Row(std::string_view listName) {
    const InstrumentSpec* row = FindInstrument(listName);
    if (row == nullptr) ADD_FAILURE() << "no row " << GbkToUtf8ForPrint(listName);
    return row != nullptr ? *row : instrumentTable[0];
}

// Runs the engine on one quote and keeps what it wrote.
struct EngineRun {
    // The engine runs inside the constructor, so both members are filled as soon as the object
    // exists. They are members because the tests read them after the run.
    RecordingAreas areas;
    AdviceWorkingValues values;

    EngineRun(std::string_view listName, const Quote& quote) {
        AdviseInstrument(Row(listName), quote, values, areas);
    }
};

// Quote fields in the order buy, sell, open, previous close, high, low.
Quote MakeQuote(Text buy, Text sell, Text open, Text prevClose, Text high, Text low) {
    // The braces fill Quote by position: buy, sell, open, previous close, high, low. All six are
    // texts, so two swapped arguments would compile and show up only as odd advice.
    return Quote{std::move(buy),       std::move(sell), std::move(open),
                 std::move(prevClose), std::move(high), std::move(low)};
}

// Row 欧元美元 with open 1.085, the buy 1.09 and the sell 1.0898 of a go-long day.
const Quote kEuroGoLong = MakeQuote("1.0900", "1.0898", "1.085", "1.0842", "1.0910", "1.084");

TEST(ComputeLevels, SixLevelsFromTheOpen) {
    struct Case {
        const char* name;
        std::string_view row;
        double open;
        AdviceLevels want;
    };
    // The wanted values stand in the order entry, target, first target, each as a long and short
    // pair. The Hong Kong dollar row has fractions about ten times smaller: 7.8 * 0.0004 =
    // 0.00312, so its entry is 7.8031. An open of 0 makes every level 0.
    const Case cases[] = {
        {"euro dollar", "欧元美元", 1.085, {1.0893, 1.0807, 1.1002, 1.0698, 1.0948, 1.0752}},
        {"smallest fractions", "美元港元", 7.8, {7.8031, 7.7969, 7.8117, 7.7883, 7.8078, 7.7922}},
        {"spot gold", "现货黄金", 2650, {2660.6, 2639.4, 2689.75, 2610.25, 2676.5, 2623.5}},
        {"failed fetch", "欧元美元", 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdviceLevels got = ComputeLevels(c.open, Row(c.row));
        // Compared with exact equality on purpose: the result must be the very double that the
        // decimal literal gives. A near comparison would let an unrounded 1.08934 pass for 1.0893
        // if its tolerance were wide enough.
        EXPECT_EQ(got.entryLong, c.want.entryLong);
        EXPECT_EQ(got.entryShort, c.want.entryShort);
        EXPECT_EQ(got.targetLong, c.want.targetLong);
        EXPECT_EQ(got.targetShort, c.want.targetShort);
        EXPECT_EQ(got.firstTargetLong, c.want.firstTargetLong);
        EXPECT_EQ(got.firstTargetShort, c.want.firstTargetShort);
    }
}

// The change is buy minus open, given once with its sign reversed and once as it is, and each text
// is cut to six characters including the minus sign. The percentage has two decimals and no sign,
// so a fall from 100 to 99.95 also reads 0.05.
TEST(ComputeChangeTexts, CutToSixCharactersAndTruePercentage) {
    struct Case {
        const char* name;
        double open, buy;
        const char *down, *up, *percent;
    };
    // In the first case 12.345678 becomes "12.345", and its negative loses one more digit to the
    // sign, "-12.34"; rounding would have given 12.346 and -12.35. With a huge change the cut can
    // remove the whole fraction: 999999.999 becomes "999999". An open of 0 divides by zero, and
    // the percentage text then reads "NaN" for 0/0 and "Infinity" for 5/0.
    const Case cases[] = {
        {"cut, not rounded again", 100, 112.345678, "-12.34", "12.345", "12.35"},
        {"euro dollar go-long", 1.085, 1.09, "-0.005", "0.005", "0.46"},
        {"buy below open", 100, 99.95, "0.05", "-0.05", "0.05"},
        {"trailing zero kept", 100, 101.2, "-1.2", "1.2", "1.20"},
        {"no change", 1.085, 1.085, "0", "0", "0.00"},
        {"tiny change cut to zeros", 7.8, 7.80001, "-0.000", "0.0000", "0.00"},
        {"large percentage", 0.001, 1e6, "-99999", "999999", "99999999900.00"},
        {"open 0, buy 0", 0, 0, "0", "0", "NaN"},
        {"open 0", 0, 5, "-5", "5", "Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AdviceChangeTexts got = ComputeChangeTexts(c.open, c.buy);
        EXPECT_EQ(got.changeDownText, c.down);
        EXPECT_EQ(got.changeUpText, c.up);
        EXPECT_EQ(got.changePercentText, c.percent);
    }
}

// Each rule around its threshold: equal, within the tolerance (5e-8) and beyond it (2e-7).
TEST(ChooseAdvice, RulesAtTheToleranceBoundaries) {
    // For this open the long entry and target are 1.0893 and 1.1002, the short ones 1.0807 and
    // 1.0698. The cases are written relative to these, so they stay on the thresholds.
    const AdviceLevels L = ComputeLevels(1.085, Row("欧元美元"));
    // A quiet day: high and low well inside the targets, buy and sell at the open.
    const double high = 1.095, low = 1.075, buy = 1.085, sell = 1.085;
    // The two offsets lie on either side of the engine's tolerance: a value off by `in` must count
    // as equal to the threshold, one off by `out` as different.
    const double in = 5e-8, out = 2e-7;
    using K = AdviceKind;
    struct Case {
        const char* name;
        double high, low, buy, sell;
        AdviceKind want;
    };
    // A case changes one or two values of the quiet day, so the rule under test decides. The
    // tolerance widens "at least" and narrows "less than": a high just under its target already
    // counts as reached, while a low just under its target does not yet. A buy equal to targetLong
    // is past the entry but neither above nor below the target, so the long rules both decline.
    // The sell side then gets its turn, giving GoShort for a sell of 1.08 and NoAdvice for one at
    // the open.
    const Case cases[] = {
        {"quiet day", high, low, buy, sell, K::StandAside},
        // Rule 1: high >= targetLong.
        {"high at target", L.targetLong, low, buy, sell, K::AvoidHighReached},
        {"high just under target", L.targetLong - in, low, buy, sell, K::AvoidHighReached},
        {"high under target", L.targetLong - out, low, buy, sell, K::StandAside},
        {"high just over target", L.targetLong + in, low, buy, sell, K::AvoidHighReached},
        {"high over target", L.targetLong + out, low, buy, sell, K::AvoidHighReached},
        // Rule 2: low < targetShort.
        {"low at target", high, L.targetShort, buy, sell, K::StandAside},
        {"low just under target", high, L.targetShort - in, buy, sell, K::StandAside},
        {"low under target", high, L.targetShort - out, buy, sell, K::AvoidLowReached},
        {"low just over target", high, L.targetShort + in, buy, sell, K::StandAside},
        {"low over target", high, L.targetShort + out, buy, sell, K::StandAside},
        // Rule 3: buy <= entryLong and sell >= entryShort.
        {"buy at entry", high, low, L.entryLong, sell, K::StandAside},
        {"buy just over entry", high, low, L.entryLong + in, sell, K::StandAside},
        {"buy over entry", high, low, L.entryLong + out, sell, K::GoLong},
        {"buy under entry", high, low, L.entryLong - out, sell, K::StandAside},
        {"sell at entry", high, low, buy, L.entryShort, K::StandAside},
        {"sell just under entry", high, low, buy, L.entryShort - in, K::StandAside},
        {"sell under entry", high, low, buy, L.entryShort - out, K::GoShort},
        {"sell over entry", high, low, buy, L.entryShort + out, K::StandAside},
        {"both at entry", high, low, L.entryLong, L.entryShort, K::StandAside},
        // Rules 4 and 5: buy past entryLong against targetLong.
        {"buy over target", high, low, L.targetLong + out, sell, K::LongExhausted},
        {"buy just over target", high, low, L.targetLong + in, sell, K::NoAdvice},
        {"buy at target", high, low, L.targetLong, sell, K::NoAdvice},
        {"buy just under target", high, low, L.targetLong - in, sell, K::NoAdvice},
        {"buy under target", high, low, L.targetLong - out, sell, K::GoLong},
        // Rules 6 and 7: sell past entryShort against targetShort.
        {"sell under target", high, low, buy, L.targetShort - out, K::ShortExhausted},
        {"sell just under target", high, low, buy, L.targetShort - in, K::NoAdvice},
        {"sell at target", high, low, buy, L.targetShort, K::NoAdvice},
        {"sell just over target", high, low, buy, L.targetShort + in, K::NoAdvice},
        {"sell over target", high, low, buy, L.targetShort + out, K::GoShort},
        // Precedence.
        {"high and low both reached", L.targetLong, L.targetShort - out, buy, sell,
         K::AvoidHighReached},
        {"buy side first: go long", high, low, 1.09, 1.08, K::GoLong},
        {"buy side first: long exhausted", high, low, 1.2, 1.0, K::LongExhausted},
        {"buy within target, sell goes short", high, low, L.targetLong, 1.08, K::GoShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Levels are passed in ready-made, so this checks the choice alone, apart from reading the
        // quote texts and from formatting.
        EXPECT_EQ(ChooseAdvice(c.high, c.low, c.buy, c.sell, L), c.want);
    }
    // The rules alone read a failed fetch's zeros as a high that reached its target.
    EXPECT_EQ(ChooseAdvice(0, 0, 0, 0, AdviceLevels{}), K::AvoidHighReached);
}

TEST(AdviseInstrument, WaitingAndPriceLines) {
    struct Case {
        std::string_view row;
        Quote quote;
        const char *waiting, *price;
    };
    // The name is padded to 15 bytes: eight bytes of 欧元美元 take seven spaces, fourteen of 美元在岸人民币
    // take one. The gap between price fields comes from the row, four spaces for the euro and one
    // for gold. Prices are repeated as received, so 2650.00 keeps its zeros.
    const Case cases[] = {
        {"欧元美元", kEuroGoLong, "欧元美元       【投资有风险，交易需谨慎】\r\n",
         "欧元美元       |买入价格：1.0900    |卖出价格：1.0898    |今日开盘：1.085    "
         "|昨日收盘：1.0842    |当前最高：1.0910    |当前最低：1.084\r\n"},
        {"现货黄金", MakeQuote("2670.00", "2669.50", "2650.00", "2648.50", "2675.30", "2648.00"),
         "现货黄金       【投资有风险，交易需谨慎】\r\n",
         "现货黄金       |买入价格：2670.00 |卖出价格：2669.50 |今日开盘：2650.00 "
         "|昨日收盘：2648.50 |当前最高：2675.30 |当前最低：2648.00\r\n"},
        {"美元在岸人民币", MakeQuote("7.1", "7.09", "7.1", "7.2", "7.3", "7.0"),
         "美元在岸人民币 【投资有风险，交易需谨慎】\r\n",
         "美元在岸人民币 |买入价格：7.1    |卖出价格：7.09    |今日开盘：7.1    "
         "|昨日收盘：7.2    |当前最高：7.3    |当前最低：7.0\r\n"},
        // A failed fetch: the labels with nothing after them.
        {"欧元美元", Quote{}, "欧元美元       【投资有风险，交易需谨慎】\r\n",
         "欧元美元       |买入价格：    |卖出价格：    |今日开盘：    |昨日收盘：    "
         "|当前最高：    |当前最低：\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GbkToUtf8ForPrint(c.price));
        EngineRun run(c.row, c.quote);
        // ASSERT rather than EXPECT, because the checks below index element 0, which must not
        // happen on an empty vector.
        ASSERT_EQ(run.areas.waiting.size(), 1u);
        ASSERT_EQ(run.areas.price.size(), 1u);
        EXPECT_GBK_EQ(run.areas.waiting[0], c.waiting);
        EXPECT_GBK_EQ(run.areas.price[0], c.price);
    }
}

// Every kind's whole line, in a bracketed row and in the plain row of spot gold.
TEST(AdviseInstrument, SuggestionLineOfEachKind) {
    struct Case {
        const char* name;
        std::string_view row;
        Quote quote;  // buy, sell, open, previous close, high, low
        const char* line;
    };
    // Numbers in a line come from two sources. The high or low that was reached is the quote's own
    // text, 1.10020, whereas levels and current prices are formatted from numbers, so 1.0900
    // appears as 1.09. The exhausted cases need a buy above the day's high, or a sell below its
    // low, since otherwise the high and low rules would win first: the euro buy is 1.1010 with a
    // high of 1.1000, just short of the target 1.1002.
    const Case cases[] = {
        {"euro avoid high", "欧元美元",
         MakeQuote("1.0950", "1.0948", "1.085", "1.0842", "1.10020", "1.0840"),
         "欧元美元        当前建议：【不建议在次操作】 因为今天最高价格：1.10020 "
         "已经达到过今天预期值 1.1002    【衡星AI智能分析】。\r\n"},
        {"euro avoid low", "欧元美元",
         MakeQuote("1.0720", "1.0718", "1.085", "1.0842", "1.0860", "1.06970"),
         "欧元美元        当前建议：【不建议在次操作】 因为今天最低价格：1.06970 "
         "已经达到过今天预期值 1.0698    【衡星AI智能分析】。\r\n"},
        {"euro stand aside", "欧元美元",
         MakeQuote("1.0860", "1.0858", "1.085", "1.0842", "1.0880", "1.0830"),
         "欧元美元        当前建议：【目前不建议做任何操作，静观行情变化，行情瞬息万变】   "
         "【投资有风险，交易需谨慎】【衡星AI智能分析】\r\n"},
        {"euro long exhausted", "欧元美元",
         MakeQuote("1.1010", "1.1008", "1.085", "1.0842", "1.1000", "1.0840"),
         "欧元美元        "
         "当前建议：【当前多头已经达到预期，不建议继续做多，因为每天市场行情潜力有限】"
         "  预期止盈：1.1002 【投资有风险，交易需谨慎】【衡星AI智能分析】\r\n"},
        {"euro go long", "欧元美元", kEuroGoLong,
         "欧元美元        当前建议：【做多 - 推荐入场价格】：1.0893 当前价格：1.09 "
         "第一止盈：1.0948 预期止盈：1.1002    建议止损：1.0807    "
         "【投资有风险，交易需谨慎】【衡星AI智能分析】涨跌：+0.005 涨幅：+0.46% "
         "|【当前最高1.091】\r\n"},
        {"euro short exhausted", "欧元美元",
         MakeQuote("1.0692", "1.0690", "1.085", "1.0842", "1.0860", "1.0700"),
         "欧元美元        "
         "当前建议：【当前空头已经达到预期，不建议继续做空，因为每天市场行情潜力有限】"
         "  预期止盈：1.0698 【投资有风险，交易需谨慎】【衡星AI智能分析】\r\n"},
        {"euro go short", "欧元美元",
         MakeQuote("1.0802", "1.0800", "1.085", "1.0842", "1.0860", "1.0790"),
         "欧元美元        当前建议：【做空 - 推荐入场价格】：1.0807 当前价格：1.08 "
         "第一止盈：1.0752 预期止盈：1.0698    建议止损：1.0893    "
         "【投资有风险，交易需谨慎】【衡星AI智能分析】涨跌：-0.0048 涨幅：-0.44% "
         "|【当前最低1.079】\r\n"},
        {"gold avoid high", "现货黄金",
         MakeQuote("2685.00", "2684.50", "2650.00", "2648.50", "2689.75", "2645.00"),
         "现货黄金        当前建议：【不建议在次操作】 因为今天最高价格：2689.75 "
         "已经达到过今天预期值 2689.75    【衡星AI智能分析】。\r\n"},
        {"gold avoid low", "现货黄金",
         MakeQuote("2615.00", "2614.50", "2650.00", "2648.50", "2655.00", "2610.10"),
         "现货黄金        当前建议：【不建议在次操作】 因为今天最低价格：2610.10 "
         "已经达到过今天预期值 2610.25    【衡星AI智能分析】。\r\n"},
        {"gold stand aside", "现货黄金",
         MakeQuote("2652.00", "2651.50", "2650.00", "2648.50", "2655.00", "2645.00"),
         "现货黄金        当前建议：【目前不建议做任何操作，静观行情变化，行情瞬息万变】   "
         "【投资有风险，交易需谨慎】【衡星AI智能分析】\r\n"},
        {"gold long exhausted", "现货黄金",
         MakeQuote("2690.50", "2690.00", "2650.00", "2648.50", "2689.00", "2645.00"),
         "现货黄金        "
         "当前建议：【当前多头已经达到预期，不建议继续做多，因为每天市场行情潜力有限】"
         "  预期止盈：2689.75 【投资有风险，交易需谨慎】【衡星AI智能分析】\r\n"},
        {"gold go long", "现货黄金",
         MakeQuote("2670.00", "2669.50", "2650.00", "2648.50", "2675.30", "2648.00"),
         "现货黄金        当前建议：【做多 - 推荐入场价格】：2660.6 当前价格：2670  "
         "第一止盈：2676.5 预期止盈：2689.75  建议止损：2639.4 "
         "【投资有风险，交易需谨慎】【衡星AI智能分析】涨跌：+20 涨幅：+0.75% 当前最高2675.3\r\n"},
        {"gold short exhausted", "现货黄金",
         MakeQuote("2610.50", "2610.00", "2650.00", "2648.50", "2655.00", "2610.25"),
         "现货黄金        "
         "当前建议：【当前空头已经达到预期，不建议继续做空，因为每天市场行情潜力有限】"
         "  预期止盈：2610.25 【投资有风险，交易需谨慎】【衡星AI智能分析】\r\n"},
        {"gold go short", "现货黄金",
         MakeQuote("2630.50", "2630.00", "2650.00", "2648.50", "2651.00", "2628.10"),
         "现货黄金        当前建议：【做空 - 推荐入场价格】：2639.4 当前价格：2630  "
         "第一止盈：2623.5 预期止盈：2610.25 建议止损：2660.6 "
         "【投资有风险，交易需谨慎】【衡星AI智能分析】涨跌：-19.5 涨幅：-0.74% 当前最低2628.1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The go-short lines show the sell as current price but take the change from the buy:
        // 1.085 - 1.0802 = 0.0048, printed after a minus sign. That is changeDownText, whose six
        // characters just fit; changeUpText would have been cut to -0.004. The percentage is
        // 0.0048 / 1.085, or 0.44.
        EngineRun run(c.row, c.quote);
        ASSERT_EQ(run.areas.advice.size(), 1u);
        EXPECT_GBK_EQ(run.areas.advice[0], c.line);
    }
}

TEST(AdviseInstrument, NoAdviceWritesNoSuggestionLine) {
    // The buy has passed entryLong and stands exactly at targetLong (1.1002).
    EngineRun run("欧元美元", MakeQuote("1.1002", "1.0900", "1.085", "1.0842", "1.0950", "1.0840"));
    // Comparing the whole call list shows that AppendAdvice is not called at all; an appended
    // empty line would appear here as "advice".
    EXPECT_EQ(run.areas.calls, (std::vector<std::string>{"waiting", "price"}));
}

// This row has its own padding for the go-short line, six spaces after the twelve-byte name, while
// its other suggestions use four.
TEST(AdviseInstrument, DanishKroneGoShortLineStandsTwoColumnsFurther) {
    struct Case {
        const char* name;
        Quote quote;
        const char* start;
    };
    // With the open at 6.9 the entries are about 6.8745 and 6.9255. A sell of 6.850 is below the
    // first and a buy of 6.950 above the second, and neither has come as far as its target, so the
    // first two cases give live trades.
    const Case cases[] = {
        {"go short", MakeQuote("6.852", "6.850", "6.9", "6.9", "6.91", "6.84"),
         "美元丹麦克朗      当前建议：【做空 - 推荐入场价格】："},
        {"go long", MakeQuote("6.950", "6.948", "6.9", "6.9", "6.96", "6.89"),
         "美元丹麦克朗    当前建议：【做多 - 推荐入场价格】："},
        {"stand aside", MakeQuote("6.900", "6.898", "6.9", "6.9", "6.91", "6.89"),
         "美元丹麦克朗    当前建议：【目前不建议"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRun run("美元丹麦克朗", c.quote);
        ASSERT_EQ(run.areas.advice.size(), 1u);
        const std::string_view start(c.start);
        // Only the beginning is compared, as the padding is the point here. substr stops at the
        // end of a shorter line, which then fails as a mismatch.
        EXPECT_GBK_EQ(std::string_view(run.areas.advice[0]).substr(0, start.size()), start);
    }
}

TEST(AdviseInstrument, FontSizeIsSetBeforeThePriceLineOfGoldAndCrude) {
    // One quote serves every row because levels scale with the open. The prices stay within 0.3
    // percent of 70.00, inside the entry fraction of the three rows used, so the advice is to
    // stand aside and a suggestion line is still written.
    const Quote usable = MakeQuote("70.10", "70.05", "70.00", "69.80", "70.20", "69.90");
    struct Case {
        std::string_view row;
        Quote quote;
        std::vector<std::string> calls;
    };
    // The size must be set before the price line is appended, and it is set even when the fetch
    // failed, since the price line is written then too.
    const Case cases[] = {
        {"现货黄金", usable, {"waiting", "font 10", "price", "advice"}},
        {"WTI 原油", usable, {"waiting", "font 10", "price", "advice"}},
        {"欧元美元", usable, {"waiting", "price", "advice"}},
        {"现货黄金", Quote{}, {"waiting", "font 10", "price"}},
        {"WTI 原油", Quote{}, {"waiting", "font 10", "price"}},
        {"欧元美元", Quote{}, {"waiting", "price"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GbkToUtf8ForPrint(c.row) + (c.quote.openText.empty() ? " failed" : ""));
        EngineRun run(c.row, c.quote);
        EXPECT_EQ(run.areas.calls, c.calls);
    }
}

// A quote whose open, buy, sell, high or low is not a finite number (or whose open is not above
// 0) still gets its waiting and price lines, but no suggestion: zeros are no market.
TEST(AdviseInstrument, UnusableQuoteGetsNoSuggestion) {
    // 400 digits exceed the range of a double, which ends near 1.8e308, although the text itself
    // is made of plain digits.
    const std::string manyDigits(400, '9');
    // Several of these would be accepted by strtod, which reads nan, inf and hexadecimal such as
    // 0x1p0. Others begin with a valid number, like 1.2x, so the whole text has to be checked and
    // not just its start.
    const std::string_view badTexts[] = {
        "",     "   ",      "abc",   "1.2x",   "1.0 9",    "1,09",  "nan",   "NaN", "inf",
        "-inf", "Infinity", "1e400", "-1e400", manyDigits, "0x1p0", "１.09",  // a full-width digit
    };
    // Pointers to members let one loop spoil one field at a time while the other fields keep the
    // good go-long values. The previous close is left out because it does not affect the advice.
    Text Quote::*const fields[] = {&Quote::openText, &Quote::buyText, &Quote::sellText,
                                   &Quote::highText, &Quote::lowText};
    for (Text Quote::*field : fields) {
        for (std::string_view bad : badTexts) {
            // Shown as hex, since some texts are blank or not ASCII, and cut to eight bytes to
            // keep the long digit string out of the message.
            SCOPED_TRACE(HexOf(bad.substr(0, 8)));
            Quote quote = kEuroGoLong;
            quote.*field = Text(bad);
            EngineRun run("欧元美元", quote);
            EXPECT_EQ(run.areas.calls, (std::vector<std::string>{"waiting", "price"}));
            ASSERT_EQ(run.areas.price.size(), 1u);
            EXPECT_NE(run.areas.price[0].find(bad), Text::npos);  // shown as received
        }
    }
    // These are opens that are zero, negative or too small for a double. Levels are fractions of
    // the open and the percentage divides by it, so such a value gives nothing to advise on.
    for (const char* open : {"0", "0.000", "-0", "-1.085", "1e-400"}) {
        SCOPED_TRACE(open);
        Quote quote = kEuroGoLong;
        quote.openText = open;
        EngineRun run("欧元美元", quote);
        EXPECT_EQ(run.areas.calls, (std::vector<std::string>{"waiting", "price"}));
    }
    EngineRun failed("欧元美元", Quote{});
    EXPECT_EQ(failed.areas.calls, (std::vector<std::string>{"waiting", "price"}));
}

TEST(AdviseInstrument, UsableQuoteTextsStillGiveAdvice) {
    struct Case {
        const char* name;
        Quote quote;
    };
    // Spaces around a number are ignored, though a space inside one makes it unusable. A sign and
    // an exponent are accepted: 1085e-3 is 1.085. The last two cases leave the previous close
    // empty or unreadable without losing the advice.
    const Case cases[] = {
        {"spaces at both ends",
         MakeQuote(" 1.0900 ", "1.0898 ", " 1.085", "1.0842", "  1.0910", "1.084  ")},
        {"explicit sign and exponent",
         MakeQuote("+1.09", "1.0898e0", "1085e-3", "1.0842", "1.0910", "1.084")},
        {"previous close is only shown",
         MakeQuote("1.0900", "1.0898", "1.085", "", "1.0910", "1.084")},
        {"previous close garbage",
         MakeQuote("1.0900", "1.0898", "1.085", "n/a", "1.0910", "1.084")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineRun run("欧元美元", c.quote);
        ASSERT_EQ(run.areas.advice.size(), 1u);
        // Each spelling must lead to the same numbers, entry 1.0893 and price 1.09, which shows
        // that the advice is built from the values read and not from the texts.
        EXPECT_NE(run.areas.advice[0].find("【做多 - 推荐入场价格】：1.0893 当前价格：1.09 "),
                  Text::npos)
            << GbkToUtf8ForPrint(run.areas.advice[0]);
    }
}

TEST(AdviseInstrument, AppendsAndKeepsTheLastInstrumentsValues) {
    // One set of areas and values goes through both calls: lines must add up, while the working
    // values are overwritten.
    RecordingAreas areas;
    AdviceWorkingValues values;
    AdviseInstrument(Row("欧元美元"), kEuroGoLong, values, areas);
    AdviseInstrument(Row("现货黄金"),
                     MakeQuote("2670.00", "2669.50", "2650.00", "2648.50", "2675.30", "2648.00"),
                     values, areas);
    EXPECT_EQ(areas.calls, (std::vector<std::string>{"waiting", "price", "advice", "waiting",
                                                     "font 10", "price", "advice"}));
    // Eight bytes are the four Chinese characters of the name in GBK, enough to tell which
    // instrument a line belongs to.
    EXPECT_GBK_EQ(areas.advice[0].substr(0, 8), "欧元美元");
    EXPECT_GBK_EQ(areas.advice[1].substr(0, 8), "现货黄金");

    // From here on the values must be those of gold, the second call, with nothing left from the
    // euro: 2650 * 1.004 = 2660.6 for the entry, 2670 - 2650 = 20 for the change and 20 / 2650 =
    // 0.75 percent.
    EXPECT_EQ(values.quoteOpen, 2650);
    EXPECT_EQ(values.quoteBuy, 2670);
    EXPECT_EQ(values.quoteSell, 2669.5);
    EXPECT_EQ(values.quoteHigh, 2675.3);
    EXPECT_EQ(values.quoteLow, 2648);
    EXPECT_EQ(values.currentLevels.entryLong, 2660.6);
    EXPECT_EQ(values.currentLevels.targetShort, 2610.25);
    EXPECT_EQ(values.changeTexts.changeUpText, "20");
    EXPECT_EQ(values.changeTexts.changeDownText, "-20");
    EXPECT_EQ(values.changeTexts.changePercentText, "0.75");
}

// The kind is passed in directly, so the empty result does not depend on the rules or on the
// default working values.
TEST(FormatAdviceLine, NoAdviceGivesNoLine) {
    EXPECT_EQ(FormatAdviceLine(AdviceKind::NoAdvice, Row("欧元美元"), kEuroGoLong, {}), "");
}

}  // namespace
