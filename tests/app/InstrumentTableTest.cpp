/*
 * Guards the fixed table of instruments that the advice engine works from. Some tests walk every
 * row and check rules that hold across the table, such as column widths, the order of the
 * fractions and the form of the quote parameters; others compare chosen rows with values written
 * out here. FindInstrument is tested against the same table, by position and by texts that must
 * not match. Name lengths are counted in GBK bytes, so the checks depend on the literals being
 * compiled in that encoding.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/InstrumentTable.h"
#include "platform/runtime/NumberText.h"
#include "tests/support/GbkAssert.h"

namespace {

// The item texts of the instrument check list, in its order.
constexpr std::string_view kCheckListItems[kInstrumentCount] = {
    "现货黄金",       "WTI 原油",       "英镑日元",       "英镑加元",       "英镑美元",
    "英镑澳元",       "英镑纽元",       "英镑瑞郎",       "美元日元",       "美元加元",
    "美元瑞郎",       "美元港元",       "美元卢布",       "欧元美元",       "欧元日元",
    "欧元英镑",       "欧元瑞郎",       "欧元加元",       "欧元澳元",       "欧元纽元",
    "澳元美元",       "纽元美元",       "纽元加元",       "纽元日元",       "纽元瑞郎",
    "澳元日元",       "澳元纽元",       "澳元加元",       "澳元瑞郎",       "瑞郎日元",
    "加元瑞郎",       "加元日元",       "美元南非兰特",   "美元捷克克朗",   "美元丹麦克朗",
    "美元挪威克朗",   "美元瑞典克朗",   "美元新加坡元",   "美元在岸人民币", "美元离岸人民币",
    "美元波兰兹罗提", "美元墨西哥比索", "美元匈牙利福林", "美元土耳其里拉",
};

// Spot gold is the row with exceptions in labels, tail and quote parameters, so the tests below
// ask for it by name.
bool IsGold(const InstrumentSpec& row) { return row.listName == "现货黄金"; }

TEST(InstrumentTable, EveryCheckListItemFindsItsRowInOrder) {
    for (std::size_t i = 0; i < kInstrumentCount; ++i) {
        SCOPED_TRACE(i + 1);
        const InstrumentSpec* row = FindInstrument(kCheckListItems[i]);
        ASSERT_NE(row, nullptr);
        // Comparing addresses proves more than equal names would: the lookup must return the entry
        // at this very position, so a reordered table or an earlier duplicate name fails.
        EXPECT_EQ(row, &instrumentTable[i]);
        EXPECT_GBK_EQ(row->listName, kCheckListItems[i]);
    }
}

TEST(InstrumentTable, NamesAndPaddingFillTheColumns) {
    for (const InstrumentSpec& row : instrumentTable) {
        SCOPED_TRACE(GbkToUtf8ForPrint(row.listName));
        // GBK bytes: two per Chinese character, one per ASCII character.
        EXPECT_EQ(row.listName.size() + static_cast<std::size_t>(row.padList), 15u);
        // The suggestion line's name column is one byte wider than the list's. A name of eight
        // bytes therefore needs paddings of 7 and 8, one of fourteen bytes 1 and 2.
        EXPECT_EQ(row.listName.size() + static_cast<std::size_t>(row.padAdvice), 16u);
        // The go-short line uses the ordinary suggestion padding except for the Danish krone,
        // whose twelve-byte name gets six spaces instead of four.
        EXPECT_EQ(row.padAdviceShort, row.listName == "美元丹麦克朗" ? 6 : row.padAdvice);
    }
    // Names of four, six and seven Chinese characters (and WTI 原油).
    struct Case {
        std::string_view name;
        std::size_t lengthBytes;
        int padList, padAdvice;
    };
    // Fixed lengths catch a build in another encoding, where the sums above might fail without
    // showing why. WTI 原油 counts 3 + 1 + 4 = 8 bytes, the same as four Chinese characters.
    const Case cases[] = {{"WTI 原油", 8, 7, 8},        {"英镑日元", 8, 7, 8},
                          {"美元南非兰特", 12, 3, 4},   {"美元新加坡元", 12, 3, 4},
                          {"美元在岸人民币", 14, 1, 2}, {"美元土耳其里拉", 14, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(GbkToUtf8ForPrint(c.name));
        const InstrumentSpec* row = FindInstrument(c.name);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->listName.size(), c.lengthBytes);
        EXPECT_EQ(row->padList, c.padList);
        EXPECT_EQ(row->padAdvice, c.padAdvice);
    }
}

TEST(InstrumentTable, FirstTakeProfitLiesBetweenEntryAndTarget) {
    for (const InstrumentSpec& row : instrumentTable) {
        SCOPED_TRACE(GbkToUtf8ForPrint(row.listName));
        // The fractions must rise from entry through first target to target, all above 0.
        // Otherwise the levels computed from the open would be out of order, for instance a first
        // take-profit beyond the final one.
        EXPECT_GT(row.pEntry, 0);
        EXPECT_LT(row.pEntry, row.pFirstLong);
        EXPECT_EQ(row.pFirstLong, row.pFirstShort);
        EXPECT_LT(row.pFirstLong, row.pTarget);
    }
}

TEST(InstrumentTable, OnlySpotGoldHasItsOwnLabelsAndPlainTail) {
    for (const InstrumentSpec& row : instrumentTable) {
        SCOPED_TRACE(GbkToUtf8ForPrint(row.listName));
        // Reads as "equal exactly when the row is not gold". Gold's label spaces are 2, 1, 2, 1
        // for long and 2, 1, 1, 1 for short, while other rows share one set for both directions.
        EXPECT_EQ(row.labelSet.longSpaces == row.labelSet.shortSpaces, !IsGold(row));
        EXPECT_EQ(row.tailForm, IsGold(row) ? AdviceTailForm::Plain : AdviceTailForm::Bracketed);
        const bool bigPrice = IsGold(row) || row.listName == "WTI 原油";
        // A size of 0 marks the rows for which the engine leaves the price font alone.
        EXPECT_EQ(row.priceFontSize, bigPrice ? 10 : 0);
    }
}

TEST(InstrumentTable, QuoteParametersNameTheInstrument) {
    for (const InstrumentSpec& row : instrumentTable) {
        SCOPED_TRACE(GbkToUtf8ForPrint(row.listName));
        if (IsGold(row)) {
            EXPECT_EQ(row.exchName, "WGJS");
            EXPECT_EQ(row.symbol, "XAU");
        } else if (row.listName == "WTI 原油") {
            EXPECT_EQ(row.exchName, "NYMEX");
            EXPECT_EQ(row.symbol, "CONC");
        } else {
            EXPECT_EQ(row.exchName, "WH");
            // Currency pairs are two three-letter codes joined, such as EURUSD. The length is
            // asserted first, and a wrong one ends the test at that row.
            ASSERT_EQ(row.symbol.size(), 6u);
            for (char c : row.symbol) EXPECT_TRUE(c >= 'A' && c <= 'Z') << row.symbol;
        }
        double st = 0;
        // The parameter is stored as text, so it is parsed to check its range and then checked as
        // text: the leading "0." rules out spellings such as .5 that have a valid value.
        EXPECT_TRUE(IsDecimalNumberText(row.st, &st)) << row.st;
        EXPECT_TRUE(st > 0 && st < 1) << row.st;
        EXPECT_EQ(row.st.substr(0, 2), "0.");
    }
}

// A few whole rows, every field, against the values as written.
TEST(InstrumentTable, SampleRowsHoldTheirValues) {
    struct Case {
        std::size_t position;  // 1-based, as in the check list
        InstrumentSpec want;
    };
    // The braces fill InstrumentSpec by position, so a field added or moved there must be followed
    // in every row here. The rows cover name lengths of 8, 12 and 14 bytes, both tail forms, both
    // font settings, and the krone's separate go-short padding.
    const Case cases[] = {
        {1,
         {"现货黄金",
          "WGJS",
          "XAU",
          "0.7803126776333937",
          0.004,
          0.015,
          0.01,
          0.01,
          7,
          1,
          8,
          8,
          {{2, 1, 2, 1}, {2, 1, 1, 1}},
          AdviceTailForm::Plain,
          10}},
        {2,
         {"WTI 原油",
          "NYMEX",
          "CONC",
          "0.5135286001029575",
          0.004,
          0.015,
          0.01,
          0.01,
          7,
          3,
          8,
          8,
          {{2, 4, 5, 3}, {2, 4, 5, 3}},
          AdviceTailForm::Bracketed,
          10}},
        {12,
         {"美元港元",
          "WH",
          "USDHKD",
          "0.9275739088438375",
          0.0004,
          0.0015,
          0.001,
          0.001,
          7,
          4,
          8,
          8,
          {{3, 4, 4, 3}, {3, 4, 4, 3}},
          AdviceTailForm::Bracketed,
          0}},
        {14,
         {"欧元美元",
          "WH",
          "EURUSD",
          "0.24163042302011783",
          0.004,
          0.014,
          0.009,
          0.009,
          7,
          4,
          8,
          8,
          {{1, 1, 4, 4}, {1, 1, 4, 4}},
          AdviceTailForm::Bracketed,
          0}},
        {28,
         {"澳元加元",
          "WH",
          "AUDCAD",
          "0.7176407700223801",
          0.0032,
          0.0101,
          0.0075,
          0.0075,
          7,
          4,
          8,
          8,
          {{3, 4, 4, 3}, {3, 4, 4, 3}},
          AdviceTailForm::Bracketed,
          0}},
        {35,
         {"美元丹麦克朗",
          "WH",
          "USDDKK",
          "0.4396134006067445",
          0.0037,
          0.012,
          0.0088,
          0.0088,
          3,
          4,
          4,
          6,
          {{3, 4, 4, 3}, {3, 4, 4, 3}},
          AdviceTailForm::Bracketed,
          0}},
        {39,
         {"美元在岸人民币",
          "WH",
          "USDCNY",
          "0.22747281688750642",
          0.004,
          0.012,
          0.009,
          0.009,
          1,
          4,
          2,
          2,
          {{4, 4, 4, 3}, {4, 4, 4, 3}},
          AdviceTailForm::Bracketed,
          0}},
        {44,
         {"美元土耳其里拉",
          "WH",
          "USDTRY",
          "0.9198542846180486",
          0.0035,
          0.01,
          0.008,
          0.008,
          1,
          3,
          2,
          2,
          {{3, 4, 4, 3}, {3, 4, 4, 3}},
          AdviceTailForm::Bracketed,
          0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Positions count from 1 like the check list, the array from 0, so position 14 is element
        // 13.
        const InstrumentSpec& got = instrumentTable[c.position - 1];
        const InstrumentSpec& want = c.want;
        EXPECT_GBK_EQ(got.listName, want.listName);
        EXPECT_EQ(got.exchName, want.exchName);
        EXPECT_EQ(got.symbol, want.symbol);
        EXPECT_EQ(got.st, want.st);
        // Exact equality is right for these doubles: both sides are meant to come from the same
        // decimal literal with no arithmetic between.
        EXPECT_EQ(got.pEntry, want.pEntry);
        EXPECT_EQ(got.pTarget, want.pTarget);
        EXPECT_EQ(got.pFirstLong, want.pFirstLong);
        EXPECT_EQ(got.pFirstShort, want.pFirstShort);
        EXPECT_EQ(got.padList, want.padList);
        EXPECT_EQ(got.priceSep, want.priceSep);
        EXPECT_EQ(got.padAdvice, want.padAdvice);
        EXPECT_EQ(got.padAdviceShort, want.padAdviceShort);
        EXPECT_EQ(got.labelSet.longSpaces, want.labelSet.longSpaces);
        EXPECT_EQ(got.labelSet.shortSpaces, want.labelSet.shortSpaces);
        EXPECT_EQ(got.tailForm, want.tailForm);
        EXPECT_EQ(got.priceFontSize, want.priceFontSize);
    }
}

TEST(FindInstrument, MatchesTheExactTextOnly) {
    const InstrumentSpec* wti = FindInstrument("WTI 原油");
    ASSERT_NE(wti, nullptr);
    EXPECT_EQ(wti, &instrumentTable[1]);

    // The u8 prefix gives UTF-8 bytes, twelve for these four characters against eight in GBK. The
    // cast is needed where u8 literals have type char8_t.
    const std::string utf8Gold(reinterpret_cast<const char*>(u8"现货黄金"));
    // Near misses of a real name: a space dropped, added or doubled, a different case, a mere
    // prefix and the empty text. The lookup neither trims nor folds its input, so callers must
    // pass the list text unchanged.
    const std::string_view misses[] = {
        "WTI原油", " WTI 原油", "WTI 原油 ", "WTI  原油", "wti 原油", "", "现货", "现货黄金 ",
        utf8Gold,  // the same characters in another encoding
    };
    for (std::string_view text : misses) {
        // Hex makes stray spaces and the different encoding visible in a failure message.
        SCOPED_TRACE(HexOf(text));
        EXPECT_EQ(FindInstrument(text), nullptr);
    }
}

}  // namespace
