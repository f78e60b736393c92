#pragma once

// The results phase (ShowResults, declared with MainWindow's handlers in app/MainWindow.h):
// after the version check it covers the result area with a banner, runs the progress bar and
// copies the suggestion lines of adviceBuffer into resultView, each in the colour of its kind.

#include "platform/codepage/TextTypes.h"
#include "platform/winsys/Control.h"

// Line k (from 1) of the CR LF-separated text, without its line end; "" when k is below 1 or
// above the number of lines.
[[nodiscard]] Text LineAt(const Text& text, int k);

// The kinds that get a colour of their own: the text inside a line's first 【】.
inline constexpr const char* kGoLongKind = "做多 - 推荐入场价格";
inline constexpr const char* kGoShortKind = "做空 - 推荐入场价格";
inline constexpr const char* kAvoidKind = "不建议在次操作";

// The colours of the lines in resultView (0x00BBGGRR); any other kind keeps the box's default.
inline constexpr Colour kGoLongColour = 0x0000FF;   // red
inline constexpr Colour kGoShortColour = 0x80E000;  // green
inline constexpr Colour kAvoidColour = 0xFF0090;    // violet
