#pragma once

// The advice engine: from one instrument's quote it writes a waiting line, a price line and at
// most one suggestion line, by six price levels derived from the day's open and eight ordered
// rules over the buy, sell, high and low prices. Every text is GBK, every line ends with CR LF,
// and all padding counts GBK bytes (a Chinese character is two), for a fixed-width font.

#include "app/InstrumentTable.h"
#include "app/Quote.h"
#include "platform/codepage/TextTypes.h"

// The three append-only text areas the engine writes to, and the price area's font. The main
// window binds its edit boxes to it; the engine never reads or clears them.
class AdviceAreas {
  public:
    virtual ~AdviceAreas() = default;
    virtual void AppendWaiting(const Text& line) = 0;  // the hidden waiting area
    virtual void AppendPrice(const Text& line) = 0;    // the price area
    virtual void AppendAdvice(const Text& line) = 0;   // the suggestion buffer
    virtual void SetPriceFontSize(int points) = 0;     // stays until someone else sets it
};

// The verdict for one instrument, in the order the rules are tried.
enum class AdviceKind {
    AvoidHighReached,  // the day's high has reached targetLong
    AvoidLowReached,   // the day's low has gone below targetShort
    StandAside,        // buy and sell both still between the entry levels
    LongExhausted,     // buy above entryLong and above targetLong
    GoLong,            // buy above entryLong and below targetLong
    ShortExhausted,    // sell below entryShort and below targetShort
    GoShort,           // sell below entryShort and above targetShort
    NoAdvice,          // a price past its entry lies within the tolerance of its target
};

// The six price levels of an instrument, each rounded to 4 decimal places.
struct AdviceLevels {
    double entryLong = 0;         // entry of a long; stop loss of a short
    double entryShort = 0;        // entry of a short; stop loss of a long
    double targetLong = 0;        // expected take-profit of a long; the high is measured by it
    double targetShort = 0;       // expected take-profit of a short; the low is measured by it
    double firstTargetLong = 0;   // first take-profit of a long
    double firstTargetShort = 0;  // first take-profit of a short
};

// The change texts of the go-long and go-short lines. Both are taken against the buy price.
struct AdviceChangeTexts {
    Text changeDownText;     // first 6 characters of text(round(open - buy, 5))
    Text changeUpText;       // first 6 characters of text(round(buy - open, 5))
    Text changePercentText;  // round(|buy - open| / open * 100, 2) with exactly two decimals
};

// Two prices closer than this count as equal: for >= and <= they are equal, for > and < not.
inline constexpr double adviceTolerance = 1e-7;

// What the engine works out for an instrument. The caller owns it and passes it to every
// AdviseInstrument call; each call overwrites it, so after a run it holds the last
// instrument's values (numbers 0 for a text that spells none).
struct AdviceWorkingValues {
    double quoteOpen = 0;
    double quoteBuy = 0;
    double quoteSell = 0;
    double quoteHigh = 0;
    double quoteLow = 0;
    AdviceLevels currentLevels;
    AdviceChangeTexts changeTexts;
};

// Runs the engine for one instrument on `quote`: appends the waiting line and the price line,
// sets the price area's font size first when the row's priceFontSize is not 0, fills `values`,
// and appends the suggestion line unless the kind is NoAdvice. A quote whose open, buy, sell,
// high or low text is not wholly a finite decimal number (spaces at both ends aside), or whose
// open is not above 0, gets no suggestion line: its numbers say nothing about the market.
void AdviseInstrument(const InstrumentSpec& row, const Quote& quote, AdviceWorkingValues& values,
                      AdviceAreas& areas);

// The six levels from the day's open and the row's fractions: for a fraction p the level is
// round(open ± open * p, 4).
[[nodiscard]] AdviceLevels ComputeLevels(double quoteOpen, const InstrumentSpec& row);

// The change texts of an open and a buy price. An open of 0 gives a percentage that is no
// number ("NaN" or "Infinity"), never a failure.
[[nodiscard]] AdviceChangeTexts ComputeChangeTexts(double quoteOpen, double quoteBuy);

// The verdict: the first of the eight rules that holds, with adviceTolerance.
[[nodiscard]] AdviceKind ChooseAdvice(double quoteHigh, double quoteLow, double quoteBuy,
                                      double quoteSell, const AdviceLevels& levels);

// The suggestion line of `kind` for the row, from the quote's high and low texts (the avoid
// lines show them as received) and the working values; ends with CR LF. NoAdvice gives "".
[[nodiscard]] Text FormatAdviceLine(AdviceKind kind, const InstrumentSpec& row, const Quote& quote,
                                    const AdviceWorkingValues& values);
