/*
 * Turns one instrument's quote into text for the three areas. AdviseInstrument drives the rest: it
 * writes the waiting and price lines from the texts as received, turns the texts into numbers,
 * derives the levels and change texts, and lets ChooseAdvice pick a verdict for FormatAdviceLine
 * to word. The functions keep no state of their own; results travel in the caller's
 * AdviceWorkingValues. The steps depend on that order, since the verdict compares prices with
 * levels already computed and the wording reads the same values again.
 */
#include "app/AdviceEngine.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextServices.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kRiskNotice = "【投资有风险，交易需谨慎】";
constexpr std::string_view kRiskTail = "【投资有风险，交易需谨慎】【衡星AI智能分析】";

// A change text keeps only the first six characters of the rounded difference: it is cut,
// not rounded again (12.34568 shows as 12.345).
constexpr long long kChangeTextLength = 6;

// A negative count gives no spaces; cast straight to size_t, -1 would ask for an enormous text.
Text Spaces(int count) { return Text(count > 0 ? static_cast<std::size_t>(count) : 0, ' '); }

Text TextOf(double value) { return NumberToText(value); }

// The tolerant relations: a difference within the tolerance counts as equal.
bool AtLeast(double a, double b) { return a - b >= -adviceTolerance; }
// For finite numbers this is the exact opposite of AtLeast, so one of the two holds. Against 1.1,
// a price of 1.09999995 differs by 5e-8 and is not below, while 1.0999 is.
bool Below(double a, double b) { return a - b < -adviceTolerance; }
// AtMost is the opposite of this one in the same way; a price within the tolerance of a level is
// neither Above nor Below it.
bool Above(double a, double b) { return a - b > adviceTolerance; }
bool AtMost(double a, double b) { return a - b <= adviceTolerance; }

// The product open * fraction is a double of its own before it meets the open; only the sum
// or difference is rounded to 4 places.
double LevelAbove(double open, double fraction) {
    const double product = open * fraction;
    const double sum = product + open;
    // An open of 1.23456 with fraction 0.005 gives the product 0.0061728, the sum 1.2407328 and
    // the level 1.2407; LevelBelow gives 1.2284.
    return RoundTo(sum, 4);
}
double LevelBelow(double open, double fraction) {
    const double product = open * fraction;
    const double difference = open - product;
    return RoundTo(difference, 4);
}

// A value with exactly two decimals ("0.46", "1.20"), independent of the C locale; a value
// that is no finite number keeps its NumberToText form.
Text TwoDecimals(double value) {
    if (!std::isfinite(value)) return NumberToText(value);
    char buffer[400];  // the largest double has 309 integer digits
    // With a sign, the point and two decimals the longest result still fits the buffer, so the
    // conversion cannot run out of room and result.ec needs no check.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    Text text(buffer, result.ptr);
    // A small negative such as -0.001 is printed with its sign, which would be odd on a zero.
    return text == "-0.00" ? Text("0.00") : text;
}

// A quote text is a usable price when the whole of it, spaces at both ends aside, is a finite
// decimal number.
bool IsPriceText(const Text& text, double* value = nullptr) {
    double number = 0;
    if (!IsDecimalNumberText(text, &number) || !std::isfinite(number)) return false;
    // Written only on success, so after a refusal the caller's variable keeps its earlier value.
    if (value != nullptr) *value = number;
    return true;
}

// After a failed fetch the texts are empty, and a garbled answer gives texts that spell no
// number; both would read as 0 and yield a verdict about zeros, so such a quote gets none.
// An open of 0 or below gives no levels worth the name.
bool IsUsableQuote(const Quote& quote) {
    double open = 0;
    // The order matters: the first call fills open before it is compared with 0. prevCloseText is
    // not tested because no rule uses it; it is only shown in the price line.
    return IsPriceText(quote.openText, &open) && open > 0 && IsPriceText(quote.buyText) &&
           IsPriceText(quote.sellText) && IsPriceText(quote.highText) && IsPriceText(quote.lowText);
}

// CountWaitingLines splits the waiting area at CR LF, so each call must add exactly one line
// break.
Text WaitingLine(const InstrumentSpec& row) {
    Text line(row.listName);
    line += Spaces(row.padList);
    line += kRiskNotice;
    line += kCrLf;
    return line;
}

// Uses the texts as received, so a failed fetch still gives a line, with nothing after the labels.
Text PriceLine(const InstrumentSpec& row, const Quote& quote) {
    const Text sep = Spaces(row.priceSep);
    Text line(row.listName);
    line += Spaces(row.padList);
    line += "|买入价格：" + quote.buyText + sep;
    line += "|卖出价格：" + quote.sellText + sep;
    line += "|今日开盘：" + quote.openText + sep;
    line += "|昨日收盘：" + quote.prevCloseText + sep;
    line += "|当前最高：" + quote.highText + sep;
    line += "|当前最低：" + quote.lowText;
    line += kCrLf;
    return line;
}

}  // namespace

// With an open of 100, pEntry 0.002 and pTarget 0.01, the entries are 100.2 and 99.8 and the
// targets 101 and 99. GoLong and GoShort need a price between entry and target, so a row must have
// pTarget larger than pEntry.
AdviceLevels ComputeLevels(double quoteOpen, const InstrumentSpec& row) {
    AdviceLevels levels;
    levels.entryLong = LevelAbove(quoteOpen, row.pEntry);
    levels.entryShort = LevelBelow(quoteOpen, row.pEntry);
    levels.targetLong = LevelAbove(quoteOpen, row.pTarget);
    levels.targetShort = LevelBelow(quoteOpen, row.pTarget);
    levels.firstTargetLong = LevelAbove(quoteOpen, row.pFirstLong);
    levels.firstTargetShort = LevelBelow(quoteOpen, row.pFirstShort);
    return levels;
}

AdviceChangeTexts ComputeChangeTexts(double quoteOpen, double quoteBuy) {
    AdviceChangeTexts texts;
    // A minus sign takes up one of the six characters, leaving one digit fewer.
    texts.changeDownText = LeftText(TextOf(RoundTo(quoteOpen - quoteBuy, 5)), kChangeTextLength);
    // This also runs for quotes that are refused later, so an open of 0 can reach the division. An
    // open of 1.25 and a buy of 1.26 give 0.01 / 1.25 * 100, shown as "0.80"; the direction is
    // lost here and FormatAdviceLine writes the sign.
    texts.changePercentText =
        TwoDecimals(RoundTo(std::fabs(quoteBuy - quoteOpen) / quoteOpen * 100, 2));
    texts.changeUpText = LeftText(TextOf(RoundTo(quoteBuy - quoteOpen, 5)), kChangeTextLength);
    return texts;
}

// The order of the rules is part of the result. With entries 100.2 and 99.8 and targets 101 and
// 99, take high 100.5, low 99.6, buy 100.4 and sell 100.3: neither target was reached, the buy is
// past its entry so StandAside fails, and 100.4 lies between 100.2 and 101, which gives GoLong.
AdviceKind ChooseAdvice(double quoteHigh, double quoteLow, double quoteBuy, double quoteSell,
                        const AdviceLevels& levels) {
    // Tried before the low, so a day that went past both targets is reported by its high.
    if (AtLeast(quoteHigh, levels.targetLong)) return AdviceKind::AvoidHighReached;
    if (Below(quoteLow, levels.targetShort)) return AdviceKind::AvoidLowReached;
    if (AtMost(quoteBuy, levels.entryLong) && AtLeast(quoteSell, levels.entryShort)) {
        return AdviceKind::StandAside;
    }
    // The buy side before the sell side.
    if (Above(quoteBuy, levels.entryLong) && Above(quoteBuy, levels.targetLong)) {
        // Since the first rule has already failed, this is reached only when the quote's buy is
        // above a target that its own high has not reached.
        return AdviceKind::LongExhausted;
    }
    if (Above(quoteBuy, levels.entryLong) && Below(quoteBuy, levels.targetLong)) {
        return AdviceKind::GoLong;
    }
    if (Below(quoteSell, levels.entryShort) && Below(quoteSell, levels.targetShort)) {
        return AdviceKind::ShortExhausted;
    }
    if (Below(quoteSell, levels.entryShort) && Above(quoteSell, levels.targetShort)) {
        return AdviceKind::GoShort;
    }
    // Also the end for a buy within the tolerance of targetLong: at buy 101, target 101 and high
    // 100.5 it is neither above nor below the target, and the sell rules decide nothing unless the
    // sell is under its entry.
    return AdviceKind::NoAdvice;
}

// `values` must already be filled from the same quote and row, because the levels and most prices
// come from there and not from `quote`.
Text FormatAdviceLine(AdviceKind kind, const InstrumentSpec& row, const Quote& quote,
                      const AdviceWorkingValues& values) {
    const AdviceLevels& levels = values.currentLevels;
    const AdviceChangeTexts& change = values.changeTexts;
    const bool bracketed = row.tailForm == AdviceTailForm::Bracketed;
    Text line(row.listName);
    switch (kind) {
        case AdviceKind::AvoidHighReached:
            line += Spaces(row.padAdvice);
            line += "当前建议：【不建议在次操作】 因为今天最高价格：" + quote.highText;
            line += " 已经达到过今天预期值 " + TextOf(levels.targetLong);
            line += "    【衡星AI智能分析】。";
            break;
        case AdviceKind::AvoidLowReached:
            line += Spaces(row.padAdvice);
            line += "当前建议：【不建议在次操作】 因为今天最低价格：" + quote.lowText;
            line += " 已经达到过今天预期值 " + TextOf(levels.targetShort);
            line += "    【衡星AI智能分析】。";
            break;
        case AdviceKind::StandAside:
            line += Spaces(row.padAdvice);
            line += "当前建议：【目前不建议做任何操作，静观行情变化，行情瞬息万变】   ";
            line += kRiskTail;
            break;
        case AdviceKind::LongExhausted:
            line += Spaces(row.padAdvice);
            line +=
                "当前建议：【当前多头已经达到预期，不建议继续做多，因为每天市场行情潜力有限】"
                "  预期止盈：" +
                TextOf(levels.targetLong);
            line += " ";
            line += kRiskTail;
            break;
        case AdviceKind::GoLong: {
            const LabelSpaces& s = row.labelSet.longSpaces;
            line += Spaces(row.padAdvice);
            line += "当前建议：【做多 - 推荐入场价格】：" + TextOf(levels.entryLong);
            line += " 当前价格：" + TextOf(values.quoteBuy);
            line += Spaces(s[0]) + "第一止盈：" + TextOf(levels.firstTargetLong);
            line += Spaces(s[1]) + "预期止盈：" + TextOf(levels.targetLong);
            // The opposite entry serves as the stop: a long entered at 100.2 on an open of 100
            // stops at 99.8.
            line += Spaces(s[2]) + "建议止损：" + TextOf(levels.entryShort);
            line += Spaces(s[3]);
            line += kRiskTail;
            line += "涨跌：+" + change.changeUpText;
            line += " 涨幅：+" + change.changePercentText;
            // The + operators bind before the ?:, so each branch is a whole text and only the
            // chosen one is appended.
            line += bracketed ? "% |【当前最高" + TextOf(values.quoteHigh) + "】"
                              : "% 当前最高" + TextOf(values.quoteHigh);
            break;
        }
        case AdviceKind::ShortExhausted:
            line += Spaces(row.padAdvice);
            line +=
                "当前建议：【当前空头已经达到预期，不建议继续做空，因为每天市场行情潜力有限】"
                "  预期止盈：" +
                TextOf(levels.targetShort);
            line += " ";
            line += kRiskTail;
            break;
        case AdviceKind::GoShort: {
            const LabelSpaces& s = row.labelSet.shortSpaces;
            line += Spaces(row.padAdviceShort);
            line += "当前建议：【做空 - 推荐入场价格】：" + TextOf(levels.entryShort);
            line += " 当前价格：" + TextOf(values.quoteSell);
            line += Spaces(s[0]) + "第一止盈：" + TextOf(levels.firstTargetShort);
            line += Spaces(s[1]) + "预期止盈：" + TextOf(levels.targetShort);
            line += Spaces(s[2]) + "建议止损：" + TextOf(levels.entryLong);
            line += Spaces(s[3]);
            line += kRiskTail;
            // The line quotes the sell price, but the change is measured on the buy: open 100, buy
            // 99.5 and sell 99.4 show 0.5 and 0.50, each behind a minus written here.
            line += "涨跌：-" + change.changeDownText;
            line += " 涨幅：-" + change.changePercentText;
            line += bracketed ? "% |【当前最低" + TextOf(values.quoteLow) + "】"
                              : "% 当前最低" + TextOf(values.quoteLow);
            break;
        }
        case AdviceKind::NoAdvice:
            // Drops the list name already placed in `line`, so not even a line break comes back.
            return Text();
    }
    line += kCrLf;
    return line;
}

void AdviseInstrument(const InstrumentSpec& row, const Quote& quote, AdviceWorkingValues& values,
                      AdviceAreas& areas) {
    // Appended whatever the quote holds, so the waiting count includes instruments that end
    // without advice.
    areas.AppendWaiting(WaitingLine(row));
    if (row.priceFontSize != 0) areas.SetPriceFontSize(row.priceFontSize);
    areas.AppendPrice(PriceLine(row, quote));

    values.quoteOpen = TextToNumber(quote.openText);
    values.quoteBuy = TextToNumber(quote.buyText);
    values.quoteSell = TextToNumber(quote.sellText);
    // Needs quoteOpen, so the open must be converted first.
    values.currentLevels = ComputeLevels(values.quoteOpen, row);
    values.quoteHigh = TextToNumber(quote.highText);
    values.quoteLow = TextToNumber(quote.lowText);
    values.changeTexts = ComputeChangeTexts(values.quoteOpen, values.quoteBuy);

    // Tested only after `values` is filled; returning earlier would leave the previous
    // instrument's numbers in it.
    if (!IsUsableQuote(quote)) return;
    const AdviceKind kind = ChooseAdvice(values.quoteHigh, values.quoteLow, values.quoteBuy,
                                         values.quoteSell, values.currentLevels);
    if (kind != AdviceKind::NoAdvice)
        areas.AppendAdvice(FormatAdviceLine(kind, row, quote, values));
}
