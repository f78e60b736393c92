#pragma once

// The fixed table of the 44 instruments the advisor knows: spot gold, WTI crude and 42
// currency pairs. It is part of the program; nothing changes it at run time.

#include <array>
#include <cstddef>
#include <string_view>

// The four space counts inside a go-long or go-short suggestion line: the spaces before
// "第一止盈：", before "预期止盈：", before "建议止损：" and before the risk tail.
using LabelSpaces = std::array<int, 4>;

struct LabelSet {
    LabelSpaces longSpaces;   // of the go-long line
    LabelSpaces shortSpaces;  // of the go-short line
};

// How a go-long or go-short line ends: `Bracketed` " 涨幅：+P% |【当前最高H】", `Plain`
// " 涨幅：+P% 当前最高H" (the go-short line with "-", 当前最低 and the low).
enum class AdviceTailForm { Bracketed, Plain };

// One instrument. Every text is GBK; `exchName`, `symbol` and `st` are ASCII and are sent to
// the quote service exactly as they stand. All counts are GBK bytes (a Chinese character is
// two), so that the lines line up in a fixed-width font: the byte length of `listName` plus
// `padList` is 15, plus `padAdvice` is 16.
struct InstrumentSpec {
    std::string_view listName;  // the check-list item text and the start of every line
    std::string_view exchName;  // quote query parameter exchName
    std::string_view symbol;    // quote query parameter symbol
    std::string_view st;        // quote query parameter st
    double pEntry;              // fraction of the open for entryLong and entryShort
    double pTarget;             // for targetLong and targetShort
    double pFirstLong;          // for firstTargetLong
    double pFirstShort;         // for firstTargetShort
    int padList;                // spaces after listName in the waiting and price lines
    int priceSep;               // spaces after each of the first five prices of the price line
    int padAdvice;              // spaces after listName in the suggestion lines but go-short
    int padAdviceShort;         // spaces after listName in the go-short line
    LabelSet labelSet;
    AdviceTailForm tailForm;
    int priceFontSize;  // points the price area gets before the price line; 0: unchanged
};

inline constexpr std::size_t kInstrumentCount = 44;

// The rows in the order of the instrument check list; read-only for the program's lifetime.
extern const std::array<InstrumentSpec, kInstrumentCount> instrumentTable;

// The row whose listName equals `listName` byte for byte (no trimming, case as written), or
// nullptr when there is none. The pointer stays valid for the program's lifetime.
[[nodiscard]] const InstrumentSpec* FindInstrument(std::string_view listName);
