#pragma once

// Stored layouts: a window is built by running its layout's builder on a fresh main-window
// widget (Qt Designer .ui files compiled by uic register here). Every control, timer and menu
// item carries its layout name as objectName. A layout may also give its top-level widget
// these dynamic properties:
//   openAt (QPoint)             where the window opens;
//   timers (QStringList)        the layout names of its timers, created stopped;
//   backgroundPicture (QString) a picture drawn stretched behind the controls.

#include <string_view>

class QMainWindow;

using LayoutBuilder = void (*)(QMainWindow* window);

// Makes `layoutName` (ASCII) buildable by OpenWindow; registering a name again replaces it.
void RegisterLayout(std::string_view layoutName, LayoutBuilder build);

// The builder registered under `layoutName`, or nullptr.
[[nodiscard]] LayoutBuilder FindLayout(std::string_view layoutName);
