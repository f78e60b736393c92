#pragma once

// MainWindow, the program's one working window: its controls by role, the binding of every
// event to its handler, and the handlers that are not the advice run or the results display.
// All handlers run on the GUI thread, take nothing and return nothing.

#include "platform/winsys/WindowSystem.h"

// The controls of MainWindow by their roles, with their layout names.
struct MainWindowControls {
    Control instrumentListCaption;  // "标签1"
    Control instrumentList;         // "选择列表框1", the 44 instruments
    Control runButton;              // "按钮1"
    Control selectAllButton;        // "按钮5"
    Control clearButton;            // "按钮3"
    Control statusLabel;            // "标签9"
    Control showResultsButton;      // "按钮6", hidden
    Control waitingCountLabel;      // "标签2"
    Control headerLabel;            // "标签4"
    Control waitingArea;            // "编辑框1", hidden: the waiting lines that are counted
    Control priceArea;              // "编辑框3"
    Control fetchBanner;            // "编辑框4", in front of priceArea
    Control noticeLabel;            // "标签3"
    Control computeBanner;          // "编辑框2", in front of resultView
    Control resultView;             // "超级编辑框1"
    Control adviceBuffer;           // "编辑框5"
    Control progressBar;            // "进度条1"
    Control progressTimer;          // "时钟1"
    Control titleClockTimer;        // "时钟2"
    Control contactQqMenuItem;      // "客服" > "客服QQ"
    Control contactWeChatMenuItem;  // "客服" > "客服微信"
    Control visitSiteMenuItem;      // "官网" > "访问官网"
    Control warningMenuItem;        // "警告" > "软件警告"
    Control helpMenuItem;           // "帮助" > "查看帮助"
};

// runButton's first caption: OnInstrumentCheckChanged puts it back, and a run that finds it
// changes it to the refresh caption.
inline constexpr const char* kRunButtonCaption = "将选中货币加入到云计算获取实时价格";

// The colours of the two banners, fetchBanner and computeBanner, while they are shown.
inline constexpr Colour kBannerTextColour = 0x808080;  // grey
inline constexpr Colour kBannerBackgroundColour = 0;   // black

// MainWindow and its controls while it is open (handles that read as closed afterwards).
extern Window mainWindow;
extern MainWindowControls mainControls;

// Opens MainWindow, not modal: fills mainWindow and mainControls, binds every event to its
// handler and runs OnMainWindowCreated.
void OpenMainWindow();

// Creation: the visual style, the title clock started (1000 ms), then the usage tips.
void OnMainWindowCreated();

// The menu items.
void ShowUsageTips();            // information box with the usage tips
void ShowUsageWarning();         // warning box against misuse
void OpenWebSite();              // settings.webSiteUrl in the browser
void ShowContactQqWindow();      // ContactQqWindow, modal; returns when it is closed
void ShowContactWeChatWindow();  // ContactWeChatWindow, modal; returns when it is closed

// The timers.
void OnTitleClockTimer();  // the slogan title with the current date and time
void OnProgressTimer();    // progressBar one step on; the timer stops at 100

// The check list and the buttons.
void OnInstrumentCheckChanged();    // select-all and run buttons back to their first captions
void ToggleSelectAllInstruments();  // ticks all 44 items, or unticks them all
void ClearWorkAreas();              // empties the work areas, counts 0, tells the user

// Counts the lines of waitingArea into programState and shows the count.
void CountWaitingLines();

// The advice run, runButton's handler (app/AdviceRun.cpp): the status gate, the quote and
// advice of every ticked instrument in list order, then ShowResults. It runs inside the click;
// its pauses dispatch window messages, and a MainWindow closed meanwhile ends it at its next
// step with no further box.
void RunAdvice();
// The results phase (app/ResultsDisplay.h): showResultsButton's handler and the end of every
// run. The version gate, the banner and progress bar, then the coloured suggestion lines.
void ShowResults();
